#pragma once

#include <string>
#include <string_view>

#include "core/run_tables.hpp"
#include "report/plot_axes.hpp"

class Svg;

// How the page draws figures that hold one mark per locus. Up to
// detailed_locus_limit loci, every locus gets room of its own and its name
// under the axis; beyond it, the loci share a figure of fixed width in file
// order, numbered along the axis and named on hover only, and the page lists
// the extreme loci in words.
constexpr int detailed_locus_limit = 200;

inline bool detailed(int locus_count) { return locus_count <= detailed_locus_limit; }

// The x axis of such a figure: locus k is centred at x_at(k), the loci
// spread over 0.5 .. locus_count + 0.5.
struct LocusStrip {
    Axes axes;
    int locus_count = 0;
    bool named = true;
    double step = 0.0;  // drawing units per locus
};

// A strip whose plot area starts at `left` and `top` and is `height` high,
// for a section of locus_count loci.
LocusStrip locus_strip(int locus_count, double left, double top, double height);

// Drawing units below the plot area that the x axis needs.
double locus_axis_depth(const LocusStrip& strip, const LocusNames& names);

// Locus names under each locus (detailed), or locus numbers at round steps
// and the words "loci in file order".
void draw_locus_axis(Svg& svg, const LocusStrip& strip, const LocusNames& names);

// Opens the <figure> of a strip figure (its kind as in open_figure) and its
// drawing, of the strip's width: the y axis with `ticks` and `y_label`
// (grid lines where `grid`) and the locus axis under the plot area. Where
// `scrolls`, the drawing sits in a sideways-scrolling <div>, which the
// caller closes after svg.close().
void open_strip_figure(std::string& out, Svg& svg, const LocusStrip& strip, const LocusNames& names,
                       std::string_view kind, std::string_view svg_class, bool scrolls, const Ticks& ticks,
                       std::string_view y_label, bool grid);

// A name cut to at most `longest` bytes for a label, not inside a UTF-8
// character, with "..." where cut; the whole name stays in the hover text.
std::string short_name(std::string_view name, std::size_t longest);
