/*
 * Turns value ranges into round ticks and drawing coordinates, and draws the axes from them. One
 * step rule serves both the widening of a range and the choice of its ticks. A caller widens the
 * data's range, stores it in an Axes, asks for ticks over it and passes both to the drawing
 * functions, which place everything through the same linear mapping as the marks.
 */
#include "report/plot_axes.hpp"

#include <algorithm>
#include <cmath>

#include "report/html_text.hpp"
#include "report/svg_writer.hpp"
#include "report/table_cells.hpp"

namespace {

// Needs a span above zero, since it takes the logarithm. A span of 2 with 5 wanted gives 0.4,
// which is 4 times 0.1; 4 lies between 3 and 7, so the step is 5 times 0.1, or 0.5.
double round_step(double span, int wanted)
{
    const double raw = span / std::max(wanted, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double scaled = raw / magnitude;
    const double factor = scaled < 1.5 ? 1.0 : scaled < 3.0 ? 2.0 : scaled < 7.0 ? 5.0 : 10.0;
    return factor * magnitude;
}

// False also for a range of no width or with its ends reversed, which would give the step rule
// nothing to work on.
bool usable(ValueRange range)
{
    return std::isfinite(range.low) && std::isfinite(range.high) && range.high > range.low;
}

std::string tick_label(double value, int decimals)
{
    std::string text;
    append_fixed(text, value, decimals);
    return text;
}

}  // namespace

Ticks round_ticks(ValueRange range, int wanted)
{
    Ticks ticks;
    // Leaves the list of values empty, so the axis is drawn as a bare line.
    if (!usable(range))
        return ticks;
    ticks.step = round_step(range.high - range.low, wanted);
    // A step of 0.5 needs one decimal and a step of 20 none. The small addition keeps a power of
    // ten such as 0.001, whose logarithm may fall just under -3, from getting a decimal too many.
    ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step) + 1e-9)));
    // Whole multiples of the step, each computed afresh so that no error
    // piles up along the axis.
    const double slack = ticks.step * 1e-9;
    // The slack keeps a tick at an end of the range that rounding has put a hair off its multiple.
    // The ends need not be ticks: 0 to 16 with 5 wanted has a step of 5 and stops at 15.
    const double first = std::ceil((range.low - slack) / ticks.step);
    const double last = std::floor((range.high + slack) / ticks.step);
    for (double k = first; k <= last; k += 1.0) {
        const double value = k * ticks.step;
        // Also turns a negative zero into plain zero, so that no label reads "-0".
        ticks.values.push_back(std::fabs(value) < slack ? 0.0 : value);
    }
    return ticks;
}

ValueRange rounded_out(double low, double high, int wanted)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        return {0.0, 1.0};
    if (high <= low) {
        // A single value of 2 is widened to 1.8 to 2.2, and a single 0 to -0.5 to 0.5.
        const double half = low == 0.0 ? 0.5 : std::fabs(low) * 0.1;
        low -= half;
        high += half;
    }
    const double step = round_step(high - low, wanted);
    const double slack = step * 1e-9;
    // Without the slack, an end already on a multiple but off by a rounding error would move out
    // by a whole step.
    return {std::floor((low + slack) / step) * step, std::ceil((high - slack) / step) * step};
}

// The range must have some width, as it is the divisor. Nothing is clamped: a value outside the
// range lands outside the area.
double Axes::x_at(double value) const
{
    return area.left + (value - x.low) / (x.high - x.low) * area.width;
}

// Subtracted from the bottom edge because SVG's y runs downwards.
double Axes::y_at(double value) const
{
    return area.bottom() - (value - y.low) / (y.high - y.low) * area.height;
}

std::string axes_attributes(const Axes& axes)
{
    std::string text = "data-plot=\"";
    for (const double v : {axes.area.left, axes.area.top, axes.area.width, axes.area.height}) {
        append_coordinate(text, v);
        text += ' ';
    }
    // The space after the last number becomes the closing quote.
    text.back() = '"';
    // The ranges in full, in the shortest form that reads back the same.
    auto range = [&](const char* name, ValueRange r) {
        text += ' ';
        text += name;
        text += "=\"";
        append_cell(text, r.low);
        text += ' ';
        append_cell(text, r.high);
        text += '"';
    };
    range("data-x", axes.x);
    range("data-y", axes.y);
    return text;
}

void draw_y_axis(Svg& svg, const Axes& axes, const Ticks& ticks, std::string_view label, bool grid)
{
    const PlotArea& a = axes.area;
    for (const double value : ticks.values) {
        const double y = axes.y_at(value);
        if (grid)
            svg.element("line").attribute("class", "grid").attribute("x1", a.left).attribute("y1", y)
                .attribute("x2", a.right()).attribute("y2", y).end();
        svg.element("line").attribute("class", "axis").attribute("x1", a.left - 4).attribute("y1", y)
            .attribute("x2", a.left).attribute("y2", y).end();
        // The text is placed by its baseline, so the 3.5 lowers it to centre the digits on the
        // tick.
        svg.element("text").attribute("class", "tick end").attribute("x", a.left - 6).attribute("y", y + 3.5)
            .end_with_text(tick_label(value, ticks.decimals));
    }
    svg.element("line").attribute("class", "axis").attribute("x1", a.left).attribute("y1", a.top)
        .attribute("x2", a.left).attribute("y2", a.bottom()).end();
    if (!label.empty()) {
        // Measured from the drawing's left edge, not from the area, so the left margin must hold
        // both this label and the tick labels.
        const double x = 11.0;
        const double y = a.top + a.height / 2;
        // Turning about the label's own anchor leaves it centred halfway up the area.
        std::string turn = "rotate(-90 ";
        append_coordinate(turn, x);
        turn += ' ';
        append_coordinate(turn, y);
        turn += ')';
        svg.element("text").attribute("class", "label").attribute("x", x).attribute("y", y)
            .attribute("transform", turn).end_with_text(label);
    }
}

// The tick labels and the axis label sit 14 and 29 units below the area, room the figure has to
// leave there.
void draw_x_axis(Svg& svg, const Axes& axes, const Ticks& ticks, std::string_view label)
{
    const PlotArea& a = axes.area;
    for (const double value : ticks.values) {
        const double x = axes.x_at(value);
        svg.element("line").attribute("class", "axis").attribute("x1", x).attribute("y1", a.bottom())
            .attribute("x2", x).attribute("y2", a.bottom() + 4).end();
        svg.element("text").attribute("class", "tick").attribute("x", x).attribute("y", a.bottom() + 14)
            .end_with_text(tick_label(value, ticks.decimals));
    }
    svg.element("line").attribute("class", "axis").attribute("x1", a.left).attribute("y1", a.bottom())
        .attribute("x2", a.right()).attribute("y2", a.bottom()).end();
    if (!label.empty())
        svg.element("text").attribute("class", "label").attribute("x", a.left + a.width / 2)
            .attribute("y", a.bottom() + 29).end_with_text(label);
}
