/*
 * Draws two figures from one ExactSummary and appends them to an HTML string: the log-likelihood
 * curve over alpha with its interval, and a histogram of the loci's P values under Ce and Cd. Each
 * figure first scans its data for what can be plotted and returns before writing anything if there
 * is nothing. It then opens the figure, builds the SVG on the same string, closes the drawing and
 * adds the caption, so the order of these calls is the order of the markup.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/page_figures.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

constexpr PlotArea area{64.0, 12.0, 380.0, 220.0};

// x is in data units and is mapped to the drawing here; the caller has already checked that it is
// finite.
void vertical(Svg& svg, const Axes& axes, double x, const char* css)
{
    svg.element("line").attribute("class", css).attribute("x1", axes.x_at(x)).attribute("y1", axes.area.top)
        .attribute("x2", axes.x_at(x)).attribute("y2", axes.area.bottom()).end();
}

void horizontal(Svg& svg, const Axes& axes, double y, const char* css, const std::string& title = {})
{
    svg.element("line").attribute("class", css).attribute("x1", axes.area.left).attribute("y1", axes.y_at(y))
        .attribute("x2", axes.area.right()).attribute("y2", axes.y_at(y)).end_with_title(title);
}

// Goes over the points twice, once for the ranges and once for the curve. Both loops must skip the
// same points, or the curve could leave the axes.
void append_profile(std::string& out, const ExactSummary& exact)
{
    const AlphaProfile& profile = exact.profile;
    // The two vectors are read in pairs, so a longer one is cut to the length of the shorter.
    const std::size_t points = std::min(profile.alpha.size(), profile.log_likelihood.size());
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The reversed infinities let the first finite point set all four limits.
    double x_low = infinity, x_high = -infinity, y_low = infinity, y_high = -infinity;
    for (std::size_t k = 0; k < points; ++k) {
        if (!std::isfinite(profile.alpha[k]) || !std::isfinite(profile.log_likelihood[k]))
            continue;
        x_low = std::min(x_low, profile.alpha[k]);
        x_high = std::max(x_high, profile.alpha[k]);
        y_low = std::min(y_low, profile.log_likelihood[k]);
        y_high = std::max(y_high, profile.log_likelihood[k]);
    }
    // Two different finite alphas are needed for an x scale. With no finite point the test
    // compares -infinity with infinity and returns as well.
    if (!(x_high > x_low))
        return;
    // With a maximum of -100 and a drop of 1.92 the cut lies at -101.92. If either input is not
    // finite, both the range and the dashed line do without it.
    const double cut = exact.log_likelihood_at_estimate - exact.interval_drop;
    if (std::isfinite(cut)) {
        // The cut can lie below every point of the profile and the maximum above them, so both are
        // taken into the y range.
        y_low = std::min(y_low, cut);
        y_high = std::max(y_high, exact.log_likelihood_at_estimate);
    }
    const Axes axes{area, ValueRange{x_low, x_high}, rounded_out(y_low, y_high, 5)};

    open_figure(out, "alpha-profile", area.right() + 16);
    Svg svg(out);
    svg.open(area.right() + 16, area.bottom() + 40, "profile", axes_attributes(axes));
    // The shading is clipped to the plotted alphas: with a curve from 0 to 0.25, an interval of
    // 0.1 to 0.3 is shaded from 0.1 to 0.25. An interval wholly outside gets width 0, not a
    // negative one. SVG paints in document order, so drawing it first keeps it behind the axes and
    // the curve.
    if (std::isfinite(exact.alpha_lower) && std::isfinite(exact.alpha_upper)) {
        const double left = axes.x_at(std::max(exact.alpha_lower, x_low));
        const double right = axes.x_at(std::min(exact.alpha_upper, x_high));
        svg.element("rect").attribute("class", "interval").attribute("x", left).attribute("y", area.top)
            .attribute("width", std::max(right - left, 0.0)).attribute("height", area.height).end();
    }
    draw_y_axis(svg, axes, round_ticks(axes.y, 5), "pooled log-likelihood", true);
    draw_x_axis(svg, axes, round_ticks(axes.x, 6), "alpha");
    if (std::isfinite(cut))
        horizontal(svg, axes, cut, "cut", "95% limit: the maximum less half of 3.841");
    if (std::isfinite(exact.alpha))
        vertical(svg, axes, exact.alpha, "estimate");
    svg.element("polyline").attribute("class", "profile");
    // The points attribute is written by hand, pair by pair, so it has to come between element()
    // and end(), while the tag is still open.
    svg.raw() += " points=\"";
    for (std::size_t k = 0; k < points; ++k) {
        if (!std::isfinite(profile.alpha[k]) || !std::isfinite(profile.log_likelihood[k]))
            continue;
        append_coordinate(svg.raw(), axes.x_at(profile.alpha[k]));
        svg.raw() += ',';
        append_coordinate(svg.raw(), axes.y_at(profile.log_likelihood[k]));
        svg.raw() += ' ';
    }
    // Each pair leaves a space behind it; the last one is dropped before the quote closes.
    if (svg.raw().back() == ' ')
        svg.raw().pop_back();
    svg.raw() += '"';
    svg.end();
    svg.close();
    out += "<figcaption><b>Estimate of alpha</b>: the log-likelihood of alpha summed over loci, allele frequencies held at those "
           "observed; the estimate (solid line) ";
    append_fixed(out, exact.alpha, 4);
    out += " and its 95% likelihood-ratio interval (shaded) ";
    append_fixed(out, exact.alpha_lower, 4);
    out += " to ";
    append_fixed(out, exact.alpha_upper, 4);
    out += ", where the curve stays above the dashed line.</figcaption>";
    close_figure(out);
}

// Bin k holds k/bins <= p < (k+1)/bins; p = 1 falls in the last.
std::array<int, p_histogram_bins> binned(const std::vector<LocusExactSummary>& loci, double LocusExactSummary::*p,
                                         int& total)
{
    std::array<int, p_histogram_bins> counts{};
    total = 0;
    // Entry 0 is no locus; loci count from 1.
    for (std::size_t k = 1; k < loci.size(); ++k) {
        const double value = loci[k].*p;
        // A P value that is not finite has no bin, and casting it to int would be undefined. It is
        // left out of total too, so the uniform level rests on the counted loci alone.
        if (!std::isfinite(value))
            continue;
        // The caption's bins of 0.05 mean 20 bins: p = 0.07 gives 1.4 and so bin 1, while p = 1
        // gives 20, which the clamp brings back to 19.
        const int bin = std::clamp(static_cast<int>(value * p_histogram_bins), 0, p_histogram_bins - 1);
        ++counts[static_cast<std::size_t>(bin)];
        ++total;
    }
    return counts;
}

void append_histogram(std::string& out, const ExactSummary& exact)
{
    int total_ce = 0;
    int total_cd = 0;
    const auto ce = binned(exact.loci, &LocusExactSummary::p_ce, total_ce);
    const auto cd = binned(exact.loci, &LocusExactSummary::p_cd, total_cd);
    if (total_ce + total_cd == 0)
        return;
    int highest = 1;
    for (int k = 0; k < p_histogram_bins; ++k)
        highest = std::max({highest, ce[static_cast<std::size_t>(k)], cd[static_cast<std::size_t>(k)]});
    // The division is done in double because the level is rarely whole: 30 loci over 20 bins give
    // 1.5 per bin.
    const double uniform_ce = static_cast<double>(total_ce) / p_histogram_bins;
    const double uniform_cd = static_cast<double>(total_cd) / p_histogram_bins;
    const Axes axes{area, ValueRange{0.0, 1.0},
                    rounded_out(0.0, std::max({static_cast<double>(highest), uniform_ce, uniform_cd}), 5)};

    open_figure(out, "p-histogram", area.right() + 16);
    Svg svg(out);
    svg.open(area.right() + 16, area.bottom() + 40, "histogram", axes_attributes(axes));
    // For small counts five ticks can fall on fractions. The second request then asks for one tick
    // per unit, such as 3 for an axis from 0 to 3.
    Ticks y_ticks = round_ticks(axes.y, 5);
    // Counts are whole numbers.
    if (y_ticks.step < 1.0)
        y_ticks = round_ticks(axes.y, static_cast<int>(axes.y.high - axes.y.low));
    draw_y_axis(svg, axes, y_ticks, "loci", true);
    draw_x_axis(svg, axes, round_ticks(axes.x, 5), "Monte Carlo p");
    const double bin = 1.0 / p_histogram_bins;
    const double zero = axes.y_at(0.0);
    for (int k = 0; k < p_histogram_bins; ++k) {
        const double left = k * bin;
        // The two models share each bin, Ce in the left half and Cd in the right: for the bin from
        // 0.15 to 0.20, Ce covers 0.15 to 0.175 and Cd 0.175 to 0.20.
        for (const auto& [counts, css, model, offset] :
             {std::tuple{&ce, "ce", "Ce", 0.0}, std::tuple{&cd, "cd", "Cd", 0.5}}) {
            const int count = (*counts)[static_cast<std::size_t>(k)];
            std::string title = model + std::string(": ") + std::to_string(count) + " loci with ";
            append_fixed(title, left, 2);
            title += " <= p < ";
            append_fixed(title, left + bin, 2);
            const double x = axes.x_at(left + offset * bin);
            // SVG places a rectangle by its top edge with y growing downwards, so the bar starts
            // at the count and its height reaches down to zero.
            svg.element("rect").attribute("class", css).attribute("x", x).attribute("y", axes.y_at(count))
                .attribute("width", axes.x_at(left + (offset + 0.5) * bin) - x)
                .attribute("height", zero - axes.y_at(count)).end_with_title(title);
        }
    }
    // A model without any finite P value gets no line, which would otherwise lie on the axis at 0.
    if (total_ce > 0)
        horizontal(svg, axes, uniform_ce, "uniform ce", "Ce: loci per bin if every locus followed the model");
    if (total_cd > 0)
        horizontal(svg, axes, uniform_cd, "uniform cd", "Cd: loci per bin if every locus followed the model");
    svg.close();
    out += "<figcaption><b>Monte Carlo P values</b> of the exact genotype tests in bins of 0.05, "
           "<span class=\"key ce\"></span>under Ce and <span class=\"key cd\"></span>under Cd; the dashed lines "
           "are the counts per bin where every locus follows the model (P uniform). An excess at the left "
           "means loci off the model.</figcaption>";
    close_figure(out);
}

}  // namespace

void append_exact_figures(std::string& out, const ExactSummary& exact)
{
    append_profile(out, exact);
    append_histogram(out, exact);
}
