/*
 * Draws the allele frequencies as one SVG strip with a stacked bar per locus. A single cursor
 * walks the allele table once while the loci go by, so the rows must be grouped by locus in
 * ascending order. Each locus's block of rows is then read twice, first for the group's title and
 * then for the segments, which pile up from zero on an axis of 0 to 1.
 */
#include <cmath>

#include "report/allele_label.hpp"
#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/locus_strip.hpp"
#include "report/page_figures.hpp"
#include "report/page_style.hpp"
#include "report/plot_axes.hpp"
#include "report/svg_writer.hpp"

namespace {

// Indexed by the running colour number, so it needs a name for every value below
// allele_colour_count; a shorter list would compile and leave null pointers.
constexpr const char* colour_classes[allele_colour_count] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};

// A letter is written inside a segment at least this high (drawing units).
constexpr double lettered_height = 10.0;

}  // namespace

void append_allele_figure(std::string& out, const RunTables& tables)
{
    const int n = tables.locus_count();
    LocusStrip strip = locus_strip(n, 48.0, 10.0, 200.0);
    strip.axes.y = ValueRange{0.0, 1.0};
    const Axes& axes = strip.axes;
    const double bar = strip.step * (strip.named ? 0.7 : 0.85);

    Svg svg(out);
    open_strip_figure(out, svg, strip, tables.input.names, "alleles", "alleles", true, round_ticks(axes.y, 5),
                      "allele frequency", false);
    // The allele rows of a locus are one block, loci in order.
    int row = 1;
    for (int locus = 1; locus <= n; ++locus) {
        // A locus without rows gets an empty block (first equals row), and the cursor stays put
        // for the next locus.
        const int first = row;
        while (row <= tables.allele_total && static_cast<int>(tables.allele_table[row][allele::locus]) == locus)
            ++row;
        std::string title = tables.input.names[static_cast<std::size_t>(locus)] + ":";
        // An allele of frequency zero is still listed in the title, though the stack below draws
        // no segment for it.
        for (int r = first; r < row; ++r) {
            if (allele_letter(tables, r) == '.')
                continue;
            title += ' ';
            title += allele_label(tables, r);
            title += ' ';
            append_fixed(title, tables.allele_table[r][allele::frequency], 3);
        }
        svg.open_group("stack", title);
        const double x = axes.x_at(locus) - bar / 2;
        double below = 0.0;  // the frequencies stacked so far
        int colour = 0;
        for (int r = first; r < row; ++r) {
            const double f = tables.allele_table[r][allele::frequency];
            if (allele_letter(tables, r) == '.' || !std::isfinite(f) || f <= 0.0)
                continue;
            // The y coordinate grows downwards, so the upper edge has the smaller value: with A at
            // 0.6 and B at 0.3, B's segment runs from y_at(0.9) down to y_at(0.6).
            const double top = axes.y_at(below + f);
            const double height = axes.y_at(below) - top;
            svg.element("rect").attribute("class", colour_classes[colour]).attribute("x", x)
                .attribute("y", top).attribute("width", bar).attribute("height", height).end();
            if (strip.named && height >= lettered_height)
                svg.element("text")
                    .attribute("class", dark_allele_colour(colour) ? "letter dark" : "letter")
                    .attribute("x", x + bar / 2).attribute("y", top + height / 2 + 3)
                    .end_with_text(std::string(1, allele_letter(tables, r)));
            // Only drawn segments get here, so a skipped row neither leaves a gap in the stack nor
            // uses up a colour.
            below += f;
            colour = (colour + 1) % allele_colour_count;
        }
        svg.close_group();
    }
    svg.close();
    out += "</div><figcaption><b>Allele frequencies</b> per locus, one stacked bar each, alleles in letter order from "
           "the bottom; the colours run through seven in turn at every locus";
    out += strip.named ? ", letters written where there is room." : ".";
    out += " Hover over a bar for its alleles and frequencies.</figcaption>";
    close_figure(out);
}
