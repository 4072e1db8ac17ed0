#include "core/tally/window_tally.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/heap_room.hpp"
#include "core/parallel.hpp"
#include "core/symbols.hpp"

namespace {

// Loci a thread counts at once: their counters (a few hundred bytes each)
// stay in the cache next to its core while every row of the window goes by.
// (64 to 512 are within the noise of one another on a panel of biallelic
// markers.)
constexpr std::int64_t loci_per_chunk = 256;

// The rows of the first window whose letters size a locus's counter.
constexpr int rows_sizing_counters = 64;

// The bytes a chunk's lists take as its rows are counted, beside those its
// counters are made of, about: room made for them with the counters'.
constexpr std::size_t room_for_growing_lists = std::size_t{64} << 10;

// '.' and the letters already met.
std::uint32_t symbol_bound(std::uint64_t letters) { return static_cast<std::uint32_t>(std::popcount(letters)) + 1; }

}  // namespace

WindowTally::WindowTally(int individual_count, int locus_count, int threads, VectorUnit widest)
    : individual_count_(individual_count), locus_count_(locus_count), threads_(usable_threads(threads)), widest_(widest),
      few_(static_cast<std::size_t>((locus_count + loci_per_chunk - 1) / loci_per_chunk)),
      counters_(static_cast<std::size_t>(locus_count) + 1), letters_met_(static_cast<std::size_t>(locus_count) + 1, 0)
{
    if (threads_ == 1)
        return;
    try {
        making_tallies_ = std::jthread([this] {
            try {
                tallies_.resize(static_cast<std::size_t>(locus_count_));
            } catch (...) {
                making_failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the list is made as the count finishes.
    }
}

void WindowTally::add(const CharMatrix& window, int rows)
{
    std::vector<const char*> starts;
    starts.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = 1; row <= rows; ++row)
        starts.push_back(window[row].data());
    add(starts.data(), rows);
}

void WindowTally::add(const char* const* window, int rows)
{
    for_each_chunk(threads_, locus_count_, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        // Locus k's copies are columns 4k - 3 .. 4k of every row. The first
        // window's first rows size the counters. The loci of few symbols
        // know their letters from the symbols they number; for the others,
        // the letters of the typed genotypes are read off the tallies at
        // the end, and only an untyped individual's letters (which no tally
        // lists) are met here.
        std::optional<FewSymbolLoci>& few = few_[static_cast<std::size_t>(first / loci_per_chunk)];
        std::uint64_t* met = letters_met_.data() + 1;
        if (!few)
            make_counters(window, rows, first, end, few);
        std::vector<int> left;
        for (int row = 1; row <= rows; ++row) {
            const auto* copies = reinterpret_cast<const unsigned char*>(window[row - 1]) + 4 * first;
            // The next row's stretch is a page or more away, where the
            // processor's own prefetching does not look.
            if (row < rows) {
                const auto* next = reinterpret_cast<const unsigned char*>(window[row]) + 4 * first;
                for (std::int64_t at = 0; at < 4 * (end - first); at += 64)
                    __builtin_prefetch(next + at);
            }
            left.clear();
            few->add_row(copies, left);
            for (const int k : left) {
                const unsigned char* c = copies + 4 * k;
                std::unique_ptr<LocusCounter>& counter = counters_[static_cast<std::size_t>(first + k) + 1];
                if (!counter) {
                    met[first + k] |= few->letters_met(k);
                    counter = std::make_unique<LocusCounter>(few->take_over(k, most_table_counters()));
                }
                if (c[0] == unscored_copy)
                    met[first + k] |= symbol_bits.letter[c[1]] | symbol_bits.letter[c[2]] | symbol_bits.letter[c[3]];
                counter->add(c);
            }
        }
    });
}

void WindowTally::make_counters(const char* const* window, int rows, std::int64_t first, std::int64_t end,
                                std::optional<FewSymbolLoci>& few)
{
    // The letters of the first rows bound the symbols of each locus (the
    // rows are all counted after, and their letters met there).
    std::uint64_t* met = letters_met_.data() + 1;
    for (int row = 1; row <= std::min(rows, rows_sizing_counters); ++row) {
        const auto* copies = reinterpret_cast<const unsigned char*>(window[row - 1]);
        for (std::int64_t locus = first; locus < end; ++locus)
            met[locus] |= letters_of_genotype(copies + 4 * locus);
    }
    std::vector<std::uint32_t> bounds;
    bounds.reserve(static_cast<std::size_t>(end - first));
    for (std::int64_t locus = first; locus < end; ++locus)
        bounds.push_back(symbol_bound(met[locus]));
    // Several threads make their chunks' counters at once, each of many
    // small lists: each thread's heap is grown for a chunk's at once (and
    // a little more, for the lists that grow as the rows are counted).
    if (threads_ > 1)
        make_heap_room(FewSymbolLoci::bytes_to_make(bounds.data(), static_cast<int>(end - first),
                                                    most_table_counters(), widest_) +
                       room_for_growing_lists);
    few.emplace(bounds.data(), static_cast<int>(end - first), most_table_counters(), widest_);
    // The loci it leaves out have a LocusCounter from the start.
    for (std::int64_t locus = first; locus < end; ++locus)
        if (!few->counts(static_cast<int>(locus - first)))
            counters_[static_cast<std::size_t>(locus) + 1] =
                std::make_unique<LocusCounter>(bounds[static_cast<std::size_t>(locus - first)], most_table_counters());
}

std::int64_t WindowTally::bytes() const
{
    // On every thread, chunk by chunk: a look over every locus's lists,
    // which the reading waits for (a panel's 100,000 loci, about a
    // millisecond on one thread).
    std::vector<std::int64_t> chunk_bytes(few_.size(), 0);
    for_each_chunk(threads_, locus_count_, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        std::int64_t total = 0;
        if (const std::optional<FewSymbolLoci>& few = few_[static_cast<std::size_t>(first / loci_per_chunk)])
            total += few->bytes();
        for (std::int64_t locus = first; locus < end; ++locus)
            if (const std::unique_ptr<LocusCounter>& counter = counters_[static_cast<std::size_t>(locus) + 1])
                total += static_cast<std::int64_t>(sizeof(LocusCounter)) + counter->bytes();
        chunk_bytes[static_cast<std::size_t>(first / loci_per_chunk)] = total;
    });
    std::int64_t total = 0;
    for (const std::int64_t bytes : chunk_bytes)
        total += bytes;
    return total;
}

