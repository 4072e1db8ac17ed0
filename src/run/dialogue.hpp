#pragma once

#include <string>

class Console;
class ReportFile;
struct GenotypeInput;

// The default double-reduction coefficient: the single-precision value
// nearest 0.142857, announced to the user as 1/7 (its theoretical maximum).
constexpr float default_alpha = 0.142857f;

// Asks whether to change alpha (and for the new value), then for the report
// file name; opens the report and writes its header line.
void report_dialogue(Console& console, float& alpha, const GenotypeInput& input, ReportFile& report);

// The whole word as a finite single-precision number, or false.
bool parse_alpha(const std::string& word, float& alpha);

// "INPUT FILE: name  DATE: d-m-yyyy  TIME: h:m" and an empty line, numbers
// without leading zeros.
std::string report_header_line(const std::string& input_name, int day, int month, int year, int hour, int minute);
