#pragma once

#include <vector>

#include "core/exact_summary.hpp"
#include "genotypes/unordered_genotype_counts.hpp"

// The pooled log-likelihood of alpha under chromatid segregation, summed
// over the loci that inform it in locus order, at points evenly spread over
// 0 to 1/6 (both ends included), for a figure of the estimate.
AlphaProfile pooled_alpha_profile(const std::vector<UnorderedGenotypeCounts>& loci, int points);

// The pooled log-likelihood at one alpha.
double pooled_alpha_log_likelihood(const std::vector<UnorderedGenotypeCounts>& loci, double alpha);
