#pragma once

#include "genotypes/unordered_genotype.hpp"

// Genotype probabilities of the exact tests and the estimate of alpha, in
// double precision throughout (the report's expected classes keep their own
// single-precision rounding points, in chromatid_model).

enum class SegregationModel {
    ce,  // chromosome segregation: four independent copies
    cd,  // chromatid segregation with double reduction alpha
};

// m = 3 alpha / (2 + alpha), the chance that a gamete carries two copies of
// one chromosome's allele (one allele drawn and doubled) rather than two
// independent ones.
inline double doubled_gamete_share(double alpha) { return (3.0 * alpha) / (2.0 + alpha); }

// The chromatid model is a probability distribution only where m lies in
// 0..1, that is alpha in 0..1; elsewhere some genotypes get negative weight.
inline bool chromatid_model_defined(double alpha)
{
    const double m = doubled_gamete_share(alpha);
    return m >= 0.0 && m <= 1.0;
}

// The orderings of a genotype's four copies, 4! / prod(n_a!): from 1 for
// AAAA to 24 for ABCD.
int genotype_orderings(const UnorderedGenotype& g);

// The multinomial 4! / prod(n_a!) * prod(f_a^n_a), n_a being the copies of
// allele a; f holds the frequencies by allele number.
double ce_probability(const UnorderedGenotype& g, const double* f);

// Two independent gametes, each with gamete terms Q(x) = f_x^2 + m f_x
// (1 - f_x) for two copies of x and P(x, y) = 2 (1 - m) f_x f_y for x and y;
// the genotype's probability sums over the ordered pairs of gametes that
// make it.
double cd_probability(const UnorderedGenotype& g, const double* f, double m);

// The model's probability; m is read under Cd only.
inline double genotype_probability(SegregationModel model, const UnorderedGenotype& g, const double* f, double m)
{
    return model == SegregationModel::ce ? ce_probability(g, f) : cd_probability(g, f, m);
}
