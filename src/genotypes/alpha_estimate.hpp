#pragma once

#include <vector>

#include "genotypes/likelihood_interval.hpp"
#include "genotypes/unordered_genotype_counts.hpp"

// Maximum-likelihood estimates of the double-reduction coefficient alpha
// under chromatid segregation, with the allele frequencies held at those of
// the individuals used. alpha is sought in 0..1/6, the range from no double
// reduction to random chromatid segregation.

constexpr double alpha_estimate_upper_bound = 1.0 / 6.0;

using AlphaEstimate = ParameterEstimate;

// sum of n_g ln P_g(alpha) under Cd at the locus's own frequencies.
double alpha_log_likelihood(const UnorderedGenotypeCounts& data, double alpha);

// The likelihood depends on alpha only where two alleles or more are met.
bool informs_alpha(const UnorderedGenotypeCounts& data);

// One locus; NaN throughout where it does not inform alpha.
AlphaEstimate estimate_alpha(const UnorderedGenotypeCounts& data);

// All loci together: the sum of their log-likelihoods, evaluated over
// threads in fixed chunks of loci and added in locus order, so the estimate
// does not depend on the number of threads. NaN throughout where no locus
// informs alpha.
AlphaEstimate estimate_pooled_alpha(const std::vector<UnorderedGenotypeCounts>& loci, int threads);
