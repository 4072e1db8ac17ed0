/*
 * Draws observed against expected heterozygosity as a scatter plot, with up to two marks per
 * locus, a circle for Ce and a square for Cd, both at the height of Ho. A first pass over the
 * finite values finds one range, which serves both axes, and a second pass places the marks.
 */
#include <algorithm>
#include <cmath>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/page_figures.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

// Equal width and height, together with the shared range, give a unit the same length on both
// axes, so Ho = He runs from corner to corner.
constexpr PlotArea area{52.0, 12.0, 340.0, 340.0};
constexpr double square_half = 3.0;

}  // namespace

void append_heterozygosity_figure(std::string& out, const RunTables& tables)
{
    const int n = tables.locus_count();
    // Heterozygosities lie in 0..1; an alpha far outside its range can take
    // He(Cd) beyond, and both axes then widen alike.
    double low = 0.0;
    double high = 1.0;
    for (int locus = 1; locus <= n; ++locus)
        for (const int column : {col::Ho, col::HeCe, col::HeCd}) {
            const double v = tables.locus_stats[locus][column];
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    // The exact comparison works because both limits keep their starting values unless a value
    // passes them. Then the axes are exactly 0 to 1; a He(Cd) of 1.08 would widen them and have
    // them rounded outwards.
    const ValueRange range = low == 0.0 && high == 1.0 ? ValueRange{0.0, 1.0} : rounded_out(low, high, 5);
    const Axes axes{area, range, range};
    const Ticks ticks = round_ticks(range, 5);

    open_figure(out, "heterozygosity", area.right() + 16);
    Svg svg(out);
    svg.open(area.right() + 16, area.bottom() + 40, "heterozygosity", axes_attributes(axes));
    draw_y_axis(svg, axes, ticks, "Ho, observed", true);
    draw_x_axis(svg, axes, ticks, "He, expected");
    svg.element("line").attribute("class", "diagonal").attribute("x1", axes.x_at(range.low))
        .attribute("y1", axes.y_at(range.low)).attribute("x2", axes.x_at(range.high))
        .attribute("y2", axes.y_at(range.high)).end();
    for (int locus = 1; locus <= n; ++locus) {
        const auto s = tables.locus_stats[locus];
        const double ho = s[col::Ho];
        // Without Ho neither mark has a height. Each He is tested separately below, so a locus may
        // show just one mark.
        if (!std::isfinite(ho))
            continue;
        const std::string& name = tables.input.names[static_cast<std::size_t>(locus)];
        std::string title = name + ": Ho ";
        append_fixed(title, ho, 3);
        const std::size_t common = title.size();
        if (const double he = s[col::HeCe]; std::isfinite(he)) {
            title += ", He(Ce) ";
            append_fixed(title, he, 3);
            svg.element("circle").attribute("class", "ce").attribute("cx", axes.x_at(he))
                .attribute("cy", axes.y_at(ho)).attribute("r", 3.5).end_with_title(title);
        }
        // Cuts the title back to the part both marks share: "L1: Ho 0.412, He(Ce) 0.500" becomes
        // "L1: Ho 0.412" again, ready for He(Cd).
        title.resize(common);
        if (const double he = s[col::HeCd]; std::isfinite(he)) {
            title += ", He(Cd) ";
            append_fixed(title, he, 3);
            // A rectangle is placed by its corner, so half its side is taken off to centre it on
            // the point. It comes after the circle and covers it where the two coincide.
            svg.element("rect").attribute("class", "pt cd").attribute("x", axes.x_at(he) - square_half)
                .attribute("y", axes.y_at(ho) - square_half).attribute("width", 2 * square_half)
                .attribute("height", 2 * square_half).end_with_title(title);
        }
    }
    svg.close();
    out += "<figcaption><b>Heterozygosity</b>: observed against expected, one point per locus and model: "
           "<span class=\"key ce round\"></span>He(Ce) <span class=\"key cd\"></span>He(Cd). Points below the "
           "dashed diagonal Ho = He have fewer heterozygotes than the model expects (F above 0). Hover over "
           "a point for its locus.</figcaption>";
    close_figure(out);
}
