// Table cells: the shortest text that reads back to the same value of its
// own type, and NA for what is undefined.

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "report/table_cells.hpp"

namespace {

// T is deduced from the argument, so a float reaches append_cell as a float; widened to double
// first, it would need more digits to read back.
template <typename T>
std::string cell(T value)
{
    std::string line;
    append_cell(line, value);
    return line;
}

TEST(TableCells, ShortestFormOfItsOwnType)
{
    EXPECT_EQ(cell(0.1f), "0.1");
    EXPECT_EQ(cell(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(cell(0.409090906f), "0.4090909");
    EXPECT_EQ(cell(24.0f), "24");
    EXPECT_EQ(cell(2.5033887e-06f), "2.5033887e-06");
    EXPECT_EQ(cell(-0.0f), "-0");
    EXPECT_EQ(cell(0.1), "0.1");
    EXPECT_EQ(cell(1.0 / 3.0), "0.3333333333333333");
    // The double nearest to 0.1f is not the double 0.1, so the same number takes 17 significant
    // digits here.
    EXPECT_EQ(cell(static_cast<double>(0.1f)), "0.10000000149011612");
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; a detour through float
    // would write 16777216.
    EXPECT_EQ(cell(std::int64_t{16777217}), "16777217");
    EXPECT_EQ(cell(4), "4");
    for (const float value : {0.66666627f, 1e-30f, 3.4e38f, -0.967f})
        EXPECT_EQ(std::strtof(cell(value).c_str(), nullptr), value) << cell(value);
}

TEST(TableCells, UndefinedValuesAreNA)
{
    EXPECT_EQ(cell(std::numeric_limits<float>::quiet_NaN()), "NA");
    // The sign of a not-a-number value must not show in the cell, unlike the sign of zero, which
    // is kept as -0.
    EXPECT_EQ(cell(-std::numeric_limits<float>::quiet_NaN()), "NA");
    EXPECT_EQ(cell(std::numeric_limits<float>::infinity()), "NA");
    EXPECT_EQ(cell(-std::numeric_limits<double>::infinity()), "NA");
    EXPECT_EQ(cell(std::numeric_limits<double>::quiet_NaN()), "NA");
}

}  // namespace
