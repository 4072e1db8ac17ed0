// The chi-square upper tail for 1 to 4 degrees of freedom, at the critical
// values every table of the distribution prints.

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "genotypes/chi_square_tail.hpp"

namespace {

TEST(ChiSquareUpperTail, CriticalValuesGiveTheirLevels)
{
    const double levels[] = {0.05, 0.025, 0.01, 0.005, 0.001};
    const double critical[4][5] = {
        {3.841, 5.024, 6.635, 7.879, 10.828},
        {5.991, 7.378, 9.210, 10.597, 13.816},
        {7.815, 9.348, 11.345, 12.838, 16.266},
        {9.488, 11.143, 13.277, 14.860, 18.467},
    };
    for (int df = 1; df <= 4; ++df)
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("df " + std::to_string(df) + " at " + std::to_string(critical[df - 1][k]));
            EXPECT_NEAR(chi_square_upper_tail(critical[df - 1][k], df), levels[k], 5e-5);
        }
}

TEST(ChiSquareUpperTail, EndsAndUndefinedCases)
{
    for (int df = 1; df <= 4; ++df) {
        EXPECT_EQ(chi_square_upper_tail(0.0, df), 1.0);
        EXPECT_EQ(chi_square_upper_tail(INFINITY, df), 0.0);
        EXPECT_TRUE(std::isnan(chi_square_upper_tail(NAN, df)));
    }
    EXPECT_TRUE(std::isnan(chi_square_upper_tail(1.0, 0)));
    EXPECT_TRUE(std::isnan(chi_square_upper_tail(1.0, 5)));
    // df 2 is the exponential: P = exp(-x/2) exactly.
    EXPECT_DOUBLE_EQ(chi_square_upper_tail(3.0, 2), std::exp(-1.5));
}

}  // namespace
