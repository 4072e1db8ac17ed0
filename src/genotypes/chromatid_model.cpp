/*
 * Builds the two gamete weights from alpha and the allele frequencies, then combines them as the
 * genotype's class requires, in double precision until the final rounding.
 */
#include "genotypes/chromatid_model.hpp"

#include "core/genotype_class.hpp"
#include "core/precision.hpp"
#include "genotypes/genotype_draws.hpp"

float chromatid_probability(int k, const FloatMatrix& draw_alleles, const CharMatrix& possible_genotypes,
                            float alpha)
{
    const auto genotype = possible_genotypes[k];
    const GenotypeClass c = genotype_class(genotype[1], genotype[2], genotype[3], genotype[4]);

    // Both coefficients are held in single precision, as the method does:
    // for the default alpha m is 0.19999981, not 0.2.
    const double a = alpha;
    const double u = 1.0 / (a + 2.0);
    const double m = to_single((a * 3.0) * u);
    const double l = to_single((4.0 - a * 4.0) * u);

    double f[4];
    for (int row = 0; row < 4; ++row)
        f[row] = draw_alleles[row][draw_column::frequency];
    // At alpha 0, m is 0 and l is 2: Q(x) is fx^2, P(x, y) is 2 fx fy.
    auto Q = [&](int x) { return ((m * f[x]) * (1.0 - f[x])) + (f[x] * f[x]); };
    auto P = [&](int x, int y) { return (f[x] * f[y]) * l; };

    double p = 0.0;
    using enum GenotypeClass;
    // Two unlike gametes can come in either order, hence the factor 2; AABB split as AB and AB has
    // like gametes, so P(2, 3) is squared without it.
    switch (c) {
    case ABCD: p = 2.0 * ((P(0, 1) * P(2, 3) + P(0, 2) * P(1, 3)) + P(0, 3) * P(1, 2)); break;
    case AABC: p = ((2.0 * Q(3)) * P(1, 2)) + ((2.0 * P(2, 3)) * P(1, 3)); break;
    case AABB: p = ((2.0 * Q(3)) * Q(2)) + (P(2, 3) * P(2, 3)); break;
    case AAAB: p = (2.0 * Q(3)) * P(2, 3); break;
    case AAAA: p = Q(3) * Q(3); break;
    }
    return to_single(p);
}
