#include "alleles/census.hpp"

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "run/analysis_tables.hpp"
#include "run/run_failure.hpp"

namespace {

// One bit for each of the 52 letters; every other byte has none.
struct LetterBits {
    std::uint64_t of[256];
    constexpr LetterBits() : of()
    {
        int bit = 0;
        for (int b = 'A'; b <= 'Z'; ++b)
            of[b] = std::uint64_t{1} << bit++;
        for (int b = 'a'; b <= 'z'; ++b)
            of[b] = std::uint64_t{1} << bit++;
    }
};
constexpr LetterBits letter_bits;

}  // namespace

int allele_count(const FloatMatrix& locus_stats, int locus) { return static_cast<int>(locus_stats[locus][col::A]); }

void census_alleles(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                    int& allele_total)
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
            met[locus] |= letter_bits.of[copies[0]] | letter_bits.of[copies[1]] | letter_bits.of[copies[2]] |
                          letter_bits.of[copies[3]];
    }

    std::int64_t total = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int distinct = std::popcount(letters_met[static_cast<std::size_t>(locus)]);
        locus_stats[locus][col::A] = static_cast<float>(distinct);
        total += distinct;
    }
    if (total > INT_MAX)
        throw RunFailure(status_input_problem, "fourfold: the file holds more alleles than this program can number");
    allele_total = static_cast<int>(total);
}

void label_allele_rows(int column_count, FloatMatrix& allele_table, const FloatMatrix& locus_stats)
{
    const int locus_count = column_count / 4;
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
