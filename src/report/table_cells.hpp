#pragma once

#include <cstdint>
#include <string>

// The cells of the tidy tables: numbers in the shortest form that reads back
// to the same value of their own type (a single-precision statistic in its
// shortest float form, a double in its shortest double form), so that the
// tables carry every digit the report rounds away; NA for every value that
// is undefined (not a number, infinite).
void append_cell(std::string& line, float value);
void append_cell(std::string& line, double value);
void append_cell(std::string& line, std::int64_t value);
void append_cell(std::string& line, int value);
void append_cell(std::string& line, const std::string& text);
void append_na(std::string& line);

constexpr char not_available[] = "NA";
