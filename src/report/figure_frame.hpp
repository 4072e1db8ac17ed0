#pragma once

#include <string>
#include <string_view>

// The <figure> around one drawing: its kind (data-kind, which the tests and
// readers' scripts select by), and the drawing's width, so that the caption
// wraps under the drawing rather than beside it; a figure wider than the
// page scrolls sideways inside it.
void open_figure(std::string& out, std::string_view kind, double width, std::string_view locus = {});
inline void close_figure(std::string& out) { out += "</figure>"; }
