// The geometry of the figures: round ticks, ranges rounded out to them, and
// values mapped onto the drawing.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "report/plot_axes.hpp"

namespace {

// In each row the step is the largest 1, 2 or 5 times a power of ten that is not above width /
// wanted, so wanted is a guide and not the number of ticks. For 1 to 230 with 8 wanted, 229 / 8 =
// 28.6 gives a step of 20 and eleven ticks.
TEST(PlotAxes, TicksAtRoundSteps)
{
    const struct {
        ValueRange range;
        int wanted;
        double step;
        int decimals;
        std::vector<double> values;
    } cases[] = {
        {{0.0, 1.0}, 5, 0.2, 1, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {{0.0, 1.0}, 2, 0.5, 1, {0.0, 0.5, 1.0}},
        {{-0.25, 0.1}, 6, 0.05, 2, {-0.25, -0.2, -0.15, -0.1, -0.05, 0.0, 0.05, 0.1}},
        {{1.0, 230.0}, 8, 20.0, 0, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220}},
        {{0.0, 1.0 / 6.0}, 6, 0.02, 2, {0.0, 0.02, 0.04, 0.06, 0.08, 0.1, 0.12, 0.14, 0.16}},
        {{-412.7, -398.2}, 5, 2.0, 0, {-412, -410, -408, -406, -404, -402, -400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.low) + " .. " + std::to_string(c.range.high));
        const Ticks ticks = round_ticks(c.range, c.wanted);
        EXPECT_DOUBLE_EQ(ticks.step, c.step);
        EXPECT_EQ(ticks.decimals, c.decimals);
        // The sizes must agree before the loop indexes both vectors; a mismatch ends the whole
        // test here, later rows included.
        ASSERT_EQ(ticks.values.size(), c.values.size());
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_NEAR(ticks.values[k], c.values[k], 1e-12) << k;
    }
    // A range of no width or of infinite width has no usable step, so the tick list is empty.
    EXPECT_TRUE(round_ticks({1.0, 1.0}, 5).values.empty());
    EXPECT_TRUE(round_ticks({0.0, std::numeric_limits<double>::infinity()}, 5).values.empty());
}

TEST(PlotAxes, RangesRoundedOutToWholeSteps)
{
    const struct {
        double low, high;
        int wanted;
        ValueRange rounded;
    } cases[] = {
        {-0.228, 0.1, 6, {-0.25, 0.1}},
        {0.0, 3.7, 5, {0.0, 4.0}},
        {-412.7, -398.2, 5, {-414.0, -398.0}},
        // No width: widened to show the value.
        {0.0, 0.0, 5, {-0.6, 0.6}},
        {2.0, 2.0, 5, {1.8, 2.2}},
    };
    for (const auto& c : cases) {
        const ValueRange r = rounded_out(c.low, c.high, c.wanted);
        EXPECT_NEAR(r.low, c.rounded.low, 1e-12) << c.low << " .. " << c.high;
        EXPECT_NEAR(r.high, c.rounded.high, 1e-12) << c.low << " .. " << c.high;
        // These two bounds have no tolerance: a high end a rounding error below 0.1 would pass the
        // check above, yet leave the largest value outside the axis.
        EXPECT_LE(r.low, c.low);
        EXPECT_GE(r.high, c.high);
    }
}

TEST(PlotAxes, ValuesMapOntoTheArea)
{
    // The area is left, top, width, height, so x = 0.25 lands at 50 + 0.25 * 200 = 100, and y = 0
    // at 10 + 100 - 0.5 * 100 = 60.
    const Axes axes{PlotArea{50.0, 10.0, 200.0, 100.0}, ValueRange{0.0, 1.0}, ValueRange{-0.5, 0.5}};
    EXPECT_DOUBLE_EQ(axes.x_at(0.0), 50.0);
    EXPECT_DOUBLE_EQ(axes.x_at(0.25), 100.0);
    EXPECT_DOUBLE_EQ(axes.x_at(1.0), 250.0);
    // y grows upwards from the bottom edge.
    EXPECT_DOUBLE_EQ(axes.y_at(-0.5), 110.0);
    EXPECT_DOUBLE_EQ(axes.y_at(0.0), 60.0);
    EXPECT_DOUBLE_EQ(axes.y_at(0.5), 10.0);
    // Mapping in page_marks.hpp reads these three attributes back in this same order of numbers,
    // so a change here must be matched there.
    EXPECT_EQ(axes_attributes(axes),
              "data-plot=\"50 10 200 100\" data-x=\"0 1\" data-y=\"-0.5 0.5\"");
}

}  // namespace
