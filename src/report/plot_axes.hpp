#pragma once

#include <string>
#include <string_view>
#include <vector>

class Svg;

// The geometry every figure of the page shares: a value range mapped
// linearly onto a rectangle of the drawing, round tick values, and the axes
// drawn with their ticks and labels.

struct ValueRange {
    double low = 0.0;
    double high = 1.0;
};

// Tick values at a round step (1, 2 or 5 times a power of ten) inside a
// range, about `wanted` of them, and the decimals their labels need.
struct Ticks {
    double step = 1.0;
    int decimals = 0;
    std::vector<double> values;
};
Ticks round_ticks(ValueRange range, int wanted);

// The smallest range of whole round steps holding low..high (a range of no
// width is widened to one that shows its value).
ValueRange rounded_out(double low, double high, int wanted);

struct PlotArea {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// x grows to the right over the area, y upwards from its bottom edge.
struct Axes {
    PlotArea area;
    ValueRange x;
    ValueRange y;
    double x_at(double value) const;
    double y_at(double value) const;
};

// data-plot="left top width height" data-x="low high" data-y="low high"
// (the ranges in full): the mapping of a figure written into its <svg> tag,
// so that a reader (or a test) can turn every mark back into the value it
// stands for.
std::string axes_attributes(const Axes& axes);

// The left axis with its ticks, tick labels and the axis label (written up
// the side); with grid, light lines across the area at each tick.
void draw_y_axis(Svg& svg, const Axes& axes, const Ticks& ticks, std::string_view label, bool grid);
// The bottom axis likewise; without ticks where ticks.values is empty (a
// figure that names its categories itself).
void draw_x_axis(Svg& svg, const Axes& axes, const Ticks& ticks, std::string_view label);
