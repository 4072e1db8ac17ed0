#include "alleles/census.hpp"

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/failure.hpp"
#include "core/run_tables.hpp"
#include "core/symbols.hpp"

int census_alleles(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats)
{
    // Each locus keeps the set of letters met at it as one bit per letter,
    // and A is the number of bits set: the same count as comparing every
    // copy with all copies before it. The individuals are taken in file
    // order and each row whole, every locus in turn, so that the matrix is
    // read once from front to back however many loci it has.
    std::vector<std::uint64_t> letters_met(static_cast<std::size_t>(locus_count) + 1, 0);
    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(genotypes[individual].data());
        std::uint64_t* met = letters_met.data() + 1;
        for (int locus = 0; locus < locus_count; ++locus, copies += 4)
            met[locus] |= symbol_bits.letter[copies[0]] | symbol_bits.letter[copies[1]] |
                          symbol_bits.letter[copies[2]] | symbol_bits.letter[copies[3]];
    }

    std::int64_t total = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int distinct = std::popcount(letters_met[static_cast<std::size_t>(locus)]);
        locus_stats[locus][col::A] = static_cast<float>(distinct);
        total += distinct;
    }
    if (total > INT_MAX)
        throw Failure(exit_status::input_problem, "fourfold: the file holds more alleles than this program can number");
    return static_cast<int>(total);
}

void label_allele_rows(int locus_count, FloatMatrix& allele_table, const FloatMatrix& locus_stats)
{
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        for (int row = first_row; row < first_row + alleles; ++row) {
            allele_table[row][allele::locus] = static_cast<float>(locus);
            allele_table[row][allele::frequency] = 0.0f;
        }
        first_row += alleles;
    }
}
