#include "genotypes/two_allele_runs.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "core/parallel.hpp"
#include "genotypes/found_genotypes.hpp"
#include "genotypes/generator_leap.hpp"
#include "genotypes/genotype_draws.hpp"

namespace {

// Draws made at once: about this many a locus of two alleles still to find
// (they take some 25 on average), at least this many and at most this many;
// a thread makes a slice of them at a time.
constexpr std::int64_t draws_per_two_allele_locus = 32;
constexpr std::int64_t fewest_draws_ahead = std::int64_t{1} << 12;
constexpr std::int64_t most_draws_ahead = std::int64_t{1} << 22;
constexpr std::int64_t draws_per_slice = std::int64_t{1} << 14;

// The draws [first, first + count) counted from the generator's state
// `start`, each as its four rows in bits 0 to 3 (bit k for the k-th
// result), on up to `threads` threads.
void make_draws(const unsigned char* row_of, std::uint32_t start, std::int64_t first, std::int64_t count, int threads,
                std::vector<unsigned char>& bits)
{
    bits.resize(static_cast<std::size_t>(count));
    for_each_chunk(threads, count, draws_per_slice, [&](std::int64_t from, std::int64_t end) {
        std::uint32_t state = GeneratorLeap::of_draws(first + from)(start);
        for (std::int64_t n = from; n < end; ++n) {
            const unsigned d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])],
                           d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])],
                           d2 = row_of[lcg::output(four_steps.a[2] * state + four_steps.c[2])],
                           d3 = row_of[lcg::output(four_steps.a[3] * state + four_steps.c[3])];
            state = four_steps.a[3] * state + four_steps.c[3];
            bits[static_cast<std::size_t>(n)] = static_cast<unsigned char>(d0 | (d1 << 1) | (d2 << 2) | (d3 << 3));
        }
    });
}

// A draw's four bits as its packed genotype (pack_drawn), and as the bit
// of its genotype, the number of copies of row 1 (a table: the processors
// the program is built for need not count bits in one instruction).
struct DrawsOfBits {
    std::uint32_t packed[16];
    unsigned genotype_bit[16];
    unsigned char genotype_of[16];
    DrawsOfBits() : packed(), genotype_bit(), genotype_of()
    {
        for (unsigned bits = 0; bits < 16; ++bits) {
            packed[bits] = pack_drawn(bits & 1u, (bits >> 1) & 1u, (bits >> 2) & 1u, (bits >> 3) & 1u);
            genotype_of[bits] = static_cast<unsigned char>(std::popcount(bits));
            genotype_bit[bits] = 1u << genotype_of[bits];
        }
    }
};
const DrawsOfBits draws_of_bits;

}  // namespace

namespace {

// The draws of a run on hand: bits[k] is draw first + k. Made afresh from
// the draw `at` on, about as many as the loci left will take.
struct RunDraws {
    const unsigned char* table;
    std::uint32_t start;
    int threads;
    std::int64_t first = 0;
    std::vector<unsigned char> bits;

