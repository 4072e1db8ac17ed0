#include "genotypes/locus_discovery.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "core/parallel.hpp"
#include "genotypes/generator_leap.hpp"

namespace {

// Draws scanned on one thread before the others join: enough for most
// small loci to end there.
constexpr std::int64_t draws_on_one_thread = std::int64_t{1} << 15;

// The draws after those, in which most genotypes are still new: there the
// threads take one slice of them each (scan_in_slices), after them they take
// stretches in turn (StretchPipeline), whose finds are few.
std::int64_t draws_in_slices(int count) { return 4 * std::int64_t{count}; }
constexpr std::int64_t least_slice_draws = std::int64_t{1} << 15;

// The draws of one stretch: long enough that its copy of the record and its
// turn at the merge cost little beside its scan, short enough that the
// threads still scanning when the last genotype turns up waste little, and
// that a thread that is slow for a while (the machine may be shared) holds
// up the merge briefly.
std::int64_t stretch_draws(int count)
{
    return std::clamp<std::int64_t>(2 * std::int64_t{count}, std::int64_t{1} << 14, std::int64_t{1} << 17);
}

// The stretches after the first draws, taken in draw order by whichever
// thread is free. Each is scanned against a copy of the record as it stood
// when the stretch was taken, which holds only genotypes first drawn before
// the stretch; its finds are then merged into the record in stretch order:
// a thread that finishes a stretch leaves its finds in the stretch's slot
// and merges every slot that is ready from the first not merged yet, so no
// thread waits for another's stretch. So every genotype enters the record
// at its first draw over the whole sequence.
class StretchPipeline {
public:
    StretchPipeline(const DrawSource& source, VectorUnit unit, std::uint32_t start, std::int64_t first_draw,
                    std::int64_t stretch, int threads, FoundGenotypes& record, std::vector<Discovery>& discoveries)
        : source_(source), unit_(unit), start_(start), first_draw_(first_draw), stretch_(stretch),
          slots_(static_cast<std::size_t>(slots_per_thread * threads)), ready_(slots_.size(), false),
          record_(record), discoveries_(discoveries)
    {
    }

    // One thread's share: stretches until the record is complete. The
    // thread keeps its copy of the record from one stretch to the next (it
    // then also holds the genotypes its last stretch found, all drawn
    // before the next) and takes a fresh copy only when the record has
    // gained genotypes since, which late in a locus is seldom.
    void work()
    {
        FoundGenotypes copy;
        std::int64_t copied_version = -1;
        std::vector<Discovery> finds;
        for (;;) {
            std::int64_t k;
            {
                std::unique_lock<std::mutex> hold(lock_);
                // A thread far ahead of the merge waits for it, so that the
                // slots suffice.
                room_.wait(hold, [&] { return record_.complete() || next_stretch_ - merged_ < slot_count(); });
                if (record_.complete())
                    return;
                k = next_stretch_++;
                if (copied_version != version_) {
                    copy = record_;
                    copied_version = version_;
                }
            }
            finds.clear();
            const std::int64_t from = first_draw_ + k * stretch_;
            scan_draws(copy, source_, GeneratorLeap::of_draws(from)(start_), from, from + stretch_, finds, unit_);

            const std::lock_guard<std::mutex> hold(lock_);
            const auto slot = static_cast<std::size_t>(k % slot_count());
            std::swap(slots_[slot], finds);
            ready_[slot] = true;
            const std::int64_t was_merged = merged_;
            while (!record_.complete() && ready_[static_cast<std::size_t>(merged_ % slot_count())]) {
                const auto next = static_cast<std::size_t>(merged_ % slot_count());
                for (const Discovery& d : slots_[next])
                    if (record_.admit(d.drawn)) {
                        discoveries_.push_back(d);
                        ++version_;
                        if (record_.complete())
                            break;
                    }
                ready_[next] = false;
                ++merged_;
            }
            if (merged_ != was_merged || record_.complete())
                room_.notify_all();
        }
    }

private:
    static constexpr int slots_per_thread = 4;
    std::int64_t slot_count() const { return static_cast<std::int64_t>(slots_.size()); }

