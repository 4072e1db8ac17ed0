// The figures of the exact tests, drawn from a summary made here: the
// profile of the pooled alpha with its estimate and interval, and the
// histogram of the exact tests' P values, each mark where its value puts it.

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/exact_summary.hpp"
#include "report/page_figures.hpp"
#include "report/page_marks.hpp"

namespace {

// In the P value tables below, this stands for a locus without a P value, which must be left out
// of both the bars and the uniform line.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A log-likelihood with its peak at 0.05, -100 there, falling 2000 per
// squared unit of alpha: the 95% interval is 0.05 -+ sqrt(1.92 / 2000).
ExactSummary parabola(int grid_points)
{
    ExactSummary exact;
    exact.alpha = 0.05;
    exact.log_likelihood_at_estimate = -100.0;
    // The curve falls by 2000 * d * d at a distance d from its peak, so setting that fall equal to
    // interval_drop and solving for d gives the half width.
    const double half_width = std::sqrt(exact.interval_drop / 2000.0);
    exact.alpha_lower = 0.05 - half_width;
    exact.alpha_upper = 0.05 + half_width;
    for (int k = 0; k < grid_points; ++k) {
        // The grid runs evenly from 0 to 1/6. With 33 points the step is 1/192, so the estimate
        // 0.05 falls between points 9 and 10 and its mark cannot simply be taken from a grid
        // point. A single point would divide 0 by 0 here, so a caller asking for one must put in
        // its own profile.
        const double a = k / 6.0 / (grid_points - 1);
        exact.profile.alpha.push_back(a);
        exact.profile.log_likelihood.push_back(-100.0 - 2000.0 * (a - 0.05) * (a - 0.05));
    }
    return exact;
}

// The figures are appended to an empty string, so an empty result means that nothing at all was
// drawn.
std::string drawn(const ExactSummary& exact)
{
    std::string out;
    append_exact_figures(out, exact);
    return out;
}

TEST(ExactFigures, ProfileOfAlphaWithEstimateAndInterval)
{
    const ExactSummary exact = parabola(33);
    const std::string figure = figure_text(drawn(exact), "alpha-profile");
    ASSERT_FALSE(figure.empty());
    // The scale is taken from the drawn figure itself, so the marks are checked against the axes a
    // reader sees and not against a fixed layout.
    const Mapping axes(marks(figure, "svg").at(0));
    EXPECT_EQ(axes.x_low, 0.0);
    EXPECT_NEAR(axes.x_high, 1.0 / 6.0, 1e-6);
    // The y axis holds the curve and the interval's limit.
    EXPECT_LE(axes.y_low, -100.0 - 2000.0 * (1.0 / 6.0 - 0.05) * (1.0 / 6.0 - 0.05));
    EXPECT_GE(axes.y_high, -100.0);

    std::istringstream points(marks(figure, "polyline").at(0).attributes.at("points"));
    std::string point;
    std::size_t k = 0;
    for (; points >> point; ++k) {
        // A surplus point stops the test here before it indexes past the profile; a missing one
        // shows in the count after the loop.
        ASSERT_LT(k, exact.profile.alpha.size());
        const double x = std::stod(point.substr(0, point.find(',')));
        const double y = std::stod(point.substr(point.find(',') + 1));
        EXPECT_NEAR(x, axes.x_at(exact.profile.alpha[k]), placed) << k;
        EXPECT_NEAR(y, axes.y_at(exact.profile.log_likelihood[k]), placed) << k;
    }
    EXPECT_EQ(k, exact.profile.alpha.size());

    std::vector<Mark> interval;
    for (const Mark& rect : marks(figure, "rect"))
        if (rect.has_class("interval"))
            interval.push_back(rect);
    ASSERT_EQ(interval.size(), 1u);
    EXPECT_NEAR(interval[0].number("x"), axes.x_at(exact.alpha_lower), placed);
    // The right edge is the sum of two drawn numbers, each with its own deviation, hence the
    // doubled tolerance.
    EXPECT_NEAR(interval[0].number("x") + interval[0].number("width"), axes.x_at(exact.alpha_upper), 2 * placed);
    bool estimate = false;
    bool cut = false;
    for (const Mark& line : marks(figure, "line")) {
        if (line.has_class("estimate")) {
            estimate = true;
            EXPECT_NEAR(line.number("x1"), axes.x_at(0.05), placed);
        }
        if (line.has_class("cut")) {
            cut = true;
            EXPECT_NEAR(line.number("y1"), axes.y_at(-100.0 - exact.interval_drop), placed);
        }
    }
    EXPECT_TRUE(estimate);
    EXPECT_TRUE(cut);
    EXPECT_NE(figure.find("0.0500"), std::string::npos) << "the estimate is not in the caption";
}

TEST(ExactFigures, HistogramOfBootstrapPAgainstUniform)
{
    ExactSummary exact;
    exact.loci.resize(11);  // entry 0 unused
    // The values probe the bin edges: 0.049999 stays in bin 0, 0.5 opens bin 10, and 1.0, where
    // 1.0 * 20 would give a bin 20 that does not exist, belongs in the last bin, 19.
    const double ce[] = {0.01, 0.02, 0.04, 0.049999, 0.06, 0.5, 0.51, 0.99, 1.0, nan};
    // 0.3 is the lower edge of bin 6. In doubles 0.3 * 20 gives 6, but 0.3 / 0.05 comes out just
    // below it and would truncate to bin 5.
    const double cd[] = {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.0, 0.999};
    for (std::size_t k = 1; k <= 10; ++k) {
        exact.loci[k].p_ce = ce[k - 1];
        exact.loci[k].p_cd = cd[k - 1];
    }
    const std::string page = drawn(exact);
    EXPECT_TRUE(figure_text(page, "alpha-profile").empty()) << "a profile without a profile";
    const std::string figure = figure_text(page, "p-histogram");
    ASSERT_FALSE(figure.empty());
    const Mapping axes(marks(figure, "svg").at(0));

    // These indices, like the 20 in the checks below, hold for 20 bins of width 0.05 and must
    // change along with p_histogram_bins.
    std::vector<int> expected_ce(p_histogram_bins), expected_cd(p_histogram_bins);
    expected_ce[0] = 4;
    expected_ce[1] = 1;
    expected_ce[10] = 2;
    expected_ce[19] = 2;
    expected_cd[6] = 8;
    expected_cd[0] = 1;
    expected_cd[19] = 1;
    std::vector<Mark> bars_ce, bars_cd;
    for (const Mark& rect : marks(figure, "rect"))
        (rect.has_class("ce") ? bars_ce : bars_cd).push_back(rect);
    // Every rect without the class ce was taken as a Cd bar, so these counts also show that the
    // figure has no other rect and that an empty bin still gets a bar, of height 0.
    ASSERT_EQ(bars_ce.size(), static_cast<std::size_t>(p_histogram_bins));
    ASSERT_EQ(bars_cd.size(), static_cast<std::size_t>(p_histogram_bins));
    for (int b = 0; b < p_histogram_bins; ++b) {
        const auto k = static_cast<std::size_t>(b);
        // SVG's y grows downwards, so a bar's height is the position of 0 less that of its count.
        EXPECT_NEAR(bars_ce[k].number("height"), axes.y_at(0) - axes.y_at(expected_ce[k]), 2 * placed) << b;
        EXPECT_NEAR(bars_cd[k].number("height"), axes.y_at(0) - axes.y_at(expected_cd[k]), 2 * placed) << b;
        EXPECT_NEAR(bars_ce[k].number("x"), axes.x_at(b / 20.0), placed) << b;
    }
    // Nine P values under Ce and ten under Cd spread evenly over 20 bins.
    std::vector<double> uniform;
    for (const Mark& line : marks(figure, "line"))
        if (line.has_class("uniform"))
            uniform.push_back(line.number("y1"));
    ASSERT_EQ(uniform.size(), 2u);
    // The Ce line comes first, at 9 / 20 = 0.45 because the NaN locus is not counted; Cd has all
    // ten loci, giving 0.5.
    EXPECT_NEAR(uniform[0], axes.y_at(9.0 / 20), placed);
    EXPECT_NEAR(uniform[1], axes.y_at(10.0 / 20), placed);
}

TEST(ExactFigures, NothingToDrawDrawsNothing)
{
    EXPECT_EQ(drawn(ExactSummary{}), "");
    ExactSummary one_point = parabola(1);
    // One point makes no curve, so even with an estimate and an interval set the profile figure is
    // left out.
    one_point.profile.alpha = {0.05};
    one_point.profile.log_likelihood = {-100.0};
    EXPECT_EQ(drawn(one_point), "");
    ExactSummary untested;
    untested.loci.resize(4);  // every P not a number
    EXPECT_EQ(drawn(untested), "");
}

}  // namespace
