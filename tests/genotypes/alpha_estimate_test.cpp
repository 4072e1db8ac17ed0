// Estimates of alpha: the maximiser and its likelihood-ratio interval on
// likelihoods whose answers are known, a large simulated population, the
// pooled estimate and the loci that do not inform alpha.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/alpha_estimate.hpp"
#include "support/simulated_genotypes.hpp"

namespace {

UnorderedGenotypeCounts biallelic(int aaaa, int aaab, int aabb, int abbb, int bbbb)
{
    std::vector<std::string> individuals;
    const std::pair<int, const char*> groups[] = {{aaaa, "AAAA"}, {aaab, "AAAB"}, {aabb, "AABB"}, {abbb, "ABBB"},
                                                  {bbbb, "BBBB"}};
    for (const auto& [n, genotype] : groups)
        individuals.insert(individuals.end(), static_cast<std::size_t>(n), genotype);
    return count_unordered_genotypes(genotype_data(individuals), 1);
}

// 2 * drop in log-likelihood from the estimate to x.
double drop(const UnorderedGenotypeCounts& data, double estimate, double x)
{
    return 2.0 * (alpha_log_likelihood(data, estimate) - alpha_log_likelihood(data, x));
}

TEST(LikelihoodInterval, PeaksInsideAtTheBoundsAndOfTwoHumps)
{
    // A parabola: estimate 0.3, interval 0.3 +- sqrt(3.84) / 10.
    const ParameterEstimate inner = maximise_likelihood([](double x) { return -50.0 * (x - 0.3) * (x - 0.3); }, 0, 1);
    EXPECT_NEAR(inner.estimate, 0.3, 1e-6);
    EXPECT_NEAR(inner.lower, 0.3 - std::sqrt(likelihood_ratio_limit_95) / 10, 1e-8);
    EXPECT_NEAR(inner.upper, 0.3 + std::sqrt(likelihood_ratio_limit_95) / 10, 1e-8);
    // Rising throughout: the bound itself, and the interval clipped there.
    const ParameterEstimate top = maximise_likelihood([](double x) { return 10.0 * x; }, 0, 1);
    EXPECT_EQ(top.estimate, 1.0);
    EXPECT_EQ(top.upper, 1.0);
    EXPECT_NEAR(top.lower, 1.0 - likelihood_ratio_limit_95 / 20, 1e-8);
    // Two humps, the higher one narrow (0.014 wide, less than a grid step)
    // at 0.71: the grid finds it, and the interval spans the lower hump at
    // 0.2 too, since the valley between them stays within the limit.
    auto humps = [](double x) {
        return -4.0 * (x - 0.2) * (x - 0.2) + 1.5 * std::exp(-(x - 0.71) * (x - 0.71) / 0.0002);
    };
    const ParameterEstimate two = maximise_likelihood(humps, 0, 1);
    EXPECT_NEAR(two.estimate, 0.71, 1e-3);
    EXPECT_EQ(two.lower, 0.0);
    EXPECT_GT(two.upper, 0.75);
}

TEST(AlphaEstimate, KnownBiallelicCases)
{
    // Counts in the exact proportions of Cd(1/7) at p = 1/2 (0.09, 0.24,
    // 0.34, 0.24, 0.09): the estimate is the truth.
    const UnorderedGenotypeCounts exact = biallelic(9, 24, 34, 24, 9);
    const AlphaEstimate at_seventh = estimate_alpha(exact);
    EXPECT_NEAR(at_seventh.estimate, 1.0 / 7.0, 1e-6);
    EXPECT_EQ(at_seventh.lower, 0.0);  // 100 individuals say little
    EXPECT_LE(drop(exact, at_seventh.estimate, 0.0), likelihood_ratio_limit_95);

    // The same proportions ten times over: a narrower interval whose ends
    // lie where the drop reaches the limit.
    const UnorderedGenotypeCounts tenfold = biallelic(90, 240, 340, 240, 90);
    const AlphaEstimate narrow = estimate_alpha(tenfold);
    EXPECT_NEAR(narrow.estimate, 1.0 / 7.0, 1e-6);
    EXPECT_GT(narrow.lower, 0.0);
    EXPECT_NEAR(drop(tenfold, narrow.estimate, narrow.lower), likelihood_ratio_limit_95, 1e-6);
    EXPECT_EQ(narrow.upper, alpha_estimate_upper_bound);  // the bound is within the limit

    // Only homozygotes at p = 1/2: Q = (1 + m) / 4 grows with m, so the
    // estimate is the upper bound itself.
    const AlphaEstimate homozygotes = estimate_alpha(biallelic(50, 0, 0, 0, 50));
    EXPECT_EQ(homozygotes.estimate, alpha_estimate_upper_bound);
    EXPECT_EQ(homozygotes.upper, alpha_estimate_upper_bound);
    EXPECT_GT(homozygotes.lower, 0.0);

    // Only AABB at p = 1/2: (1 + m)^2 / 8 + (1 - m)^2 / 4 falls with m, so
    // the estimate is 0 and the interval starts there.
    const UnorderedGenotypeCounts duplex = biallelic(0, 0, 80, 0, 0);
    const AlphaEstimate none = estimate_alpha(duplex);
    EXPECT_EQ(none.estimate, 0.0);
    EXPECT_EQ(none.lower, 0.0);
    EXPECT_NEAR(drop(duplex, 0.0, none.upper), likelihood_ratio_limit_95, 1e-6);
}

TEST(AlphaEstimate, LargeSimulatedPopulationsFindTheTruth)
{
    for (const double alpha : {0.0, 0.08, 1.0 / 7.0}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        const GenotypeData data =
            simulate_genotypes(SegregationModel::cd, alpha, {{0.4, 0.3, 0.2, 0.1}}, 20000, 5);
        const AlphaEstimate e = estimate_alpha(count_unordered_genotypes(data, 1));
        EXPECT_NEAR(e.estimate, alpha, 0.01);
        EXPECT_LE(e.lower, alpha);
        EXPECT_GE(e.upper, alpha);
        EXPECT_LT(e.upper - e.lower, 0.05);
    }
}

TEST(AlphaEstimate, LociThatDoNotInformAlpha)
{
    const GenotypeData data = genotype_data({"AAAA....CA.C", "AAAA....CCCC"});
    for (int locus = 1; locus <= 3; ++locus) {
        SCOPED_TRACE("locus " + std::to_string(locus));
        const AlphaEstimate e = estimate_alpha(count_unordered_genotypes(data, locus));
        EXPECT_TRUE(std::isnan(e.estimate) && std::isnan(e.lower) && std::isnan(e.upper));
    }
    std::vector<UnorderedGenotypeCounts> loci(1);  // entry 0, as the run keeps it
    for (int locus = 1; locus <= 3; ++locus)
        loci.push_back(count_unordered_genotypes(data, locus));
    EXPECT_TRUE(std::isnan(estimate_pooled_alpha(loci, 1).estimate));
}

TEST(AlphaEstimate, PooledOverLociForAnyNumberOfThreads)
{
    std::vector<std::vector<double>> frequencies;
    for (int locus = 0; locus < 1100; ++locus)  // more than two chunks of loci
        frequencies.push_back(locus % 3 == 0 ? std::vector<double>{1.0} : std::vector<double>{0.5, 0.3, 0.2});
    const GenotypeData data = simulate_genotypes(SegregationModel::cd, 0.1, frequencies, 200, 9);
    std::vector<UnorderedGenotypeCounts> loci(1);
    for (int locus = 1; locus <= data.locus_count(); ++locus)
        loci.push_back(count_unordered_genotypes(data, locus));
    const AlphaEstimate one = estimate_pooled_alpha(loci, 1);
    EXPECT_NEAR(one.estimate, 0.1, 0.01);
    for (const int threads : {2, 5}) {
        const AlphaEstimate many = estimate_pooled_alpha(loci, threads);
        EXPECT_EQ(many.estimate, one.estimate);
        EXPECT_EQ(many.lower, one.lower);
        EXPECT_EQ(many.upper, one.upper);
    }
    // The uninformative loci add nothing: the loci that do, alone, give
    // the same likelihood up to rounding.
    std::vector<UnorderedGenotypeCounts> informative(1);
    for (std::size_t k = 1; k < loci.size(); ++k)
        if (informs_alpha(loci[k]))
            informative.push_back(loci[k]);
    EXPECT_NEAR(estimate_pooled_alpha(informative, 1).estimate, one.estimate, 1e-12);
}

}  // namespace
