/*
 * Turns the log-likelihood of alpha at one locus into a function of alpha alone and has
 * maximise_likelihood search it between 0 and the upper bound. The pooled estimate searches the
 * sum over loci instead: loci that say nothing of alpha are dropped once, beforehand, and the rest
 * are shared among the threads anew for every alpha tried.
 */
#include "genotypes/alpha_estimate.hpp"

#include <cmath>

#include "core/parallel.hpp"
#include "genotypes/segregation_probability.hpp"

namespace {

constexpr std::int64_t loci_per_chunk = 512;

}  // namespace

double alpha_log_likelihood(const UnorderedGenotypeCounts& data, double alpha)
{
    // alpha enters the probabilities only through m, which is the same for every genotype, so it
    // is worked out once before the loop.
    const double m = doubled_gamete_share(alpha);
    double sum = 0.0;
    for (std::size_t g = 0; g < data.genotypes.size(); ++g)
        sum += data.counts[g] * std::log(cd_probability(data.genotypes[g], data.frequencies.data(), m));
    return sum;
}

bool informs_alpha(const UnorderedGenotypeCounts& data) { return data.n_used > 0 && data.allele_count() >= 2; }

AlphaEstimate estimate_alpha(const UnorderedGenotypeCounts& data)
{
    if (!informs_alpha(data))
        return {};
    return maximise_likelihood([&](double alpha) { return alpha_log_likelihood(data, alpha); }, 0.0,
                               alpha_estimate_upper_bound);
}

AlphaEstimate estimate_pooled_alpha(const std::vector<UnorderedGenotypeCounts>& loci, int threads)
{
    std::vector<const UnorderedGenotypeCounts*> informative;
    for (const UnorderedGenotypeCounts& locus : loci)
        if (informs_alpha(locus))
            informative.push_back(&locus);
    if (informative.empty())
        return {};

    const auto items = static_cast<std::int64_t>(informative.size());
    // One slot a chunk, rounded up: 1000 loci give (1000 + 511) / 512 = 2. The slots are reused
    // for every alpha tried.
    std::vector<double> chunk_sums(static_cast<std::size_t>((items + loci_per_chunk - 1) / loci_per_chunk));
    auto log_likelihood = [&](double alpha) {
        for_each_chunk(threads, items, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
            double sum = 0.0;
            for (std::int64_t k = first; k < end; ++k)
                sum += alpha_log_likelihood(*informative[static_cast<std::size_t>(k)], alpha);
            // Assigned, not added to, so nothing stays from the previous alpha; the chunk starting
            // at 512 writes slot 1.
            chunk_sums[static_cast<std::size_t>(first / loci_per_chunk)] = sum;
        });
        double total = 0.0;
        for (const double sum : chunk_sums)
            total += sum;
        return total;
    };
    return maximise_likelihood(log_likelihood, 0.0, alpha_estimate_upper_bound);
}
