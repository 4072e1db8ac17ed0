/*
 * Lays out and opens figures with one position per locus. locus_strip fixes the geometry first,
 * and the other functions take their positions and sizes from it. open_strip_figure then opens the
 * figure and the drawing and adds both axes, leaving the drawing open for the caller's marks.
 */
#include "report/locus_strip.hpp"

#include <algorithm>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/svg_writer.hpp"

namespace {

// Named loci get between 24 and 48 units each, so that a few loci still
// make a figure of some width.
constexpr double least_named_step = 24.0;
constexpr double most_named_step = 48.0;
constexpr double least_named_width = 240.0;
constexpr double shared_width = 960.0;
constexpr std::size_t longest_label = 16;

}  // namespace

LocusStrip locus_strip(int locus_count, double left, double top, double height)
{
    LocusStrip strip;
    strip.locus_count = locus_count;
    // An empty section is laid out as if it had one locus, which avoids dividing by zero.
    const int n = std::max(locus_count, 1);
    strip.named = detailed(locus_count);
    // Three named loci would get 80 units each and are held to 48; 8 get 30, and from 10 on each
    // gets 24. Past the limit, 400 loci get 2.4 each.
    strip.step = strip.named ? std::clamp(least_named_width / n, least_named_step, most_named_step) : shared_width / n;
    strip.axes.area = PlotArea{left, top, strip.step * n, height};
    // Half a unit on either side centres each locus in its own step.
    strip.axes.x = ValueRange{0.5, n + 0.5};
    return strip;
}

double locus_axis_depth(const LocusStrip& strip, const LocusNames& names)
{
    if (!strip.named)
        return 36.0;
    // Names are written slanted at 55 degrees, about 5 units a character.
    std::size_t longest = 0;
    // Entry 0 is skipped, as names count from 1.
    for (std::size_t k = 1; k < names.size(); ++k)
        longest = std::max(longest, std::min(names[k].size(), longest_label));
    // A slanted character reaches down 5 * sin 55, about 4.1 units, so 4.2 leaves a little over;
    // 16 bytes need 83.2 units.
    return 16.0 + 4.2 * static_cast<double>(longest);
}

void draw_locus_axis(Svg& svg, const LocusStrip& strip, const LocusNames& names)
{
    const Axes& axes = strip.axes;
    const int n = strip.locus_count;
    if (!strip.named) {
        Ticks ticks = round_ticks(ValueRange{1.0, static_cast<double>(n)}, 8);
        // Loci are counted from 1, and only whole numbers name one.
        std::erase_if(ticks.values, [](double v) { return v < 1.0; });
        ticks.decimals = 0;
        draw_x_axis(svg, axes, ticks, "loci in file order");
        return;
    }
    draw_x_axis(svg, axes, Ticks{}, "");
    const double y = axes.area.bottom() + 8;
    // The second bound guards against a name list shorter than the locus count.
    for (int locus = 1; locus <= n && locus < static_cast<int>(names.size()); ++locus) {
        const double x = axes.x_at(locus) + 3;
        // The turn is about the label's own anchor; without a centre, SVG would rotate it about
        // the origin.
        std::string turn = "rotate(-55 ";
        append_coordinate(turn, x);
        turn += ' ';
        append_coordinate(turn, y);
        turn += ')';
        const std::string& name = names[static_cast<std::size_t>(locus)];
        svg.element("text").attribute("class", "name").attribute("x", x).attribute("y", y)
            .attribute("transform", turn);
        // Ends the start tag, so attributes must come before it. Text written through raw() has to
        // be escaped here.
        svg.raw() += '>';
        append_escaped(svg.raw(), short_name(name, longest_label));
        if (name.size() > longest_label) {
            svg.raw() += "<title>";
            append_escaped(svg.raw(), name);
            svg.raw() += "</title>";
        }
        svg.raw() += "</text>";
    }
}

std::string short_name(std::string_view name, std::size_t longest)
{
    if (name.size() <= longest)
        return std::string(name);
    // Leaves three bytes for the dots, so `longest` must be at least 3. If the cut falls on a
    // UTF-8 continuation byte (10xxxxxx), it moves back to that character's first byte and drops
    // the whole character.
    std::size_t cut = longest - 3;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(name.substr(0, cut)) + "...";
}

void open_strip_figure(std::string& out, Svg& svg, const LocusStrip& strip, const LocusNames& names,
                       std::string_view kind, std::string_view svg_class, bool scrolls, const Ticks& ticks,
                       std::string_view y_label, bool grid)
{
    const Axes& axes = strip.axes;
    const double width = axes.area.right() + 14;
    open_figure(out, kind, width);
    if (scrolls)
        out += "<div class=\"scroll\">";
    // The height includes the axis depth, so it must be worked out from the same names that are
    // drawn below.
    svg.open(width, axes.area.bottom() + locus_axis_depth(strip, names), svg_class, axes_attributes(axes));
    draw_y_axis(svg, axes, ticks, y_label, grid);
    draw_locus_axis(svg, strip, names);
}
