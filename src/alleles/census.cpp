#include "alleles/census.hpp"

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/failure.hpp"
#include "alleles/locus_blocks.hpp"
#include "core/parallel.hpp"
#include "core/run_tables.hpp"
#include "core/symbols.hpp"

namespace {

// Loci a thread takes at once: a slice of every row long enough to stream
// (16 KiB of copies), and small enough that a wide panel gives every
// thread work.
constexpr std::int64_t loci_per_chunk = 4096;

}  // namespace

int census_alleles(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                   int threads)
{
    // Each locus keeps the set of letters met at it as one bit per letter,
    // and A is the number of bits set: the same count as comparing every
    // copy with all copies before it. A thread takes a run of loci and the
    // individuals in file order, each row's slice in turn, so that the
    // matrix is read front to back in long runs however many loci it has;
    // the sets are unions, the same whichever thread made them.
    std::vector<std::uint64_t> letters_met(static_cast<std::size_t>(locus_count) + 1, 0);
    for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        std::uint64_t* met = letters_met.data() + 1;
        for (int individual = 1; individual <= individual_count; ++individual) {
            const auto* copies = reinterpret_cast<const unsigned char*>(genotypes[individual].data());
            for (std::int64_t locus = first; locus < end; ++locus) {
                met[locus] |= letters_of_genotype(copies + 4 * locus);
            }
        }
    });

    return census_from_letters(locus_count, letters_met, locus_stats, threads);
}

int census_from_letters(int locus_count, const std::vector<std::uint64_t>& letters_met, FloatMatrix& locus_stats,
                        int threads)
{
    // On every thread: the tables are fresh memory, whose first touch is
    // what costs here. The total is a sum of integers, the same in any
    // order.
    std::vector<std::int64_t> totals(static_cast<std::size_t>((locus_count + loci_per_chunk - 1) / loci_per_chunk), 0);
    for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        std::int64_t total = 0;
        for (std::int64_t locus = first + 1; locus <= end; ++locus) {
            const int distinct = std::popcount(letters_met[static_cast<std::size_t>(locus)]);
            locus_stats[static_cast<int>(locus)][col::A] = static_cast<float>(distinct);
            total += distinct;
        }
        totals[static_cast<std::size_t>(first / loci_per_chunk)] = total;
    });
    std::int64_t total = 0;
    for (const std::int64_t part : totals)
        total += part;
    if (total > INT_MAX)
        throw Failure(exit_status::input_problem, "fourfold: the file holds more alleles than this program can number");
    return static_cast<int>(total);
}

void label_allele_rows(int locus_count, FloatMatrix& allele_table, const FloatMatrix& locus_stats, int threads)
{
    for_each_locus_block(threads, locus_count, locus_stats, [&](int locus, int first_row, int alleles) {
        for (int row = first_row; row < first_row + alleles; ++row) {
            allele_table[row][allele::locus] = static_cast<float>(locus);
            allele_table[row][allele::frequency] = 0.0f;
        }
    });
}
