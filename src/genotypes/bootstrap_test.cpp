/*
 * Tests how well a segregation model fits one locus by comparing the G2 of its counts with that of
 * replicates drawn under the model. The resampling setting chooses the sampler and the frequencies
 * each replicate is judged at; the loop that draws, compares and stops early is shared by both.
 * Every draw advances the one random stream made for the seed, locus and model, so the order of
 * draws decides the result.
 */
#include "genotypes/bootstrap_test.hpp"

#include <algorithm>
#include <cmath>

#include "genotypes/conditional_replicates.hpp"
#include "genotypes/g_squared.hpp"
#include "genotypes/replicate_sampler.hpp"

double model_g_squared(SegregationModel model, const std::vector<UnorderedGenotype>& genotypes,
                       const std::vector<int>& counts, const double* frequencies, double m)
{
    // Scratch of the calling thread, so that a replicate allocates nothing.
    thread_local std::vector<double> probabilities;
    // The number of genotypes may change from call to call; every entry is overwritten before it
    // is read.
    probabilities.resize(genotypes.size());
    for (std::size_t g = 0; g < genotypes.size(); ++g)
        probabilities[g] = genotype_probability(model, genotypes[g], frequencies, m);
    return g_squared(counts.data(), probabilities.data(), genotypes.size());
}

ModelTest bootstrap_test(const UnorderedGenotypeCounts& data, SegregationModel model, double alpha,
                         const BootstrapSettings& settings, int locus)
{
    ModelTest test;
    if (data.n_used == 0 || (model == SegregationModel::cd && !chromatid_model_defined(alpha)))
        return test;
    const double m = doubled_gamete_share(alpha);
    test.g_squared = model_g_squared(model, data.genotypes, data.counts, data.frequencies.data(), m);
    ReplicateRandom random = ReplicateRandom::for_locus(settings.seed, locus, model);
    // Must come before the threshold below, where infinity less infinity would give NaN and every
    // comparison would fail after all the draws were made.
    if (std::isinf(test.g_squared)) {
        // No replicate can make a genotype the model cannot: none reaches
        // the data.
        test.p = 1.0 / (settings.replicates + 1.0);
        test.replicates = settings.replicates;
        return test;
    }
    // A little below the data's own G2, so that a replicate equal to it but for rounding still
    // counts as reaching it: for a G2 of 20 the margin is 2e-8.
    const double extreme = test.g_squared - 1e-9 * std::max(1.0, test.g_squared);
    // Early end: p is the share of draws so far that reached the data. Were the stopping count 10
    // and met at draw 200, p would be 0.05.
    const auto stopped = [&](int found, int drawn) {
        if (found == bootstrap_stop_count) {
            test.p = static_cast<double>(bootstrap_stop_count) / drawn;
            test.replicates = drawn;
            return true;
        }
        return false;
    };

    ReplicateCounts replicate;
    int found = 0;
    // Replicates until the stopping count is met or all are drawn; each
    // draw fills `replicate` and gives the frequencies its G2 is taken at.
    const auto reached = [&](auto&& draw) {
        for (int drawn = 1; drawn <= settings.replicates; ++drawn) {
            const double* frequencies = draw();
            // The && matters: found goes up only when the replicate reaches the threshold.
            if (model_g_squared(model, replicate.genotypes, replicate.counts, frequencies, m) >= extreme &&
                stopped(++found, drawn))
                return true;
        }
        return false;
    };
    if (settings.resampling == Resampling::conditional) {
        ConditionalReplicates replicates(data, model, m, random);
        if (reached([&] {
                replicates.draw(random, replicate);
                return data.frequencies.data();
            }))
            return test;
    } else {
        ReplicateSampler sampler(model, data.frequencies, m);
        std::vector<double> frequencies(data.frequencies.size());
        // Four copies an individual: with 50 used, an allele of 30 copies has frequency 30 / 200 =
        // 0.15, re-estimated for each replicate as it was for the data.
        const double copies = 4.0 * data.n_used;
        if (reached([&] {
                sampler.draw(data.n_used, random, replicate);
                for (std::size_t a = 0; a < frequencies.size(); ++a)
                    frequencies[a] = replicate.allele_copies[a] / copies;
                return static_cast<const double*>(frequencies.data());
            }))
            return test;
    }
    // The data count as one more draw, so p is never zero: none found in 999 gives 1 / 1000.
    test.p = (found + 1.0) / (settings.replicates + 1.0);
    test.replicates = settings.replicates;
    return test;
}
