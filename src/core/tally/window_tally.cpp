#include "core/tally/window_tally.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/parallel.hpp"
#include "core/symbols.hpp"

namespace {

// Loci a thread counts at once: their counters (a few hundred bytes each)
// stay in the cache next to its core while every row of the window goes by.
constexpr std::int64_t loci_per_chunk = 512;

// '.' and the letters already met.
std::uint32_t symbol_bound(std::uint64_t letters) { return static_cast<std::uint32_t>(std::popcount(letters)) + 1; }

}  // namespace

WindowTally::WindowTally(int individual_count, int locus_count, int threads)
    : individual_count_(individual_count), locus_count_(locus_count), threads_(usable_threads(threads)),
      counters_(static_cast<std::size_t>(locus_count) + 1), letters_met_(static_cast<std::size_t>(locus_count) + 1, 0)
{
}

void WindowTally::add(const CharMatrix& window, int rows)
{
    // A table at most half the locus's share of the matrix (4 bytes an
    // individual), since the counters of all loci are held at once.
    const std::int64_t most_table_counters = std::max<std::int64_t>(1, individual_count_ / 2);
    for_each_chunk(threads_, locus_count_, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        // Locus k's copies are columns 4k - 3 .. 4k of every row. The first
        // window's letters size the counters; after it, the letters of the
        // typed genotypes are read off the tallies at the end, and only an
        // untyped individual's letters (which no tally lists) are met here.
        std::uint64_t* met = letters_met_.data() + 1;
        if (!counters_[static_cast<std::size_t>(first) + 1]) {
            for (int row = 1; row <= rows; ++row) {
                const auto* copies = reinterpret_cast<const unsigned char*>(window[row].data());
                for (std::int64_t locus = first; locus < end; ++locus)
                    met[locus] |= letters_of_genotype(copies + 4 * locus);
            }
            for (std::int64_t locus = first; locus < end; ++locus)
                counters_[static_cast<std::size_t>(locus) + 1].emplace(symbol_bound(met[locus]), most_table_counters);
        }
        for (int row = 1; row <= rows; ++row) {
            const auto* copies = reinterpret_cast<const unsigned char*>(window[row].data());
            for (std::int64_t locus = first; locus < end; ++locus) {
                const unsigned char* c = copies + 4 * locus;
                if (c[0] == unscored_copy)
                    met[locus] |= symbol_bits.letter[c[1]] | symbol_bits.letter[c[2]] | symbol_bits.letter[c[3]];
                counters_[static_cast<std::size_t>(locus) + 1]->add(c);
            }
        }
    });
}

std::int64_t WindowTally::bytes() const
{
    std::int64_t total = 0;
    for (const std::optional<LocusCounter>& counter : counters_)
        if (counter)
            total += static_cast<std::int64_t>(sizeof(LocusCounter)) + counter->bytes();
    return total;
}

ReadTallies WindowTally::finish()
{
    ReadTallies read;
    read.group.first_locus = 1;
    read.group.last_locus = locus_count_;
    read.group.tallies.resize(static_cast<std::size_t>(locus_count_));
    for_each_chunk(threads_, locus_count_, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t locus = first; locus < end; ++locus) {
            std::optional<LocusCounter>& counter = counters_[static_cast<std::size_t>(locus) + 1];
            if (counter)
                read.group.tallies[static_cast<std::size_t>(locus)] = counter->finish();
            counter.reset();
            // The letters of the typed genotypes.
            std::uint64_t& met = letters_met_[static_cast<std::size_t>(locus) + 1];
            for (const std::uint32_t key : read.group.tallies[static_cast<std::size_t>(locus)].keys) {
                unsigned char copies[4];
                std::memcpy(copies, &key, sizeof copies);
                met |= letters_of_genotype(copies);
            }
        }
    });
    read.letters_met = std::move(letters_met_);
    counters_ = {};
    return read;
}