    std::int64_t end() const { return first + static_cast<std::int64_t>(bits.size()); }
    unsigned at(std::int64_t draw) const { return bits[static_cast<std::size_t>(draw - first)]; }
    void make_from(std::int64_t from, std::int64_t two_allele_loci_left)
    {
        first = from;
        make_draws(table, start, first,
                   std::clamp(draws_per_two_allele_locus * two_allele_loci_left, fewest_draws_ahead, most_draws_ahead),
                   threads, bits);
    }
};

// One locus of two alleles from the draw `at` on, as one locus after
// another finds it: a genotype of rows 0 and 1 is its number of copies of
// row 1; a draw's genotype is written at the end of the list, which only a
// new one lengthens. Returns the draw after its last. The draws must be on
// hand unless `more` may make them.
std::int64_t find_locus(RunDraws& draws, std::int64_t at, std::uint32_t* list, std::int64_t two_allele_loci_left,
                        bool more)
{
    unsigned met = 0;
    int found = 0;
    std::uint32_t seen[6];
    while (found < 5) {
        if (more && at >= draws.end())
            draws.make_from(at, two_allele_loci_left);
        const unsigned draw = draws.at(at);
        const unsigned bit = draws_of_bits.genotype_bit[draw];
        seen[found] = draws_of_bits.packed[draw];
        found += (met & bit) == 0 ? 1 : 0;
        met |= bit;
        ++at;
    }
    std::copy(seen, seen + 5, list);
    return at;
}

// The draws a locus of two alleles starting at each draw on hand takes
// (the draw of the last of its five genotypes to appear, less its first,
// plus one), or `far` where that is `far` or more or the draws on hand end
// first. Made on every thread: in slices, each knowing where every
// genotype first appears in the slices after it, and going backwards.
constexpr unsigned char far = 255;

void find_reaches(const RunDraws& draws, int threads, std::vector<unsigned char>& reach)
{
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t slice_draws = std::int64_t{1} << 16;
    const auto count = static_cast<std::int64_t>(draws.bits.size());
    const auto slices = static_cast<std::size_t>((count + slice_draws - 1) / slice_draws);
    reach.resize(draws.bits.size());
    using Firsts = std::array<std::int64_t, 5>;
    std::vector<Firsts> firsts(slices);
    for_each_chunk(threads, count, slice_draws, [&](std::int64_t from, std::int64_t end) {
        Firsts& first = firsts[static_cast<std::size_t>(from / slice_draws)];
        first.fill(none);
        for (std::int64_t k = end - 1; k >= from; --k)
            first[draws_of_bits.genotype_of[draws.bits[static_cast<std::size_t>(k)]]] = k;
    });
    // after[s]: where each genotype first appears past slice s.
    std::vector<Firsts> after(slices);
    Firsts later;
    later.fill(none);
    for (std::size_t s = slices; s-- > 0;) {
        after[s] = later;
        for (std::size_t g = 0; g < 5; ++g)
            later[g] = std::min(later[g], firsts[s][g]);
    }
    for_each_chunk(threads, count, slice_draws, [&](std::int64_t from, std::int64_t end) {
        Firsts next = after[static_cast<std::size_t>(from / slice_draws)];
        for (std::int64_t k = end - 1; k >= from; --k) {
            next[draws_of_bits.genotype_of[draws.bits[static_cast<std::size_t>(k)]]] = k;
            const std::int64_t last = std::max({next[0], next[1], next[2], next[3], next[4]});
            reach[static_cast<std::size_t>(k)] =
                last == none || last - k + 1 >= far ? far : static_cast<unsigned char>(last - k + 1);
        }
    });
}

// A locus of no allele takes no draw, and one of one allele its first
// draw, whose genotype is its only one. True where the locus was such.
bool took_locus_without_choice(int count, std::vector<std::uint32_t>& drawn, std::int64_t& at)
{
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    drawn.push_back(pack_drawn(0, 0, 0, 0));
    ++at;
    return true;
}

// A run found one locus after another, on one thread.
std::int64_t find_one_after_another(RunDraws& draws, const std::vector<int>& counts, std::int64_t two_allele_loci_left,
                                    std::vector<std::uint32_t>& drawn)
{
    std::int64_t at = 0;  // the next draw
    for (const int count : counts) {
        if (took_locus_without_choice(count, drawn, at))
            continue;
        drawn.resize(drawn.size() + 5);
        at = find_locus(draws, at, drawn.data() + drawn.size() - 5, two_allele_loci_left, true);
        --two_allele_loci_left;
    }
    return at;
}

// The same on several threads. Where each locus starts is a chain, each
// starting where the one before ended, but each step of it is one look
// into the reaches of the draws on hand (find_reaches), made on every
// thread beforehand; the loci's lists are then read off the draws from
// their starts on every thread. A locus that reaches past the draws on
// hand is found on its own the plain way.
std::int64_t find_in_parallel(RunDraws& draws, const std::vector<int>& counts, std::int64_t two_allele_loci_left,
                              int threads, std::vector<std::uint32_t>& drawn)
{
    constexpr std::int64_t loci_per_chunk = 2048;
    struct Started {
        std::size_t list;  // its place in drawn
        std::int64_t at;   // its first draw
    };
    std::vector<Started> started;
    std::vector<unsigned char> reach;
    bool reaches_made = false;
    const auto make_lists = [&] {
        for_each_chunk(threads, static_cast<std::int64_t>(started.size()), loci_per_chunk,
                       [&](std::int64_t from, std::int64_t end) {
                           for (std::int64_t k = from; k < end; ++k) {
                               const Started& locus = started[static_cast<std::size_t>(k)];
                               find_locus(draws, locus.at, drawn.data() + locus.list, 0, false);
                           }
                       });
        started.clear();
    };
    std::int64_t at = 0;  // the next draw
    for (const int count : counts) {
        if (took_locus_without_choice(count, drawn, at))
            continue;
        const std::size_t list = drawn.size();
        drawn.resize(list + 5);
        if (at >= draws.end()) {
            make_lists();
            draws.make_from(at, two_allele_loci_left);
            reaches_made = false;
        }
        if (!reaches_made) {
            find_reaches(draws, threads, reach);
            reaches_made = true;
        }
        const unsigned char steps = reach[static_cast<std::size_t>(at - draws.first)];
        if (steps != far) {
            started.push_back(Started{list, at});
            at += steps;
        } else {
            make_lists();
            const std::int64_t before = draws.first;
            at = find_locus(draws, at, drawn.data() + list, two_allele_loci_left, true);
            reaches_made = draws.first == before;
        }
        --two_allele_loci_left;
    }
    make_lists();
    return at;
}

}  // namespace

std::int64_t discover_two_allele_run(const unsigned char* two_allele_table, const std::vector<int>& counts,
                                     RandomGenerator& generator, int threads, std::vector<std::uint32_t>& drawn)
{
    const std::uint32_t start = generator.state();
    const std::int64_t two_allele_loci_left = std::count(counts.begin(), counts.end(), 5);
    RunDraws draws{two_allele_table, start, std::max(threads, 1), 0, {}};
    drawn.reserve(drawn.size() + 5 * static_cast<std::size_t>(two_allele_loci_left) +
                  static_cast<std::size_t>(std::count(counts.begin(), counts.end(), 1)));
    const std::int64_t at = threads > 1 ? find_in_parallel(draws, counts, two_allele_loci_left, threads, drawn)
                                        : find_one_after_another(draws, counts, two_allele_loci_left, drawn);
    generator.set_state(GeneratorLeap::of_draws(at)(start));
    return at;
}
