/*
 * Writes a figure's opening tag, with data-locus only for a named locus; the caller adds the
 * content and calls close_figure.
 */
#include "report/figure_frame.hpp"

#include "report/html_text.hpp"

void open_figure(std::string& out, std::string_view kind, double width, std::string_view locus)
{
    out += "<figure class=\"plot\" data-kind=\"";
    append_escaped(out, kind);
    out += '"';
    if (!locus.empty()) {
        out += " data-locus=\"";
        append_escaped(out, locus);
        out += '"';
    }
    out += " style=\"width:";
    append_coordinate(out, width);
    out += "px\">";
}
