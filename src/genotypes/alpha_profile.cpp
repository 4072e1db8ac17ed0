/*
 * Sums the informative loci's log-likelihoods on the calling thread and samples that sum at evenly
 * spaced alphas, each point a fresh pass over all loci.
 */
#include "genotypes/alpha_profile.hpp"

#include "genotypes/alpha_estimate.hpp"

double pooled_alpha_log_likelihood(const std::vector<UnorderedGenotypeCounts>& loci, double alpha)
{
    double sum = 0.0;
    for (const UnorderedGenotypeCounts& locus : loci)
        if (informs_alpha(locus))
            sum += alpha_log_likelihood(locus, alpha);
    return sum;
}

AlphaProfile pooled_alpha_profile(const std::vector<UnorderedGenotypeCounts>& loci, int points)
{
    AlphaProfile profile;
    // A single point would divide by zero below, so fewer than two give an empty profile.
    if (points < 2)
        return profile;
    for (int k = 0; k < points; ++k) {
        // With 3 points: 0, 1/12 and 1/6.
        const double alpha = alpha_estimate_upper_bound * k / (points - 1);
        profile.alpha.push_back(alpha);
        profile.log_likelihood.push_back(pooled_alpha_log_likelihood(loci, alpha));
    }
    return profile;
}
