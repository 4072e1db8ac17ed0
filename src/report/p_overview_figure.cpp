/*
 * Draws one figure in which each locus has up to two points, its Ce and its Cd p-value, at a
 * height of -log10 p. A first pass over the tables finds the largest height, which fixes the y
 * range; a second pass places the marks through the same axes. Both passes ask the same test
 * whether a fit can be drawn, so no mark can lie above the scale.
 */
#include <algorithm>
#include <cmath>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/locus_strip.hpp"
#include "report/page_figures.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

// A P that underflowed to zero is drawn at the top of a scale this high.
constexpr double highest_shown = 300.0;

// Needs a p that has passed shown(): a not-a-number p fails the comparison and would come out at
// 300. The cap also catches tiny nonzero values, so 1e-305 gives 300, not 305.
double minus_log10(double p) { return p > 0.0 ? std::min(-std::log10(p), highest_shown) : highest_shown; }

bool shown(const ModelFit& fit) { return fit.tested && std::isfinite(fit.p_value); }

}  // namespace

void append_p_overview(std::string& out, const RunTables& tables)
{
    // Loci are numbered from 1, and entry 0 of the tables is never read here.
    const int n = tables.locus_count();
    // Starting at 2 keeps the cut line, at about 1.3, inside the area even when every p is large
    // or none can be shown.
    double top = 2.0;
    for (int locus = 1; locus <= n; ++locus)
        for (const ModelFit* fit : {&tables.fit.ce[static_cast<std::size_t>(locus)],
                                    &tables.fit.cd[static_cast<std::size_t>(locus)]})
            if (shown(*fit))
                top = std::max(top, minus_log10(fit->p_value));
    LocusStrip strip = locus_strip(n, 48.0, 10.0, 200.0);
    // A top of 7.3 gives a step of 1 and a range of 0 to 8. This has to be set before the frame
    // and the marks, which all take their heights from it.
    strip.axes.y = rounded_out(0.0, top, 5);
    const Axes& axes = strip.axes;

    Svg svg(out);
    open_strip_figure(out, svg, strip, tables.input.names, "p-overview", "overview", false, round_ticks(axes.y, 5),
                      "-log10 p", true);
    const double cut = axes.y_at(-std::log10(0.05));
    svg.element("line").attribute("class", "cut").attribute("x1", axes.area.left).attribute("y1", cut)
        .attribute("x2", axes.area.right()).attribute("y2", cut).end();
    for (int locus = 1; locus <= n; ++locus) {
        const auto k = static_cast<std::size_t>(locus);
        const double x = axes.x_at(locus);
        const std::string& name = tables.input.names[k];
        if (shown(tables.fit.ce[k])) {
            std::string title = name + ": p(Ce) ";
            append_p_value(title, tables.fit.ce[k].p_value);
            svg.element("circle").attribute("class", "ce").attribute("cx", x)
                .attribute("cy", axes.y_at(minus_log10(tables.fit.ce[k].p_value))).attribute("r", 2.5)
                .end_with_title(title);
        }
        // Drawn after the circle, so the square lies on top where both models give the same p.
        if (shown(tables.fit.cd[k])) {
            std::string title = name + ": p(Cd) ";
            append_p_value(title, tables.fit.cd[k].p_value);
            const double y = axes.y_at(minus_log10(tables.fit.cd[k].p_value));
            // Moved by half its side of 4, so that the square is centred on the point.
            svg.element("rect").attribute("class", "pt cd").attribute("x", x - 2).attribute("y", y - 2)
                .attribute("width", 4).attribute("height", 4).end_with_title(title);
        }
    }
    // The caption goes straight into the string the drawing writes to, so the drawing is closed
    // first.
    svg.close();
    out += "<figcaption><b>P of every locus</b>, <span class=\"key ce round\"></span>Ce <span class=\"key cd\"></span>Cd: the "
           "chi-square p of the tables for every locus on a scale of -log10 p (1 is p = 0.1, 2 is p = 0.01); "
           "the dashed line is p = 0.05. Hover over a point for its locus.</figcaption>";
    close_figure(out);
}
