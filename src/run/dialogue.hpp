#pragma once

#include <optional>
#include <string>

class Console;

// The default double-reduction coefficient: the single-precision value
// nearest 0.142857, announced to the user as 1/7 (its theoretical maximum).
constexpr float default_alpha = 0.142857f;

// The first question: the genotype file's name.
std::string ask_genotype_file_name(Console& console);

struct ReportAnswers {
    float alpha = default_alpha;
    std::string alpha_text = "0.142857";  // as typed, for messages
    std::string report_name;
};

// The questions asked once the genotype file has been read: whether to
// change alpha (and the new value), then the report file's name.
ReportAnswers ask_alpha_and_report_name(Console& console);

// The whole answer as a finite single-precision number, or nothing.
std::optional<float> parse_alpha(const std::string& word);
