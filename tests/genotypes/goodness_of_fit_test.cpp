// The goodness-of-fit step: class frequencies into counts, the chi-square
// of each model and its P category for 4 degrees of freedom.

#include <cmath>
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

}  // namespace
