// The goodness-of-fit step: class frequencies into counts, the chi-square
// of each model and its P category for 4 degrees of freedom.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "core/genotype_class.hpp"
#include "genotypes/goodness_of_fit.hpp"
#include "support/run_tables.hpp"

namespace {

const double negative_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);

// The critical values are held in single precision: 9.488, 11.143, 14.86
// and 18.467 lie just below their decimals (so the decimal itself is in the
// higher category), 13.277 just above (so 13.277 is still category 3).
TEST(GoodnessOfFit, PCategoryAgainstSinglePrecisionCriticalValues)
{
    const struct {
        double x;
        int category;
    } cases[] = {
        {0.0, 1},      {9.4879, 1},    {9.488, 2},     {11.1429, 2},   {11.143, 3},
        {13.277, 3},   {13.2771, 4},   {14.86, 5},     {18.4669, 5},   {18.467, 6},
        {1e9, 6},      {std::numeric_limits<double>::infinity(), 6},   {negative_nan, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(p_category(c.x), c.category);
    }
}

// Each row of each table is multiplied by its own locus's N into the fit's
// count tables; the frequency tables stay as they were.
TEST(GoodnessOfFit, CountsAreFrequenciesTimesTheLocusN)
{
    OwnedMatrix<float> stats(1, 2, 1, col::count, unset);
    stats[1][col::N] = 8;
    stats[2][col::N] = 16;
    const float frequencies[2][3][5] = {
        {{0.125f, 0.25f, 0.125f, 0.25f, 0.25f}, {0.125f, 0.125f, 0.25f, 0.25f, 0.25f}, {0, 0.25f, 0.25f, 0.25f, 0.25f}},
        {{0.25f, 0.25f, 0.25f, 0.125f, 0.125f}, {0.125f, 0.125f, 0.25f, 0.25f, 0.25f}, {0.5f, 0.125f, 0.125f, 0.125f, 0.125f}},
    };
    OwnedMatrix<float> observed(1, 2, 1, 5, unset), ce(1, 2, 1, 5, unset), cd(1, 2, 1, 5, unset);
    for (int i = 1; i <= 2; ++i)
        for (int k = 1; k <= genotype_class_count; ++k) {
            observed[i][k] = frequencies[i - 1][0][k - 1];
            ce[i][k] = frequencies[i - 1][1][k - 1];
            cd[i][k] = frequencies[i - 1][2][k - 1];
        }
    const FitTable fit = fit_genotype_classes(2, observed.m, ce.m, cd.m, stats.m);
    for (int i = 1; i <= 2; ++i)
        for (int k = 1; k <= genotype_class_count; ++k) {
            SCOPED_TRACE("locus " + std::to_string(i) + " class " + std::to_string(k));
            const float n = stats[i][col::N];
            EXPECT_EQ(fit.observed_counts[i][k], frequencies[i - 1][0][k - 1] * n);
            EXPECT_EQ(fit.ce_counts[i][k], frequencies[i - 1][1][k - 1] * n);
            EXPECT_EQ(fit.cd_counts[i][k], frequencies[i - 1][2][k - 1] * n);
            EXPECT_EQ(observed[i][k], frequencies[i - 1][0][k - 1]);
        }
    // Locus 1 under Ce: observed 1 2 1 2 2 against 1 1 2 2 2: 1/1 + 1/2 = 1.5.
    EXPECT_EQ(fit.ce[1].chi_square, 1.5);
    EXPECT_EQ(fit.ce[1].category, 1);
    EXPECT_FALSE(fit.ce[1].counts_ok);
    EXPECT_TRUE(fit.ce[1].tested);
    EXPECT_FALSE(fit.all_counts_ok);
}

// The loci are fitted over the threads, each on its own: every field of
// every locus, and the flag over all loci, are those of one thread, over
// loci of many kinds (sound counts, small ones, nobody typed, a class
// expected nowhere) in several chunks.
TEST(GoodnessOfFit, EveryThreadCountFitsTheSame)
{
    constexpr int loci = 7000;
    OwnedMatrix<float> stats(1, loci, 1, col::count, unset);
    OwnedMatrix<float> observed(1, loci, 1, 5, unset), ce(1, loci, 1, 5, unset), cd(1, loci, 1, 5, unset);
    for (int i = 1; i <= loci; ++i) {
        stats[i][col::N] = static_cast<float>(i % 97 == 0 ? 0 : 10 + i % 400);
        for (int k = 1; k <= genotype_class_count; ++k) {
            observed[i][k] = static_cast<float>((i * 7 + k * 3) % 11) / 30.0f;
            ce[i][k] = k == 1 && i % 5 == 0 ? 0.0f : static_cast<float>((i + k * 13) % 17 + 1) / 45.0f;
            cd[i][k] = static_cast<float>((i * 3 + k) % 19 + 1) / 50.0f;
        }
    }
    const FitTable one = fit_genotype_classes(loci, observed.m, ce.m, cd.m, stats.m, 1);
    const auto same = [](const ModelFit& a, const ModelFit& b) {
        return std::memcmp(&a.chi_square, &b.chi_square, sizeof(double)) == 0 && a.category == b.category &&
               a.counts_ok == b.counts_ok && a.tested == b.tested && a.df == b.df &&
               std::memcmp(&a.p_value, &b.p_value, sizeof(double)) == 0 &&
               std::memcmp(&a.min_expected, &b.min_expected, sizeof(float)) == 0;
    };
    for (const int threads : {2, 5}) {
        const FitTable many = fit_genotype_classes(loci, observed.m, ce.m, cd.m, stats.m, threads);
        EXPECT_EQ(many.all_counts_ok, one.all_counts_ok);
        for (int i = 1; i <= loci; ++i) {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_TRUE(same(many.ce[at], one.ce[at])) << threads << " threads, locus " << i << ", Ce";
            ASSERT_TRUE(same(many.cd[at], one.cd[at])) << threads << " threads, locus " << i << ", Cd";
        }
    }
}

}  // namespace
