// Samples of the bootstrap: the alias table draws each outcome with its
// weight, and both ways of drawing an individual (one draw from the
// genotype table, or copies and gametes as the model makes them) give
// genotypes with the model's probabilities.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/alias_table.hpp"
#include "genotypes/replicate_sampler.hpp"

namespace {

// Within five standard deviations of a binomial count.
::testing::AssertionResult plausible_count(double count, double n, double p)
{
    const double sd = std::sqrt(n * p * (1 - p));
    if (std::fabs(count - n * p) <= 5.0 * sd + 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " where " << n * p << " +- " << sd << " was expected";
}

TEST(AliasTable, DrawsEachOutcomeWithItsWeightAndNeverAWeightOfZero)
{
    const std::vector<double> weights = {0.0, 1.0, 2.0, 0.0, 5.0, 0.25};
    const AliasTable table(weights);
    std::vector<double> drawn(weights.size(), 0.0);
    ReplicateRandom random(7);
    const int n = 400000;
    for (int k = 0; k < n; ++k)
        ++drawn.at(table.draw(random.next()));
    for (std::size_t k = 0; k < weights.size(); ++k)
        EXPECT_TRUE(plausible_count(drawn[k], n, weights[k] / 8.25)) << "outcome " << k;
    EXPECT_EQ(drawn[0], 0.0);
    EXPECT_EQ(drawn[3], 0.0);
}

struct SamplerCase {
    SegregationModel model;
    ReplicateSampler::Method method;
    std::string name;
};

class ReplicateSamplerDistribution : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(ReplicateSamplerDistribution, GenotypesFollowTheModel)
{
    const std::vector<double> f = {0.5, 0.3, 0.2};
    const double m = doubled_gamete_share(1.0 / 7.0);
    ReplicateSampler sampler(GetParam().model, f, m, GetParam().method);
    ReplicateRandom random(11);
    ReplicateCounts sample;
    // A small sample first: the counters must start afresh for the next.
    sampler.draw(5, random, sample);
    const int n = 300000;
    sampler.draw(n, random, sample);

    int total = 0;
    std::vector<int> copies(f.size(), 0);
    std::vector<bool> met(unordered_genotype_count(3), false);
    for (std::size_t k = 0; k < sample.genotypes.size(); ++k) {
        const UnorderedGenotype& g = sample.genotypes[k];
        EXPECT_FALSE(met[genotype_rank(g)]) << "genotype listed twice";
        met[genotype_rank(g)] = true;
        total += sample.counts[k];
        for (const std::uint8_t a : g.allele)
            copies[a] += sample.counts[k];
        EXPECT_TRUE(plausible_count(sample.counts[k], n, genotype_probability(GetParam().model, g, f.data(), m)));
    }
    EXPECT_EQ(total, n);
    EXPECT_EQ(copies, sample.allele_copies);
    EXPECT_EQ(sample.genotypes.size(), 15u);  // every genotype of three alleles is common enough
}

INSTANTIATE_TEST_SUITE_P(
    Models, ReplicateSamplerDistribution,
    ::testing::Values(SamplerCase{SegregationModel::ce, ReplicateSampler::Method::genotype_table, "ce_table"},
                      SamplerCase{SegregationModel::ce, ReplicateSampler::Method::gametes, "ce_copies"},
                      SamplerCase{SegregationModel::cd, ReplicateSampler::Method::genotype_table, "cd_table"},
                      SamplerCase{SegregationModel::cd, ReplicateSampler::Method::gametes, "cd_gametes"}),
    [](const ::testing::TestParamInfo<SamplerCase>& info) { return info.param.name; });

TEST(ReplicateSampler, GenotypeTableUpToSixteenAlleles)
{
    EXPECT_TRUE(ReplicateSampler(SegregationModel::cd, std::vector<double>(16, 1.0 / 16), 0.2).uses_genotype_table());
    EXPECT_FALSE(ReplicateSampler(SegregationModel::cd, std::vector<double>(17, 1.0 / 17), 0.2).uses_genotype_table());
}

}  // namespace