ReadTallies WindowTally::finish()
{
    if (making_tallies_.joinable())
        making_tallies_.join();
    if (making_failure_)
        std::rethrow_exception(making_failure_);
    ReadTallies read;
    read.group.first_locus = 1;
    read.group.last_locus = locus_count_;
    read.group.tallies = std::move(tallies_);
    read.group.tallies.resize(static_cast<std::size_t>(locus_count_));
    for_each_chunk(threads_, locus_count_, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t locus = first; locus < end; ++locus) {
            std::unique_ptr<LocusCounter>& counter = counters_[static_cast<std::size_t>(locus) + 1];
            std::optional<FewSymbolLoci>& few = few_[static_cast<std::size_t>(locus / loci_per_chunk)];
            const int k = static_cast<int>(locus % loci_per_chunk);
            GenotypeTally& tally = read.group.tallies[static_cast<std::size_t>(locus)];
            std::uint64_t& met = letters_met_[static_cast<std::size_t>(locus) + 1];
            if (counter) {
                tally = counter->finish();
                counter.reset();
                // The letters of the typed genotypes.
                for (const std::uint32_t key : tally.keys) {
                    unsigned char copies[4];
                    std::memcpy(copies, &key, sizeof copies);
                    met |= letters_of_genotype(copies);
                }
            } else if (few) {
                tally = few->finish(k);
                met |= few->letters_met(k);  // every symbol it numbered
            }
        }
        few_[static_cast<std::size_t>(first / loci_per_chunk)].reset();
    });
    read.letters_met = std::move(letters_met_);
    counters_ = std::vector<std::unique_ptr<LocusCounter>>();
    few_ = {};
    return read;
}
