/*
 * Appends single values to a table line, with the overload chosen by the value's type.
 * Floating-point values that are not finite become NA, and text is copied as it is.
 */
#include "report/table_cells.hpp"

#include <charconv>
#include <cmath>

namespace {

// Shortest round-trip forms are at most 15 characters for a float and 24 for
// a double.
constexpr std::size_t longest_number = 32;

// Keeping the value's own type matters: 0.1f gives 0.1, but widened to double it would give
// 0.10000000149011612.
template <typename T>
void append_number(std::string& line, T value)
{
    char text[longest_number];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so result.ptr marks the end.
    line.append(text, result.ptr);
}

}  // namespace

void append_na(std::string& line) { line += not_available; }

void append_cell(std::string& line, float value)
{
    if (!std::isfinite(value))
        append_na(line);
    else
        append_number(line, value);
}

void append_cell(std::string& line, double value)
{
    if (!std::isfinite(value))
        append_na(line);
    else
        append_number(line, value);
}

void append_cell(std::string& line, std::int64_t value) { append_number(line, value); }
void append_cell(std::string& line, int value) { append_number(line, value); }
void append_cell(std::string& line, const std::string& text) { line += text; }
