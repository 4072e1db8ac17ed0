// Replicates drawn with the allele counts held fixed: each keeps the data's
// copies, and over data drawn from the model's law given the counts, the
// replicates follow that law too (under Cd only the chain's weights make
// this so). The law is found by going through every arrangement of a small
// locus's copies.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "genotypes/conditional_replicates.hpp"
#include "support/simulated_genotypes.hpp"

namespace {

// The individuals of an arrangement, four copies each, as one key: their
// genotypes sorted within and among them ("AAAB ABBC ...").
std::string outcome_of(std::vector<std::string> individuals)
{
    for (std::string& g : individuals)
        std::sort(g.begin(), g.end());
    std::sort(individuals.begin(), individuals.end());
    std::string key;
    for (const std::string& g : individuals)
        key += g + " ";
    return key;
}

std::vector<std::string> individuals_of(const std::string& copies)
{
    std::vector<std::string> individuals;
    for (std::size_t k = 0; k < copies.size(); k += 4)
        individuals.push_back(copies.substr(k, 4));
    return individuals;
}

std::string outcome_of(const ReplicateCounts& replicate)
{
    std::vector<std::string> individuals;
    for (std::size_t g = 0; g < replicate.genotypes.size(); ++g) {
        std::string text;
        for (const std::uint8_t a : replicate.genotypes[g].allele)
            text += static_cast<char>('A' + a);
        individuals.insert(individuals.end(), static_cast<std::size_t>(replicate.counts[g]), text);
    }
    return outcome_of(individuals);
}

UnorderedGenotype genotype_of(const std::string& four)
{
    return sorted_genotype(static_cast<std::uint8_t>(four[0] - 'A'), static_cast<std::uint8_t>(four[1] - 'A'),
                           static_cast<std::uint8_t>(four[2] - 'A'), static_cast<std::uint8_t>(four[3] - 'A'));
}

// Every distinct arrangement of the copies with its weight under the model
// at the frequencies of the copies: the product over individuals of
// P(genotype) / (orderings of its copies), so that the law of the genotypes
// given the allele counts is the arrangements' weights summed by outcome.
struct Arrangements {
    std::vector<std::string> copies;
    std::vector<double> weights;
    std::map<std::string, double> law;
};

Arrangements arrangements(std::string copies, SegregationModel model, double m)
{
    std::sort(copies.begin(), copies.end());
    std::vector<double> f(static_cast<std::size_t>(copies.back() - 'A' + 1), 0.0);
    for (const char c : copies)
        f[static_cast<std::size_t>(c - 'A')] += 1.0 / static_cast<double>(copies.size());
    Arrangements result;
    double total = 0.0;
    do {
        double weight = 1.0;
        for (const std::string& g : individuals_of(copies)) {
            std::string sorted = g;
            std::sort(sorted.begin(), sorted.end());
            int orderings = 0;
            do
                ++orderings;
            while (std::next_permutation(sorted.begin(), sorted.end()));
            weight *= genotype_probability(model, genotype_of(g), f.data(), m) / orderings;
        }
        result.copies.push_back(copies);
        result.weights.push_back(weight);
        result.law[outcome_of(individuals_of(copies))] += weight;
        total += weight;
    } while (std::next_permutation(copies.begin(), copies.end()));
    for (auto& [outcome, p] : result.law)
        p /= total;
    for (double& w : result.weights)
        w /= total;
    return result;
}

// Within five standard deviations of a binomial count.
::testing::AssertionResult plausible_count(double count, double n, double p)
{
    const double sd = std::sqrt(n * p * (1 - p));
    if (std::fabs(count - n * p) <= 5.0 * sd + 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " where " << n * p << " +- " << sd << " was expected";
}

struct LawCase {
    SegregationModel model;
    double alpha;
    const char* name;
};

void PrintTo(const LawCase& c, std::ostream* out) { *out << c.name; }

class ConditionalLaw : public ::testing::TestWithParam<LawCase> {};

TEST_P(ConditionalLaw, ReplicatesOfDataFromTheLawFollowTheLaw)
{
    // Three individuals holding six A, four B and two C.
    const SegregationModel model = GetParam().model;
    const double m = doubled_gamete_share(GetParam().alpha);
    const Arrangements all = arrangements("AAAAAABBBBCC", model, m);
    std::vector<double> cumulative(all.weights.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < all.weights.size(); ++k)
        cumulative[k] = sum += all.weights[k];

    const int trials = 20000;
    std::map<std::string, double> met;
    ReplicateRandom pick(3);
    ReplicateCounts replicate;
    for (int trial = 0; trial < trials; ++trial) {
        // Data drawn from the law; its replicates, if the sampler keeps the
        // law, are drawn from it too.
        const double u = static_cast<double>(pick.next() >> 11) * 0x1.0p-53 * sum;
        const std::size_t at = static_cast<std::size_t>(
            std::min<std::ptrdiff_t>(std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin(),
                                     static_cast<std::ptrdiff_t>(cumulative.size()) - 1));
        const UnorderedGenotypeCounts data = count_unordered_genotypes(genotype_data(individuals_of(all.copies[at])), 1);
        ReplicateRandom random(1000 + static_cast<std::uint64_t>(trial));
        ConditionalReplicates replicates(data, model, m, random);
        // The second replicate: the first must leave nothing behind.
        replicates.draw(random, replicate);
        replicates.draw(random, replicate);
        ASSERT_EQ(replicate.allele_copies, (std::vector<int>{6, 4, 2}));
        met[outcome_of(replicate)] += 1;
    }
    for (const auto& [outcome, p] : all.law)
        EXPECT_TRUE(plausible_count(met[outcome], trials, p)) << outcome;
    EXPECT_EQ(met.size(), all.law.size());
}

INSTANTIATE_TEST_SUITE_P(Models, ConditionalLaw,
                         ::testing::Values(LawCase{SegregationModel::ce, 0.0, "Ce"},
                                           LawCase{SegregationModel::cd, 1.0 / 7.0, "CdAtOneSeventh"},
                                           LawCase{SegregationModel::cd, 0.5, "CdAtOneHalf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four alleles (the tables of weights and of replaced copies), ten (weights
// from a table, a replaced copy's genotype sorted again) and twenty
// (weights computed at each step).
class ConditionalReplicatesOf : public ::testing::TestWithParam<int> {};

TEST_P(ConditionalReplicatesOf, KeepTheCopiesOfEveryAlleleAndMoveThem)
{
    std::vector<double> f(static_cast<std::size_t>(GetParam()));
    for (std::size_t a = 0; a < f.size(); ++a)
        f[a] = (a + 1.0) / (f.size() * (f.size() + 1.0) / 2.0);
    const GenotypeData data = simulate_genotypes(SegregationModel::cd, 0.1, {f}, 60, 5);
    const UnorderedGenotypeCounts locus = count_unordered_genotypes(data, 1);
    std::vector<int> copies(locus.frequencies.size());
    for (std::size_t a = 0; a < copies.size(); ++a)
        copies[a] = static_cast<int>(std::lround(locus.frequencies[a] * 4 * locus.n_used));
    for (const SegregationModel model : {SegregationModel::ce, SegregationModel::cd}) {
        ReplicateRandom random(9);
        ConditionalReplicates replicates(locus, model, doubled_gamete_share(0.1), random);
        ReplicateCounts replicate;
        int unlike_the_data = 0;
        for (int k = 0; k < 50; ++k) {
            replicates.draw(random, replicate);
            EXPECT_EQ(replicate.allele_copies, copies);
            std::vector<int> per_allele(copies.size(), 0);
            int individuals = 0;
            for (std::size_t g = 0; g < replicate.genotypes.size(); ++g) {
                individuals += replicate.counts[g];
                for (const std::uint8_t a : replicate.genotypes[g].allele)
                    per_allele[a] += replicate.counts[g];
            }
            EXPECT_EQ(individuals, locus.n_used);
            EXPECT_EQ(per_allele, copies);
            unlike_the_data += replicate.counts != locus.counts;
        }
        EXPECT_GT(unlike_the_data, 45);
    }
}

INSTANTIATE_TEST_SUITE_P(Several, ConditionalReplicatesOf, ::testing::Values(4, 10, 20),
                         [](const auto& info) { return "Alleles" + std::to_string(info.param); });

TEST(UniformBelow, EveryValueAsOftenAsAnother)
{
    ReplicateRandom random(21);
    EXPECT_EQ(uniform_below(1, random), 0u);
    const int n = 7, draws = 70000;
    std::vector<double> met(n, 0.0);
    for (int k = 0; k < draws; ++k)
        ++met.at(uniform_below(n, random));
    for (int v = 0; v < n; ++v)
        EXPECT_TRUE(plausible_count(met[static_cast<std::size_t>(v)], draws, 1.0 / n)) << v;
    // Near 2^64 most words are refused; the results stay below n.
    const std::uint64_t huge = (std::uint64_t{1} << 63) + 12345;
    for (int k = 0; k < 1000; ++k)
        EXPECT_LT(uniform_below(huge, random), huge);
}

}  // namespace
