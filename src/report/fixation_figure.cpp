/*
 * Draws the fixation index of every locus as a pair of bars, F(Ce) and F(Cd), rising or hanging
 * from a zero line. A first pass over the loci sets the y range, which must be in the strip before
 * the figure is opened, and a second pass draws the bars. When the strip has no room for locus
 * names, two lists of the most extreme loci follow the caption. All of them read F through one
 * helper, whose NaN means that there is nothing to show.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/locus_strip.hpp"
#include "report/page_figures.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

constexpr int extremes_listed = 10;

// F means nothing where He is zero (a locus with one allele): no bar there.
double fixation(const RunTables& tables, int locus, int f_column)
{
    // Relies on the column just before each F column holding He of the same model; moving columns
    // in the table would break this test.
    const auto s = tables.locus_stats[locus];
    return s[f_column - 1] == 0.0f ? std::numeric_limits<double>::quiet_NaN() : s[f_column];
}

// The loci of largest |F| under one model, largest first, for a section too
// large for every locus to be named.
void append_extremes(std::string& out, const RunTables& tables, int f_column, const char* model)
{
    std::vector<int> loci;
    // NaN has to be removed before sorting, since it compares false with everything and would
    // break the ordering that partial_sort requires.
    for (int locus = 1; locus <= tables.locus_count(); ++locus)
        if (std::isfinite(fixation(tables, locus, f_column)))
            loci.push_back(locus);
    const auto shown = std::min<std::size_t>(loci.size(), extremes_listed);
    // Only the first ten places are put in order. Equal sizes, such as 0.4 and -0.4, go by locus
    // number, so the list is the same on every run.
    std::partial_sort(loci.begin(), loci.begin() + static_cast<std::ptrdiff_t>(shown), loci.end(),
                      [&](int a, int b) {
                          const double fa = std::fabs(fixation(tables, a, f_column));
                          const double fb = std::fabs(fixation(tables, b, f_column));
                          return fa > fb || (fa == fb && a < b);
                      });
    out += "<p class=\"note\">Largest |F(";
    out += model;
    out += ")|:</p><ol class=\"extremes\" data-model=\"";
    out += model;
    out += "\">";
    for (std::size_t k = 0; k < shown; ++k) {
        out += "<li>";
        append_escaped(out, tables.input.names[static_cast<std::size_t>(loci[k])]);
        out += ' ';
        // The value is printed with its sign, though the order ignores it.
        append_fixed(out, fixation(tables, loci[k], f_column), 3);
        out += "</li>";
    }
    out += "</ol>";
}

}  // namespace

void append_fixation_figure(std::string& out, const RunTables& tables)
{
    const int n = tables.locus_count();
    // Starting from -0.1 to 0.1 keeps zero on the axis and stops tiny values from filling the
    // whole height.
    double low = -0.1;
    double high = 0.1;
    for (int locus = 1; locus <= n; ++locus)
        for (const int column : {col::FCe, col::FCd})
            if (const double f = fixation(tables, locus, column); std::isfinite(f)) {
                low = std::min(low, f);
                high = std::max(high, f);
            }
    LocusStrip strip = locus_strip(n, 48.0, 10.0, 180.0);
    strip.axes.y = rounded_out(low, high, 6);
    const Axes& axes = strip.axes;
    // A bar's width is a share of the space per locus: with a step of 20 and names shown it is
    // 7.2, so the pair takes 14.4 and leaves 5.6 as a gap.
    const double bar = strip.step * (strip.named ? 0.36 : 0.42);

    Svg svg(out);
    open_strip_figure(out, svg, strip, tables.input.names, "fixation", "fixation", true, round_ticks(axes.y, 6), "F",
                      true);
    const double zero = axes.y_at(0.0);
    svg.element("line").attribute("class", "zero").attribute("x1", axes.area.left).attribute("y1", zero)
        .attribute("x2", axes.area.right()).attribute("y2", zero).end();
    for (int locus = 1; locus <= n; ++locus) {
        const std::string& name = tables.input.names[static_cast<std::size_t>(locus)];
        const double centre = axes.x_at(locus);
        // The offset counts in bar widths: Ce ends at the locus's centre and Cd starts there.
        for (const auto& [column, css, model, offset] :
             {std::tuple{col::FCe, "ce", "F(Ce)", -1.0}, std::tuple{col::FCd, "cd", "F(Cd)", 0.0}}) {
            const double f = fixation(tables, locus, column);
            if (!std::isfinite(f))
                continue;
            std::string title = name + " " + model + " ";
            append_fixed(title, f, 3);
            // For a negative F the top edge is the zero line and the bar hangs below it. The
            // absolute difference keeps the height from going negative.
            svg.element("rect").attribute("class", css).attribute("x", centre + offset * bar)
                .attribute("y", std::min(axes.y_at(f), zero)).attribute("width", bar)
                .attribute("height", std::fabs(axes.y_at(f) - zero)).end_with_title(title);
        }
    }
    svg.close();
    out += "</div><figcaption><b>Fixation index</b> per locus, <span class=\"key ce\"></span>F(Ce) and "
           "<span class=\"key cd\"></span>F(Cd): above zero fewer heterozygotes than expected, below zero "
           "more. A locus with one allele has no F and no bar.";
    if (!strip.named)
        out += " Hover over a bar for its locus.";
    out += "</figcaption>";
    if (!strip.named) {
        append_extremes(out, tables, col::FCe, "Ce");
        append_extremes(out, tables, col::FCd, "Cd");
    }
    close_figure(out);
}
