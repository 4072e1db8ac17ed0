/*
 * Turns names and numbers into page text. The number functions format into a stack buffer with
 * std::to_chars, whose output does not depend on the locale. Labels and table figures may come out
 * as NA, but a coordinate must stay a number, so it falls back to 0.
 */
#include "report/html_text.hpp"

#include <charconv>
#include <cmath>

#include "report/table_cells.hpp"

void append_escaped(std::string& out, std::string_view text)
{
    // Bytes from 0x80 up pass through unchanged, so UTF-8 names survive.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                out += ' ';
            else
                out += c;
        }
    }
}

std::string escaped(std::string_view text)
{
    std::string out;
    append_escaped(out, text);
    return out;
}

void append_fixed(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        append_na(out);
        return;
    }
    // A value too long for the buffer, such as 1e70 in fixed notation, makes std::to_chars report
    // an error and is shown as NA.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        append_na(out);
        return;
    }
    // "-0.000" reads as a sign that means nothing.
    std::string_view shown(text, static_cast<std::size_t>(result.ptr - text));
    if (shown.front() == '-' && shown.find_first_not_of("-0.") == std::string_view::npos)
        shown.remove_prefix(1);
    out += shown;
}

void append_p_value(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        append_na(out);
        return;
    }
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3);
    out.append(text, result.ptr);
}

void append_coordinate(std::string& out, double value)
{
    // Rounded to hundredths in integers, so that the digits are exact and the
    // same everywhere.
    const double scaled = std::round(value * 100.0);
    // Up to 9e15, just below 2^53, a double holds whole numbers exactly and the cast cannot
    // overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e15) {
        out += '0';
        return;
    }
    long long hundredths = static_cast<long long>(scaled);
    // The sign goes out first because the division would lose it: -0.07 becomes -7, whose whole
    // part is 0, and is written "-0.07".
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, hundredths / 100);
    out.append(text, result.ptr);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
}
