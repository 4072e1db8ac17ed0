#include "genotypes/two_allele_runs.hpp"

#include <algorithm>
#include <bit>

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
    DrawsOfBits() : packed(), genotype_bit()
    {
        for (unsigned bits = 0; bits < 16; ++bits) {
            packed[bits] = pack_drawn(bits & 1u, (bits >> 1) & 1u, (bits >> 2) & 1u, (bits >> 3) & 1u);
            genotype_bit[bits] = 1u << std::popcount(bits);
        }
    }
};
const DrawsOfBits draws_of_bits;

}  // namespace

std::int64_t discover_two_allele_run(const unsigned char* two_allele_table, const std::vector<int>& counts,
                                     RandomGenerator& generator, int threads, std::vector<std::uint32_t>& drawn)
{
    const std::uint32_t start = generator.state();
    std::int64_t two_allele_loci_left = std::count(counts.begin(), counts.end(), 5);
    std::vector<unsigned char> bits;
    std::int64_t first = 0;  // the draw bits[0] holds
    std::int64_t at = 0;     // the next draw
    for (std::size_t locus = 0; locus < counts.size(); ++locus) {
        if (counts[locus] == 0)
            continue;
        if (counts[locus] == 1) {
            // One allele: the first draw is its one genotype.
            drawn.push_back(pack_drawn(0, 0, 0, 0));
            ++at;
            continue;
        }
        // A genotype of rows 0 and 1 is its number of copies of row 1; a
        // draw's genotype is written at the end of the list, which only a
        // new one lengthens.
        unsigned met = 0;
        int found = 0;
        std::uint32_t list[6];
        while (found < 5) {
            if (at >= first + static_cast<std::int64_t>(bits.size())) {
                first = at;
                make_draws(two_allele_table, start, first,
                           std::clamp(draws_per_two_allele_locus * two_allele_loci_left, fewest_draws_ahead,
                                      most_draws_ahead),
                           threads, bits);
            }
            const unsigned draw = bits[static_cast<std::size_t>(at - first)];
            const unsigned bit = draws_of_bits.genotype_bit[draw];
            list[found] = draws_of_bits.packed[draw];
            found += (met & bit) == 0 ? 1 : 0;
            met |= bit;
            ++at;
        }
        drawn.insert(drawn.end(), list, list + 5);
        --two_allele_loci_left;
    }
    generator.set_state(GeneratorLeap::of_draws(at)(start));
    return at;
}