    const DrawSource& source_;
    VectorUnit unit_;
    std::uint32_t start_;
    std::int64_t first_draw_;
    std::int64_t stretch_;
    std::vector<std::vector<Discovery>> slots_;
    std::vector<bool> ready_;
    FoundGenotypes& record_;
    std::vector<Discovery>& discoveries_;
    std::mutex lock_;
    std::condition_variable room_;
    std::int64_t next_stretch_ = 0;
    std::int64_t merged_ = 0;
    std::int64_t version_ = 0;  // the genotypes the record has gained
};

// Scans draws first .. end - 1 in one slice per thread, each against its
// own copy of the record as it stood before them, so that a slice lists the
// genotypes first met within it. A genotype's first draw over all the
// slices is then its first in the earliest slice that met it: a slice keeps
// the finds that no slice before it met, which the records of those slices
// tell, and the slices' lists, each in draw order, follow one another in
// draw order. Early in a locus the slices meet many of the same genotypes;
// each finds them in a share of the draws, where splitting the genotypes
// among the threads instead would have every thread draw every draw.
void scan_in_slices(const DrawSource& source, VectorUnit unit, std::uint32_t start, std::int64_t first,
                    std::int64_t end, int threads, FoundGenotypes& found, std::vector<Discovery>& discoveries)
{
    const auto slices = static_cast<std::size_t>(threads);
    auto slice_start = [&](std::size_t k) { return first + (end - first) * static_cast<std::int64_t>(k) / threads; };
    std::vector<FoundGenotypes> records(slices);
    std::vector<std::vector<Discovery>> finds(slices);
    for_each_chunk(threads, threads, 1, [&](std::int64_t k, std::int64_t) {
        // Each thread scans into a record and a list of its own, moved to
        // the shared ones when done: neighbours in those would share cache
        // lines that every find writes.
        const auto slice = static_cast<std::size_t>(k);
        FoundGenotypes record = found;
        std::vector<Discovery> list;
        const std::int64_t from = slice_start(slice);
        scan_draws(record, source, GeneratorLeap::of_draws(from)(start), from, slice_start(slice + 1), list, unit);
        records[slice] = std::move(record);
        finds[slice] = std::move(list);
    });

    // met_before[k]: the genotypes met before slice k, by the record before
    // the slices or by a slice before k.
    const std::size_t words = found.word_count();
    std::vector<std::vector<std::uint32_t>> met_before(slices);
    for (std::size_t k = 1; k < slices; ++k) {
        const std::uint32_t* previous = records[k - 1].found_words();
        met_before[k].assign(previous, previous + words);
        if (k > 1)
            for (std::size_t w = 0; w < words; ++w)
                met_before[k][w] |= met_before[k - 1][w];
    }
    for_each_chunk(threads, threads, 1, [&](std::int64_t k, std::int64_t) {
        const auto slice = static_cast<std::size_t>(k);
        if (slice == 0)
            return;
        const std::vector<std::uint32_t>& met = met_before[slice];
        std::erase_if(finds[slice], [&](const Discovery& d) {
            const std::uint32_t rank = FoundGenotypes::rank_of(d.drawn);
            return (met[rank >> 5] >> (rank & 31) & 1u) != 0;
        });
    });
    for (const std::vector<Discovery>& list : finds)
        discoveries.insert(discoveries.end(), list.begin(), list.end());
    found.join_scans(source.alleles, records);
}

// Loci of at most this many genotypes (one or two alleles, so allele rows 0
// and 1) are drawn one draw after another with the genotypes met as bits
// of one word: their few
// draws (some 25 for two alleles) cost less than setting up a record and
// a vector scan.
constexpr int most_genotypes_drawn_plainly = 5;

std::int64_t discover_plainly(const DrawSource& source, int count, RandomGenerator& generator,
                              std::vector<std::uint32_t>& drawn)
{
    const unsigned char* const row_of = source.row_of;
    std::uint32_t state = generator.state();
    // Without a branch on whether a draw is new (half of them are, at
    // random): each draw's genotype is written at the end of the list,
    // which only a new one lengthens.
    unsigned met = 0;
    int found = 0;
    std::uint32_t list[most_genotypes_drawn_plainly + 1];
    for (std::int64_t n = 0;; ++n) {
        const unsigned d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])],
                       d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])],
                       d2 = row_of[lcg::output(four_steps.a[2] * state + four_steps.c[2])],
                       d3 = row_of[lcg::output(four_steps.a[3] * state + four_steps.c[3])];
        state = four_steps.a[3] * state + four_steps.c[3];
        // Rows 0 and 1 only: a genotype is its number of copies of row 1.
        const unsigned bit = 1u << (d0 + d1 + d2 + d3);
        list[found] = pack_drawn(d0, d1, d2, d3);
        found += (met & bit) == 0 ? 1 : 0;
        met |= bit;
        if (found == count) {
            generator.set_state(state);
            drawn.assign(list, list + count);
            return n + 1;
        }
    }
}

}  // namespace

std::int64_t discover_locus(const DrawSource& source, int count, RandomGenerator& generator,
                            const ScanMachine& machine, FoundGenotypes& found, std::vector<std::uint32_t>& drawn)
{
    drawn.clear();
    if (count == 0)
        return 0;
    if (count <= most_genotypes_drawn_plainly)
        return discover_plainly(source, count, generator, drawn);
    found.reset(source.alleles, count);
    const std::uint32_t start = generator.state();
    std::vector<Discovery> discoveries;
    discoveries.reserve(static_cast<std::size_t>(count));

    const int threads = std::max(machine.threads, 1);
    std::int64_t done = threads == 1 ? std::numeric_limits<std::int64_t>::max() : draws_on_one_thread;
    scan_draws(found, source, start, 0, done, discoveries, machine.unit);
    // In slices only where each thread gets a fair share of draws.
    if (!found.complete() && draws_in_slices(count) - done >= least_slice_draws * threads) {
        const std::int64_t end = draws_in_slices(count);
        scan_in_slices(source, machine.unit, start, done, end, threads, found, discoveries);
        done = end;
    }
    if (!found.complete()) {
        StretchPipeline pipeline(source, machine.unit, start, done, stretch_draws(count), threads, found,
                                 discoveries);
        for_each_chunk(threads, threads, 1, [&](std::int64_t, std::int64_t) { pipeline.work(); });
    }

    drawn.reserve(discoveries.size());
    for (const Discovery& d : discoveries)
        drawn.push_back(d.drawn);
    const std::int64_t draws = discoveries.back().draw + 1;
    generator.set_state(GeneratorLeap::of_draws(draws)(start));
    return draws;
}
