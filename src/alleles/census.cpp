#include "alleles/census.hpp"

#include <climits>
#include <cstdint>

#include "run/analysis_tables.hpp"
#include "run/run_failure.hpp"

int allele_count(const FloatMatrix& locus_stats, int locus) { return static_cast<int>(locus_stats[locus][col::A]); }

void census_alleles(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                    int& allele_total)
{
    // A table of the 256 byte values seen at the locus gives the number of
    // distinct letters in one pass over the copies, the same count as
    // comparing every copy with all copies before it.
    std::int64_t total = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        bool seen[256] = {};
        int distinct = 0;
        const int first = 4 * locus - 3;
        for (int individual = 1; individual <= individual_count; ++individual) {
            const auto row = genotypes[individual];
            for (int column = first; column <= first + 3; ++column) {
                const auto symbol = static_cast<unsigned char>(row[column]);
                if (!seen[symbol]) {
                    seen[symbol] = true;
                    if (is_allele_letter(symbol))
                        ++distinct;
                }
            }
        }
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
