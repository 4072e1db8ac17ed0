#include "genotypes/expected_classes.hpp"

#include "run/analysis_tables.hpp"
#include "run/genotype_class.hpp"
#include "run/precision.hpp"

namespace {

// Heterozygosity from class frequencies, weighed as for Ho and divided by
// their total (about 1 when the locus's allele frequencies sum to 1).
float heterozygosity(const float s[])
{
    const double weighted = ((static_cast<double>(s[ABCD]) + heterozygosity_weight(AABC) * s[AABC]) +
                             heterozygosity_weight(AABB) * s[AABB]) +
                            heterozygosity_weight(AAAB) * s[AAAB];
    const double total = (((static_cast<double>(s[ABCD]) + s[AABC]) + s[AABB]) + s[AAAB]) + s[AAAA];
    return to_single(weighted / total);
}

// F = 1 - Ho / He whenever He is not zero (a negative He, from an alpha
// below -2, included; a not-a-number He gives a not-a-number F), and 0 when
// He is zero, where the report shows a placeholder.
float fixation_index(float ho, float he)
{
    if (he == 0.0f)
        return 0.0f;
    return to_single(1.0 - static_cast<double>(ho) / static_cast<double>(he));
}

}  // namespace

void expected_class_stats(int locus, int count, const CharMatrix& possible_genotypes, const FloatVector& ce_products,
                          const FloatVector& cd_probabilities, FloatMatrix& locus_stats, FloatMatrix& ce_class_freq,
                          FloatMatrix& cd_class_freq)
{
    // Ten single-precision sums in row order, each addition rounded.
    float s[genotype_class_count + 1] = {};
    float d[genotype_class_count + 1] = {};
    for (int k = 1; k <= count; ++k) {
        const auto g = possible_genotypes[k];
        const GenotypeClass c = genotype_class(g[1], g[2], g[3], g[4]);
        s[c] = to_single(static_cast<double>(s[c]) + ce_products[k]);
        d[c] = to_single(static_cast<double>(d[c]) + cd_probabilities[k]);
    }

    // A genotype's Ce product is one order of its copies; its class
    // frequency counts every order: 24, 12, 6, 4 and 1 of them.
    s[ABCD] = to_single(s[ABCD] * 24.0);
    s[AABC] = to_single(s[AABC] * 12.0);
    s[AABB] = to_single(s[AABB] * 6.0);
    s[AAAB] = to_single(s[AAAB] * 4.0);

    for (int c = 1; c <= genotype_class_count; ++c) {
        ce_class_freq[locus][c] = s[c];
        cd_class_freq[locus][c] = d[c];
    }

    const auto stats = locus_stats[locus];
    stats[col::HeCe] = heterozygosity(s);
    stats[col::HeCd] = heterozygosity(d);
    stats[col::FCe] = fixation_index(stats[col::Ho], stats[col::HeCe]);
    stats[col::FCd] = fixation_index(stats[col::Ho], stats[col::HeCd]);
}
