#include "genotypes/observed_genotypes.hpp"

#include "core/genotype_class.hpp"
#include "core/precision.hpp"
#include "core/run_tables.hpp"
#include "core/tally/genotype_tally.hpp"

ClassCounts observed_classes(int locus, const GenotypeTally& tally, FloatMatrix& locus_stats,
                             FloatMatrix& observed_class_freq)
{
    ClassCounts counts{};
    // Class totals are single-precision floats, each addition rounded (exact
    // for whole numbers up to 2^24), genotype by genotype in order of first
    // appearance.
    float total[genotype_class_count + 1] = {};
    int typed = 0;
    for (std::size_t k = 0; k < tally.keys.size(); ++k) {
        char g[4];
        genotype_symbols(tally.keys[k], g);
        typed += tally.counts[k];
        const int c = column_of(genotype_class(g[0], g[1], g[2], g[3]));
        total[c] = to_single(static_cast<double>(total[c]) + tally.counts[k]);
        counts[static_cast<std::size_t>(c)] += tally.counts[k];
    }

    const double n = typed;
    for (int c = 1; c <= genotype_class_count; ++c)
        observed_class_freq[locus][c] = to_single(static_cast<double>(total[c]) / n);

    // Weighted in this order so that the double sum rounds as the method's
    // own arithmetic does; AAAA contributes nothing.
    using enum GenotypeClass;
    auto at = [&](GenotypeClass c) { return static_cast<double>(total[column_of(c)]); };
    const double weighted = at(AABC) * heterozygosity_weight(AABC) + at(ABCD) +
                            at(AABB) * heterozygosity_weight(AABB) + at(AAAB) * heterozygosity_weight(AAAB);
    locus_stats[locus][col::Ho] = to_single(weighted / n);
    return counts;
}
