// Genotype probabilities of the exact tests in double precision: complete
// distributions under both models, Cd at alpha 0 equal to Ce, the biallelic
// case against a direct computation over the five dosages, and values known
// by hand.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/segregation_probability.hpp"

namespace {

std::vector<double> skewed_frequencies(int alleles)
{
    // Weights 1/(k + 1), as rare alleles are in real data.
    std::vector<double> f;
    double total = 0.0;
    for (int k = 0; k < alleles; ++k)
        total += 1.0 / (k + 1);
    for (int k = 0; k < alleles; ++k)
        f.push_back(1.0 / (k + 1) / total);
    return f;
}

TEST(SegregationProbability, BothModelsAreDistributionsAndAgreeWithoutDoubleReduction)
{
    for (const int alleles : {1, 2, 3, 5, 8, 20}) {
        const std::vector<double> f = skewed_frequencies(alleles);
        for (const double alpha : {0.0, 0.05, 1.0 / 7.0, 1.0 / 6.0, 0.5, 1.0}) {
            SCOPED_TRACE("alleles " + std::to_string(alleles) + ", alpha " + std::to_string(alpha));
            const double m = doubled_gamete_share(alpha);
            double ce = 0.0, cd = 0.0;
            bool nonnegative = true, same_at_zero = true;
            for_each_unordered_genotype(alleles, [&](const UnorderedGenotype& g) {
                const double pe = ce_probability(g, f.data());
                const double pd = cd_probability(g, f.data(), m);
                ce += pe;
                cd += pd;
                nonnegative = nonnegative && pe >= 0.0 && pd >= 0.0;
                if (alpha == 0.0)
                    same_at_zero = same_at_zero && std::fabs(pe - pd) <= 1e-15;
            });
            EXPECT_NEAR(ce, 1.0, 1e-12);
            EXPECT_NEAR(cd, 1.0, 1e-12);
            EXPECT_TRUE(nonnegative);
            EXPECT_TRUE(same_at_zero);
        }
    }
}

TEST(SegregationProbability, BiallelicAgainstTheFiveDosages)
{
    // A gamete carries 0, 1 or 2 copies of B: two of one chromosome's
    // allele with chance m, else two independent copies. A genotype's
    // dosage is the sum of two independent gametes'.
    for (const double p : {0.5, 0.1, 0.73}) {
        for (const double alpha : {0.0, 0.1, 1.0 / 6.0, 1.0}) {
            SCOPED_TRACE("p " + std::to_string(p) + ", alpha " + std::to_string(alpha));
            const double q = 1.0 - p, m = doubled_gamete_share(alpha);
            const double gamete[3] = {m * q + (1 - m) * q * q, (1 - m) * 2 * p * q, m * p + (1 - m) * p * p};
            const double binomial[5] = {1, 4, 6, 4, 1};
            const std::vector<double> f = {q, p};  // allele 0 is A, allele 1 is B
            for (int dosage = 0; dosage <= 4; ++dosage) {
                double direct = 0.0;
                for (int first = std::max(0, dosage - 2); first <= std::min(2, dosage); ++first)
                    direct += gamete[first] * gamete[dosage - first];
                UnorderedGenotype g;
                for (int copy = 0; copy < 4; ++copy)
                    g.allele[static_cast<std::size_t>(copy)] = copy >= 4 - dosage ? 1 : 0;
                EXPECT_NEAR(cd_probability(g, f.data(), m), direct, 1e-15) << "dosage " << dosage;
                EXPECT_NEAR(ce_probability(g, f.data()), binomial[dosage] * std::pow(p, dosage) * std::pow(q, 4 - dosage),
                            1e-15)
                    << "dosage " << dosage;
            }
        }
    }
}

TEST(SegregationProbability, KnownValues)
{
    // At alpha 1/7 m = 0.2; with four alleles of 1/4 both gamete terms are
    // 0.1: Q = 1/16 + 0.2 * 3/16, P = 2 * 0.8 / 16.
    struct Case {
        UnorderedGenotype g;
        double cd;  // at alpha 1/7
        double ce;
    };
    const std::vector<double> f = {0.25, 0.25, 0.25, 0.25};
    const Case cases[] = {
        {{{0, 1, 2, 3}}, 0.06, 24.0 / 256}, {{{0, 0, 1, 2}}, 0.04, 12.0 / 256}, {{{0, 1, 1, 2}}, 0.04, 12.0 / 256},
        {{{0, 1, 2, 2}}, 0.04, 12.0 / 256}, {{{1, 1, 3, 3}}, 0.03, 6.0 / 256},  {{{0, 0, 0, 3}}, 0.02, 4.0 / 256},
        {{{0, 3, 3, 3}}, 0.02, 4.0 / 256},  {{{2, 2, 2, 2}}, 0.01, 1.0 / 256},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(cd_probability(c.g, f.data(), doubled_gamete_share(1.0 / 7.0)), c.cd, 1e-16);
        EXPECT_EQ(ce_probability(c.g, f.data()), c.ce);
    }
}

TEST(SegregationProbability, ChromatidModelDefinedForAlphaInZeroToOne)
{
    struct Case {
        double alpha;
        bool defined;
    };
    const Case cases[] = {{-0.01, false}, {0.0, true}, {1.0 / 7.0, true}, {1.0, true},
                          {1.001, false}, {-2.0, false}, {-3.0, false}, {NAN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(chromatid_model_defined(c.alpha), c.defined) << "alpha " << c.alpha;
}

}  // namespace
