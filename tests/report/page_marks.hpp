#pragma once

// Shared by the page tests: the elements of a page's text with their
// attributes, the text of one figure, and the mapping of a figure's drawing
// back to values (the data-plot, data-x and data-y of its <svg>).

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct Mark {
    std::map<std::string, std::string> attributes;

    double number(const std::string& name) const
    {
        const auto found = attributes.find(name);
        return found == attributes.end() ? -1e300 : std::strtod(found->second.c_str(), nullptr);
    }
    bool has_class(const std::string& name) const
    {
        const auto found = attributes.find("class");
        if (found == attributes.end())
            return false;
        std::istringstream words(found->second);
        std::string word;
        while (words >> word)
            if (word == name)
                return true;
        return false;
    }
};

// Every <tag ...> in text, in order (a tag name followed by a blank or '>').
inline std::vector<Mark> marks(std::string_view text, std::string_view tag)
{
    std::vector<Mark> found;
    std::string opening = "<";
    opening += tag;
    for (std::size_t at = text.find(opening); at != std::string_view::npos; at = text.find(opening, at + 1)) {
        std::size_t k = at + opening.size();
        if (k >= text.size() || (text[k] != ' ' && text[k] != '>' && text[k] != '/'))
            continue;
        Mark mark;
        while (k < text.size() && text[k] != '>') {
            while (k < text.size() && text[k] == ' ')
                ++k;
            const std::size_t equals = text.find("=\"", k);
            const std::size_t end = text.find('>', k);
            if (equals == std::string_view::npos || equals > end)
                break;
            const std::size_t close = text.find('"', equals + 2);
            mark.attributes[std::string(text.substr(k, equals - k))] =
                std::string(text.substr(equals + 2, close - equals - 2));
            k = close + 1;
        }
        found.push_back(mark);
    }
    return found;
}

inline std::size_t occurrences(std::string_view text, std::string_view what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The text of the nth figure of a kind, empty where there is none.
inline std::string figure_text(const std::string& page, const std::string& kind, std::size_t nth = 0)
{
    const std::string opening = "data-kind=\"" + kind + "\"";
    std::size_t at = page.find(opening);
    for (std::size_t k = 0; k < nth && at != std::string::npos; ++k)
        at = page.find(opening, at + 1);
    if (at == std::string::npos)
        return "";
    const std::size_t end = page.find("</figure>", at);
    return page.substr(at, end - at);
}

struct Mapping {
    double left, top, width, height, x_low, x_high, y_low, y_high;

    explicit Mapping(const Mark& svg)
    {
        std::istringstream(svg.attributes.at("data-plot")) >> left >> top >> width >> height;
        std::istringstream(svg.attributes.at("data-x")) >> x_low >> x_high;
        std::istringstream(svg.attributes.at("data-y")) >> y_low >> y_high;
    }
    double x_at(double v) const { return left + (v - x_low) / (x_high - x_low) * width; }
    double y_at(double v) const { return top + height - (v - y_low) / (y_high - y_low) * height; }
};

// Marks are placed to a hundredth of a unit.
constexpr double placed = 0.0051;
