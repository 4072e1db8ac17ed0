#include "genotypes/expected_classes.hpp"

#include "core/genotype_class.hpp"
#include "core/precision.hpp"
#include "core/run_tables.hpp"
#include "genotypes/enumeration.hpp"

namespace {

// Single-precision sums by class.
class ClassSums {
public:
    float& operator[](GenotypeClass c) { return sum_[column_of(c)]; }
    float operator[](GenotypeClass c) const { return sum_[column_of(c)]; }

private:
    float sum_[genotype_class_count + 1] = {};
};

// Heterozygosity from class frequencies, weighed as for Ho and divided by
// their total (about 1 when the locus's allele frequencies sum to 1).
float heterozygosity(const ClassSums& s)
{
    using enum GenotypeClass;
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

void expected_class_stats(int locus, const PossibleGenotypes& possible, FloatMatrix& locus_stats,
                          FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq)
{
    // Ten single-precision sums in row order, each addition rounded.
    ClassSums s;
    ClassSums d;
    for (int k = 1; k <= possible.count; ++k) {
        const auto g = possible.rows[k];
        const GenotypeClass c = genotype_class(g[1], g[2], g[3], g[4]);
        s[c] = to_single(static_cast<double>(s[c]) + possible.ce_products[k]);
        d[c] = to_single(static_cast<double>(d[c]) + possible.cd_probabilities[k]);
    }

    // A genotype's Ce product is one order of its copies; its class
    // frequency counts every order.
    for (const GenotypeClass c : genotype_classes)
        if (c != GenotypeClass::AAAA)
            s[c] = to_single(s[c] * copy_orders(c));

    for (const GenotypeClass c : genotype_classes) {
        ce_class_freq[locus][column_of(c)] = s[c];
        cd_class_freq[locus][column_of(c)] = d[c];
    }

    const auto stats = locus_stats[locus];
    stats[col::HeCe] = heterozygosity(s);
    stats[col::HeCd] = heterozygosity(d);
    stats[col::FCe] = fixation_index(stats[col::Ho], stats[col::HeCe]);
    stats[col::FCd] = fixation_index(stats[col::Ho], stats[col::HeCd]);
}
