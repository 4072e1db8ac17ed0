#include "alleles/allele_counts.hpp"

#include <cstdint>

#include "alleles/census.hpp"
#include "run/analysis_tables.hpp"
#include "run/genotype_class.hpp"
#include "run/precision.hpp"

int distinct_in_genotype(int locus, int individual, const CharMatrix& genotypes)
{
    const auto row = genotypes[individual];
    const int first = 4 * locus - 3;
    return distinct_alleles(genotype_class(row[first], row[first + 1], row[first + 2], row[first + 3]));
}

void count_alleles(int individual_count, int locus_count, int allele_total, const CharMatrix& genotypes,
                   FloatMatrix& allele_table, CharVector& allele_symbols, FloatMatrix& locus_stats)
{
    for (int row = 1; row <= allele_total; ++row)
        allele_symbols[row] = '.';

    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        // The row each letter has claimed in the block, 0 while unclaimed:
        // rows are claimed from the front of the block, so the block lists
        // the alleles in the order they are first met.
        int row_of[256] = {};
        int next_free = first_row;
        int typed = 0;
        int distinct_sum = 0;
        const int first = 4 * locus - 3;
        for (int individual = 1; individual <= individual_count; ++individual) {
            if (!is_typed(genotypes, individual, locus))
                continue;
            ++typed;
            distinct_sum += distinct_in_genotype(locus, individual, genotypes);
            const auto copies = genotypes[individual];
            for (int column = first; column <= first + 3; ++column) {
                const auto symbol = static_cast<unsigned char>(copies[column]);
                if (symbol == '.')
                    continue;
                int& row = row_of[symbol];
                if (row == 0) {
                    // The census counted every letter of the locus, so a free
                    // row is always left for a new one.
                    if (next_free >= first_row + alleles)
                        continue;
                    row = next_free++;
                    allele_symbols[row] = static_cast<char>(symbol);
                }
                allele_table[row][allele::frequency] += 1.0f;
            }
        }
        const float n = static_cast<float>(typed);
        locus_stats[locus][col::N] = n;
        locus_stats[locus][col::Ai] = to_single(static_cast<double>(distinct_sum) / static_cast<double>(n));
        first_row += alleles;
    }

    allele_frequencies(locus_count, locus_stats, allele_table);
}

void allele_frequencies(int locus_count, const FloatMatrix& locus_stats, FloatMatrix& allele_table)
{
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        std::int64_t sum = 0;
        for (int row = first_row; row < first_row + alleles; ++row)
            sum += static_cast<std::int64_t>(allele_table[row][allele::frequency]);
        // A block whose counts are all 0 (only untyped individuals carry its
        // letters) gets 0/0, stored as not-a-number.
        for (int row = first_row; row < first_row + alleles; ++row)
            allele_table[row][allele::frequency] =
                to_single(static_cast<double>(allele_table[row][allele::frequency]) / static_cast<double>(sum));
        first_row += alleles;
    }
}
