/*
 * Draws small bar charts of genotype class frequencies, one panel per locus, setting the observed
 * values beside those expected under the two segregation models. The loci are chosen first: all of
 * them when there are few enough for detail, otherwise those with the smallest p. Each panel then
 * fits its y axis to its own values, draws the bars and ends with a caption of p values.
 * Everything is appended to one output string, so the order of the calls is the order on the page.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/genotype_class.hpp"
#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/locus_strip.hpp"
#include "report/page_figures.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

// Classes are numbered from 1, as in the frequency tables, so entry 0 is only a filler.
constexpr const char* class_names[] = {"", "ABCD", "AABC", "AABB", "AAAB", "AAAA"};

// One panel: five groups of three bars.
constexpr double panel_width = 240.0;
constexpr double panel_height = 136.0;
constexpr PlotArea panel_area{34.0, 8.0, 198.0, 100.0};
// The x axis gives each of the five classes 198 / 5 = 39.6 units; three bars take 33 of them,
// which leaves 6.6 between groups.
constexpr double bar_width = 11.0;

// Points into the run's tables without owning them, so it must not outlive them.
struct Series {
    const FloatMatrix* frequencies;
    const char* css_class;
    const char* name;
};

// The smaller P of the two models; loci without a test come last.
double smaller_p(const RunTables& tables, int locus)
{
    const auto k = static_cast<std::size_t>(locus);
    // Infinity stands for no usable p. A NaN must not get through here, because it would break the
    // ordering that the sort in loci_drawn relies on.
    double p = std::numeric_limits<double>::infinity();
    for (const ModelFit* fit : {&tables.fit.ce[k], &tables.fit.cd[k]})
        if (fit->tested && std::isfinite(fit->p_value))
            p = std::min(p, fit->p_value);
    return p;
}

// Returns locus numbers counted from 1, in the order the panels appear.
std::vector<int> loci_drawn(const RunTables& tables)
{
    const int n = tables.locus_count();
    std::vector<int> loci(static_cast<std::size_t>(n));
    std::iota(loci.begin(), loci.end(), 1);
    if (detailed(n))
        return loci;
    // The stable sort keeps equal p values in locus order: p of 0.2, 0.01, none and 0.01 for loci
    // 1 to 4 gives the order 2, 4, 1, 3.
    std::stable_sort(loci.begin(), loci.end(),
                     [&](int a, int b) { return smaller_p(tables, a) < smaller_p(tables, b); });
    loci.resize(static_cast<std::size_t>(std::min(n, extreme_locus_count)));
    return loci;
}

void append_model_p(std::string& out, const char* model, const ModelFit& fit)
{
    out += model;
    out += ' ';
    // An untested fit passes NaN instead of whatever its p_value holds, and gets no asterisk
    // either.
    append_p_value(out, fit.tested ? fit.p_value : std::numeric_limits<double>::quiet_NaN());
    if (fit.tested && !fit.counts_ok)
        out += '*';
}

void append_caption(std::string& out, const RunTables& tables, const ExactSummary* exact, int locus)
{
    const auto k = static_cast<std::size_t>(locus);
    out += "<figcaption><b>";
    append_escaped(out, tables.input.names[k]);
    out += "</b> N ";
    append_fixed(out, tables.locus_stats[locus][col::N], 0);
    out += "<br/>&chi;&sup2; p: ";
    append_model_p(out, "Ce", tables.fit.ce[k]);
    out += ", ";
    append_model_p(out, "Cd", tables.fit.cd[k]);
    // The Monte Carlo values are optional: they are left out when there is no summary or when it
    // does not reach this locus.
    if (exact != nullptr && k < exact->loci.size()) {
        out += "; Monte Carlo p: Ce ";
        append_p_value(out, exact->loci[k].p_ce);
        out += ", Cd ";
        append_p_value(out, exact->loci[k].p_cd);
    }
    out += "</figcaption>";
}

void append_panel(std::string& out, const RunTables& tables, const ExactSummary* exact, int locus)
{
    const Series series[] = {{&tables.observed_class_freq, "obs", "observed"},
                             {&tables.ce_class_freq, "ce", "expected Ce"},
                             {&tables.cd_class_freq, "cd", "expected Cd"}};
    // Frequencies lie in 0..1; an alpha far outside its range can push the
    // chromatid model's below 0 or above 1, and the axis then widens.
    double low = 0.0;
    // The limits start at 0 and 1 and only ever move outwards, so the exact comparisons below tell
    // reliably whether some value lay outside.
    double high = 1.0;
    for (const Series& s : series)
        for (int c = 1; c <= genotype_class_count; ++c) {
            const double v = (*s.frequencies)[locus][c];
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    // The half unit on either side of classes 1 to 5 keeps the outer groups of bars inside the
    // plot.
    Axes axes{panel_area, ValueRange{0.5, genotype_class_count + 0.5},
              low == 0.0 && high == 1.0 ? ValueRange{0.0, 1.0} : rounded_out(low, high, 4)};

    const std::string& name = tables.input.names[static_cast<std::size_t>(locus)];
    open_figure(out, "genotype-classes", panel_width, name);
    Svg svg(out);
    svg.open(panel_width, panel_height, "classes", axes_attributes(axes));
    draw_y_axis(svg, axes, round_ticks(axes.y, 2), "frequency", true);
    // No ticks are passed, because the loop below writes the class names under the groups itself.
    draw_x_axis(svg, axes, Ticks{}, "");
    const double zero = axes.y_at(0.0);
    // Where nobody is typed there are no frequencies to show, observed or
    // expected.
    const bool typed = tables.locus_stats[locus][col::N] > 0.0f;
    for (int c = 1; c <= genotype_class_count; ++c) {
        const double centre = axes.x_at(c);
        svg.element("text").attribute("class", "tick").attribute("x", centre)
            .attribute("y", panel_area.bottom() + 13).end_with_text(class_names[c]);
        for (int s = 0; s < 3; ++s) {
            const double v = (*series[s].frequencies)[locus][c];
            if (!typed || !std::isfinite(v))
                continue;
            // Bars start from the zero line, not the bottom of the plot. A negative value has its
            // y below that line, so the bar's top is then zero and it hangs downwards; the
            // absolute height serves both cases.
            const double top = std::min(axes.y_at(v), zero);
            std::string title = std::string(class_names[c]) + " " + series[s].name + " ";
            append_fixed(title, v, 3);
            // The offsets for s = 0, 1, 2 are -16.5, -5.5 and 5.5, so the three bars touch and are
            // centred on the class.
            svg.element("rect").attribute("class", series[s].css_class)
                .attribute("x", centre + (s - 1.5) * bar_width).attribute("y", top)
                .attribute("width", bar_width).attribute("height", std::fabs(axes.y_at(v) - zero))
                .end_with_title(title);
        }
    }
    // The axes and class names are already drawn by now, so an empty panel keeps the same frame as
    // the others.
    if (!typed)
        svg.element("text").attribute("class", "label").attribute("x", panel_area.left + panel_area.width / 2)
            .attribute("y", panel_area.top + panel_area.height / 2).end_with_text("nobody typed");
    svg.close();
    append_caption(out, tables, exact, locus);
    close_figure(out);
}

}  // namespace

void append_class_panels(std::string& out, const RunTables& tables, const ExactSummary* exact)
{
    const int n = tables.locus_count();
    out += "<p class=\"note\"><span class=\"key obs\"></span>observed <span class=\"key ce\"></span>expected "
           "under chromosome segregation (Ce) <span class=\"key cd\"></span>expected under chromatid segregation "
           "(Cd). p: the chi-square of the tables over the classes expected above zero; * some class is "
           "expected fewer than 5 times.";
    if (!detailed(n)) {
        out += " With ";
        out += std::to_string(n);
        out += " loci, the panels show the ";
        // Must stay the same minimum as in loci_drawn, or the sentence would give a different
        // number from the panels shown.
        out += std::to_string(std::min(n, extreme_locus_count));
        out += " with the smallest p under either model, smallest first; the overview above shows every "
               "locus, and the table below lists them all.";
    }
    out += "</p><div class=\"panels\">";
    for (const int locus : loci_drawn(tables))
        append_panel(out, tables, exact, locus);
    out += "</div>";
}
