// G2 and its bootstrap P value at one locus: the statistic itself, the
// biallelic case against the five dosages, the stopping rule, the cases
// without a value and fixed-seed values that must not drift.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/bootstrap_test.hpp"
#include "genotypes/g_squared.hpp"
#include "support/simulated_genotypes.hpp"

namespace {

UnorderedGenotypeCounts locus_of(const std::vector<std::string>& individuals, int locus = 1)
{
    return count_unordered_genotypes(genotype_data(individuals), locus);
}

// n copies of one individual's string.
std::vector<std::string> repeated(std::vector<std::pair<int, std::string>> groups)
{
    std::vector<std::string> individuals;
    for (const auto& [n, genotype] : groups)
        individuals.insert(individuals.end(), static_cast<std::size_t>(n), genotype);
    return individuals;
}

TEST(GSquared, SumsOverTheGenotypesMet)
{
    const int counts[] = {10, 20, 0};
    const double p[] = {0.5, 0.25, 0.25};
    EXPECT_DOUBLE_EQ(g_squared(counts, p, 3), 2 * (10 * std::log(10 / 15.0) + 20 * std::log(20 / 7.5)));
    const double forbidden[] = {0.5, 0.0, 0.5};
    EXPECT_TRUE(std::isinf(g_squared(counts, forbidden, 3)));
    const double unmet_forbidden[] = {0.5, 0.5, 0.0};
    EXPECT_TRUE(std::isfinite(g_squared(counts, unmet_forbidden, 3)));
}

TEST(GSquared, BiallelicAgainstTheFiveDosages)
{
    // Dosages 0 to 4 of B among 107 individuals.
    const int dosage_counts[5] = {31, 40, 20, 11, 5};
    const char* spelled[5] = {"AAAA", "AAAB", "AABB", "ABBB", "BBBB"};
    std::vector<std::pair<int, std::string>> groups;
    double b_copies = 0.0;
    for (int d = 0; d < 5; ++d) {
        groups.emplace_back(dosage_counts[d], spelled[d]);
        b_copies += d * dosage_counts[d];
    }
    const UnorderedGenotypeCounts data = locus_of(repeated(groups));
    const double n = 107, p = b_copies / (4 * n), q = 1 - p;
    for (const double alpha : {0.0, 0.1, 0.5}) {
        const double m = doubled_gamete_share(alpha);
        const double gamete[3] = {m * q + (1 - m) * q * q, (1 - m) * 2 * p * q, m * p + (1 - m) * p * p};
        const double binomial[5] = {1, 4, 6, 4, 1};
        double ce = 0.0, cd = 0.0;
        for (int d = 0; d < 5; ++d) {
            double pd = 0.0;
            for (int first = std::max(0, d - 2); first <= std::min(2, d); ++first)
                pd += gamete[first] * gamete[d - first];
            const double pe = binomial[d] * std::pow(p, d) * std::pow(q, 4 - d);
            ce += 2 * dosage_counts[d] * std::log(dosage_counts[d] / (n * pe));
            cd += 2 * dosage_counts[d] * std::log(dosage_counts[d] / (n * pd));
        }
        EXPECT_NEAR(model_g_squared(SegregationModel::ce, data.genotypes, data.counts, data.frequencies.data(), m), ce,
                    1e-10);
        EXPECT_NEAR(model_g_squared(SegregationModel::cd, data.genotypes, data.counts, data.frequencies.data(), m), cd,
                    1e-10)
            << "alpha " << alpha;
    }
}

TEST(BootstrapTest, ValuesThatDoNotExistAndDegenerateLoci)
{
    const BootstrapSettings settings{200, 1};
    const UnorderedGenotypeCounts nobody = locus_of({"A..A", "...."});
    for (const SegregationModel model : {SegregationModel::ce, SegregationModel::cd}) {
        const ModelTest t = bootstrap_test(nobody, model, 0.1, settings, 1);
        EXPECT_TRUE(std::isnan(t.g_squared) && std::isnan(t.p));
        EXPECT_EQ(t.replicates, 0);
    }
    const UnorderedGenotypeCounts two_alleles = locus_of({"AABB", "ABBB", "AAAA", "ABBB"});
    for (const double alpha : {-0.01, 1.5, -3.0}) {
        const ModelTest cd = bootstrap_test(two_alleles, SegregationModel::cd, alpha, settings, 1);
        EXPECT_TRUE(std::isnan(cd.g_squared) && std::isnan(cd.p)) << "alpha " << alpha;
        EXPECT_EQ(cd.replicates, 0);
        EXPECT_FALSE(std::isnan(bootstrap_test(two_alleles, SegregationModel::ce, alpha, settings, 1).p));
    }
    // One allele: every replicate is the data, G2 = 0 throughout, and the
    // test stops at the 20th replicate with P = 1.
    const UnorderedGenotypeCounts one_allele = locus_of({"CCCC", "CCCC", "CC.C"});
    for (const SegregationModel model : {SegregationModel::ce, SegregationModel::cd}) {
        const ModelTest t = bootstrap_test(one_allele, model, 0.1, settings, 1);
        EXPECT_EQ(t.g_squared, 0.0);
        EXPECT_EQ(t.p, 1.0);
        EXPECT_EQ(t.replicates, bootstrap_stop_count);
    }
}

TEST(BootstrapTest, StopsAfterTwentyExtremeReplicatesOrAfterB)
{
    const BootstrapSettings settings{300, 1};
    // Far from Ce: only homozygotes. No replicate reaches the data.
    const UnorderedGenotypeCounts homozygotes = locus_of(repeated({{40, "AAAA"}, {40, "BBBB"}}));
    const ModelTest far = bootstrap_test(homozygotes, SegregationModel::ce, 0.0, settings, 1);
    EXPECT_GT(far.g_squared, 100.0);
    EXPECT_EQ(far.replicates, 300);
    EXPECT_DOUBLE_EQ(far.p, 1.0 / 301.0);
    // At alpha 1 only AAAA, AABB and BBBB exist under Cd: a heterozygote
    // AAAB met makes G2 infinite, and no replicate can be as extreme.
    const UnorderedGenotypeCounts forbidden = locus_of(repeated({{20, "AAAA"}, {20, "AABB"}, {1, "AAAB"}}));
    const ModelTest infinite = bootstrap_test(forbidden, SegregationModel::cd, 1.0, settings, 1);
    EXPECT_TRUE(std::isinf(infinite.g_squared));
    EXPECT_DOUBLE_EQ(infinite.p, 1.0 / 301.0);
    // Close to Ce: stopped early, P = 20 / replicates drawn.
    const UnorderedGenotypeCounts close = locus_of(repeated({{6, "AAAA"}, {25, "AAAB"}, {38, "AABB"}, {25, "ABBB"}, {6, "BBBB"}}));
    const ModelTest early = bootstrap_test(close, SegregationModel::ce, 0.0, settings, 1);
    EXPECT_LT(early.replicates, 300);
    EXPECT_DOUBLE_EQ(early.p, 20.0 / early.replicates);
}

TEST(BootstrapTest, FixedSeedValuesAndStreamsOfTheirOwn)
{
    // Users quote these P values: the stream of a locus must not change
    // from one version to the next. Each (seed, locus, model) has its own.
    const GenotypeData data = simulate_genotypes(SegregationModel::cd, 0.1, {{0.5, 0.3, 0.2}}, 60, 3);
    const UnorderedGenotypeCounts locus = count_unordered_genotypes(data, 1);
    struct Case {
        Resampling resampling;
        SegregationModel model;
        int locus_number;
        std::uint64_t seed;
        double g_squared;
        int replicates;
    };
    const Case cases[] = {
        {Resampling::parametric, SegregationModel::ce, 1, 1, 12.419800996795562, 49},
        {Resampling::parametric, SegregationModel::cd, 1, 1, 13.579913008805608, 46},
        {Resampling::parametric, SegregationModel::ce, 2, 1, 12.419800996795562, 50},
        {Resampling::parametric, SegregationModel::ce, 1, 2, 12.419800996795562, 59},
        {Resampling::conditional, SegregationModel::ce, 1, 1, 12.419800996795562, 47},
        {Resampling::conditional, SegregationModel::cd, 1, 1, 13.579913008805608, 41},
        {Resampling::conditional, SegregationModel::ce, 2, 1, 12.419800996795562, 39},
        {Resampling::conditional, SegregationModel::ce, 1, 2, 12.419800996795562, 64},
    };
    for (const Case& c : cases) {
        const ModelTest t =
            bootstrap_test(locus, c.model, 1.0 / 7.0, BootstrapSettings{10000, c.seed, c.resampling}, c.locus_number);
        EXPECT_NEAR(t.g_squared, c.g_squared, 1e-9);
        EXPECT_EQ(t.replicates, c.replicates) << "locus " << c.locus_number << ", seed " << c.seed;
        EXPECT_EQ(t.p, 20.0 / c.replicates);
    }
}

}  // namespace
