#pragma once

#include <string>
#include <string_view>

// A small writer of inline SVG for the HTML page: elements go straight into
// the page's text as they are made, with coordinates rounded to hundredths
// and every text escaped. Colours and line styles come from the page's style
// sheet through class names, which keeps each mark short.
//
//   Svg svg(out);
//   svg.open(260, 140, "panel");
//   svg.element("rect").attribute("class", "obs").attribute("x", 10)...;
//   svg.end_with_title("ABCD observed 0.25");
//   svg.close();
class Svg {
public:
    explicit Svg(std::string& out) : out_(out) {}

    // <svg> with a viewBox of 0 0 width height and the same intrinsic size;
    // extra_attributes (already escaped) go inside the tag.
    void open(double width, double height, std::string_view css_class, std::string_view extra_attributes = {});
    void close();

    // Starts an element; attributes follow, then one of the ends.
    Svg& element(std::string_view tag);
    Svg& attribute(std::string_view name, double value);
    Svg& attribute(std::string_view name, std::string_view text);
    Svg& attribute(std::string_view name, const char* text) { return attribute(name, std::string_view(text)); }
    // An attribute whose value is several coordinates separated by blanks
    // ("points", data ranges).
    Svg& coordinates(std::string_view name, std::initializer_list<double> values);
    void end();                                  // <tag .../>
    void end_with_title(std::string_view title);  // <tag ...><title>t</title></tag>
    void end_with_text(std::string_view text);    // <tag ...>text</tag>

    // A group whose children share a hover name (empty: none).
    void open_group(std::string_view css_class, std::string_view title = {});
    void close_group();

    // Straight into the element being written: the caller escapes.
    std::string& raw() { return out_; }

private:
    std::string& out_;
    std::string_view tag_;
};
