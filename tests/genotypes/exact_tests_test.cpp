// The exact tests of a whole run: every locus as if tested alone, the same
// values for any number of threads, and the Cd columns empty where the
// run's alpha leaves the model undefined.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/exact_tests.hpp"
#include "support/simulated_genotypes.hpp"

namespace {

// Compares bytes, not values, so two NaNs with the same bits count as equal, where == would reject
// them, and 0.0 differs from -0.0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult same_results(const ExactResults& a, const ExactResults& b)
{
    if (a.loci.size() != b.loci.size())
        return ::testing::AssertionFailure() << "locus counts differ";
    auto same_estimate = [](const AlphaEstimate& x, const AlphaEstimate& y) {
        return same_bits(x.estimate, y.estimate) && same_bits(x.lower, y.lower) && same_bits(x.upper, y.upper);
    };
    auto same_test = [](const ModelTest& x, const ModelTest& y) {
        return same_bits(x.g_squared, y.g_squared) && same_bits(x.p, y.p) && x.replicates == y.replicates;
    };
    // Loci are numbered from 1, so slot 0 holds no locus and is not compared. The size check above
    // keeps b.loci[k] in range.
    for (std::size_t k = 1; k < a.loci.size(); ++k) {
        const LocusExactResults &x = a.loci[k], &y = b.loci[k];
        if (x.n_used != y.n_used || !same_test(x.ce, y.ce) || !same_test(x.cd, y.cd) || !same_estimate(x.alpha, y.alpha))
            return ::testing::AssertionFailure() << "locus " << k << " differs";
    }
    if (!same_estimate(a.pooled_alpha, b.pooled_alpha))
        return ::testing::AssertionFailure() << "pooled estimates differ";
    return ::testing::AssertionSuccess();
}

// Loci of 1 to 20 alleles (both ways of drawing replicates); individuals 1
// to 5 each have a copy not scored, at loci 2 to 6.
GenotypeData mixed_loci()
{
    std::vector<std::vector<double>> frequencies;
    for (int locus = 0; locus < 40; ++locus) {
        // The loop counts from 0 but locus numbers start at 1, so locus 7 gets 7 alleles, locus 20
        // gets 20, and locus 21 starts again at 1.
        const int alleles = 1 + locus % 20;
        std::vector<double> f(static_cast<std::size_t>(alleles), 1.0 / alleles);
        frequencies.push_back(f);
    }
    GenotypeData data = simulate_genotypes(SegregationModel::cd, 0.1, frequencies, 50, 21);
    // Each locus takes four characters, so 4 * individual + 2 falls inside locus individual + 1:
    // position 6 is in locus 2 for individual 1, position 22 in locus 6 for individual 5. Locus 1
    // stays complete.
    for (int individual = 1; individual <= 5; ++individual)
        data.genotypes[individual][4 * individual + 2] = '.';
    return data;
}

TEST(ExactTests, EveryLocusAsIfAloneAndTheSameForAnyThreadCount)
{
    const GenotypeData data = mixed_loci();
    const BootstrapSettings bootstrap{500, 77};
    ProgressMeter progress;
    // The run on one thread is the reference, both for the loci tested alone and for the other
    // thread counts.
    const ExactResults one = exact_tests(data, 1.0 / 7.0, bootstrap, AnalysisSettings{1, &progress});
    EXPECT_EQ(progress.done(), data.locus_count());
    // Asserted, not just expected, because the loop below indexes the vector by locus number, up
    // to 40.
    ASSERT_EQ(one.loci.size(), static_cast<std::size_t>(data.locus_count()) + 1);

    // Loci 1, 2 and 7 have as many alleles as their number; 20 and 40 have twenty each. Locus 2
    // also has an individual left out.
    for (const int locus : {1, 2, 7, 20, 40}) {
        SCOPED_TRACE("locus " + std::to_string(locus));
        const UnorderedGenotypeCounts counts = count_unordered_genotypes(data, locus);
        const LocusExactResults& r = one.loci[static_cast<std::size_t>(locus)];
        EXPECT_EQ(r.n_used, counts.n_used);
        // The lone test is given the run's own alpha, bootstrap settings and locus number, so its
        // p must match to the last bit, not just closely.
        const ModelTest ce = bootstrap_test(counts, SegregationModel::ce, 1.0 / 7.0, bootstrap, locus);
        EXPECT_TRUE(same_bits(r.ce.p, ce.p) && r.ce.replicates == ce.replicates);
        const ModelTest cd = bootstrap_test(counts, SegregationModel::cd, 1.0 / 7.0, bootstrap, locus);
        EXPECT_TRUE(same_bits(r.cd.p, cd.p) && r.cd.replicates == cd.replicates);
        EXPECT_TRUE(same_bits(r.alpha.estimate, estimate_alpha(counts).estimate));
    }
    EXPECT_EQ(one.loci[1].n_used, 50);
    EXPECT_EQ(one.loci[2].n_used, 49);  // individual 1 has a copy not scored there
    // These runs have no progress meter, and their results must still equal those of the run that
    // had one.
    for (const int threads : {2, 3, 8})
        EXPECT_TRUE(same_results(exact_tests(data, 1.0 / 7.0, bootstrap, AnalysisSettings{threads, nullptr}), one))
            << threads << " threads";
}

TEST(ExactTests, AnAlphaOutsideZeroToOneLeavesOnlyTheCdTestsEmpty)
{
    const GenotypeData data = mixed_loci();
    const BootstrapSettings bootstrap{100, 1};
    const ExactResults within = exact_tests(data, 0.5, bootstrap, {});
    const ExactResults outside = exact_tests(data, -0.25, bootstrap, {});
    for (std::size_t k = 1; k < outside.loci.size(); ++k) {
        const LocusExactResults& r = outside.loci[k];
        // An undefined model shows as NaN in both values together with 0 replicates.
        EXPECT_TRUE(std::isnan(r.cd.g_squared) && std::isnan(r.cd.p) && r.cd.replicates == 0) << "locus " << k;
        EXPECT_TRUE(same_bits(r.ce.p, within.loci[k].ce.p)) << "locus " << k;
        // Shows that the Cd tests are filled at alpha 0.5, so the NaNs above come from alpha -0.25
        // and not from the loci.
        EXPECT_FALSE(std::isnan(within.loci[k].cd.p)) << "locus " << k;
    }
    // The estimates of alpha do not depend on the run's alpha.
    EXPECT_TRUE(same_bits(outside.pooled_alpha.estimate, within.pooled_alpha.estimate));
    // Two NaNs with the same bits would pass the comparison above, so the estimate must also be a
    // number.
    EXPECT_FALSE(std::isnan(outside.pooled_alpha.estimate));
}

}  // namespace
