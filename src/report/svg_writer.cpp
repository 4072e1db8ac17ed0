/*
 * Appends SVG markup directly to the caller's string, so the order of calls is the order and
 * nesting of the marks. An element's tag stays open while attributes are added, and one of the end
 * methods must complete it before another element or group starts. Attribute values and text are
 * escaped; tag names, attribute names and extra attributes go in as given.
 */
#include "report/svg_writer.hpp"

#include "report/html_text.hpp"

void Svg::open(double width, double height, std::string_view css_class, std::string_view extra_attributes)
{
    // Inline in HTML, the SVG namespace is implied.
    out_ += "<svg viewBox=\"0 0 ";
    append_coordinate(out_, width);
    out_ += ' ';
    append_coordinate(out_, height);
    out_ += "\" width=\"";
    append_coordinate(out_, width);
    out_ += "\" height=\"";
    append_coordinate(out_, height);
    out_ += "\" class=\"";
    append_escaped(out_, css_class);
    out_ += '"';
    if (!extra_attributes.empty()) {
        out_ += ' ';
        out_ += extra_attributes;
    }
    out_ += '>';
}

void Svg::close() { out_ += "</svg>"; }

Svg& Svg::element(std::string_view tag)
{
    // Only a view is kept for the later end tag, so the characters must outlive the element; a
    // string literal does.
    tag_ = tag;
    out_ += '<';
    out_ += tag;
    return *this;
}

Svg& Svg::attribute(std::string_view name, double value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    append_coordinate(out_, value);
    out_ += '"';
    return *this;
}

Svg& Svg::attribute(std::string_view name, std::string_view text)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    append_escaped(out_, text);
    out_ += '"';
    return *this;
}

Svg& Svg::coordinates(std::string_view name, std::initializer_list<double> values)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    bool first = true;
    for (const double value : values) {
        // The blank goes in front of each value but the first, so none trails; an empty list gives
        // an empty attribute value.
        if (!first)
            out_ += ' ';
        first = false;
        append_coordinate(out_, value);
    }
    out_ += '"';
    return *this;
}

void Svg::end() { out_ += "/>"; }

void Svg::end_with_title(std::string_view title)
{
    // Without a title the element closes itself rather than carrying an empty title child.
    if (title.empty()) {
        end();
        return;
    }
    out_ += "><title>";
    append_escaped(out_, title);
    out_ += "</title></";
    out_ += tag_;
    out_ += '>';
}

void Svg::end_with_text(std::string_view text)
{
    out_ += '>';
    append_escaped(out_, text);
    out_ += "</";
    out_ += tag_;
    out_ += '>';
}

void Svg::open_group(std::string_view css_class, std::string_view title)
{
    out_ += "<g";
    if (!css_class.empty()) {
        out_ += " class=\"";
        append_escaped(out_, css_class);
        out_ += '"';
    }
    out_ += '>';
    // The title is written as the group's first child, ahead of the marks added later.
    if (!title.empty()) {
        out_ += "<title>";
        append_escaped(out_, title);
        out_ += "</title>";
    }
}

void Svg::close_group() { out_ += "</g>"; }
