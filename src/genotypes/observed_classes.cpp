#include "genotypes/observed_genotypes.hpp"

#include "run/analysis_tables.hpp"
#include "run/genotype_class.hpp"
#include "run/precision.hpp"

void observed_classes(int locus, int individual_count, const CharMatrix& distinct_genotypes,
                      const IntVector& genotype_counts, FloatMatrix& locus_stats, FloatMatrix& observed_class_freq)
{
    // Class totals are single-precision floats, each addition rounded (exact
    // for whole numbers up to 2^24).
    float total[genotype_class_count + 1] = {};
    int typed = 0;
    for (int row = 1; row <= individual_count; ++row) {
        const auto g = distinct_genotypes[row];
        if (g[1] == '.')
            continue;
        typed += genotype_counts[row];
        const GenotypeClass c = genotype_class(g[1], g[2], g[3], g[4]);
        total[c] = to_single(static_cast<double>(total[c]) + genotype_counts[row]);
    }

    const double n = typed;
    for (int c = 1; c <= genotype_class_count; ++c)
        observed_class_freq[locus][c] = to_single(static_cast<double>(total[c]) / n);

    // Weighted in this order so that the double sum rounds as the method's
    // own arithmetic does; AAAA contributes nothing.
    const double weighted = static_cast<double>(total[AABC]) * heterozygosity_weight(AABC) +
                            static_cast<double>(total[ABCD]) +
                            static_cast<double>(total[AABB]) * heterozygosity_weight(AABB) +
                            static_cast<double>(total[AAAB]) * heterozygosity_weight(AAAB);
    locus_stats[locus][col::Ho] = to_single(weighted / n);
}
