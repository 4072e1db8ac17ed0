/*
 * Puts the questions of an interactive run to a Console and turns the replies into values; an
 * alpha that does not parse is asked for again, while input that ends leaves by exception.
 */
#include "run/dialogue.hpp"

#include <cmath>
#include <cstdlib>

#include "core/shortened.hpp"
#include "run/console.hpp"

std::optional<float> parse_alpha(const std::string& word)
{
    // Without this an empty word would pass as 0, since strtof converts nothing and end equals the
    // word's end.
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    // "0.25x" stops strtof before the word's end; "1e99" is read whole but overflows to infinity,
    // so both are refused.
    if (end != word.c_str() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string ask_genotype_file_name(Console& console)
{
    console.say("Enter filename for input data\n");
    return console.ask_line("the genotype file name");
}

ReportAnswers ask_alpha_and_report_name(Console& console)
{
    ReportAnswers answers;
    console.say("Default value for alpha = 1/7 (theoretical maximum)\n");
    console.say("Enter y to change alpha, any other key to continue\n");
    // Any other key, Enter and a capital Y included, keeps default_alpha and its text.
    if (console.ask_key("the answer to \"Enter y to change alpha\"") == 'y') {
        for (;;) {
            console.say("Enter new alpha value\n");
            const std::string word = console.ask_line("the new alpha value");
            if (const auto alpha = parse_alpha(word)) {
                answers.alpha = *alpha;
                answers.alpha_text = word;
                break;
            }
            // Built piece by piece: "\"" + a temporary string sets off a
            // false -Wrestrict alarm in GCC 12.
            std::string refusal(1, '"');
            refusal += shortened(word);
            refusal += "\" is not a number; write alpha as a decimal number such as 0.25\n";
            console.say(refusal);
        }
    }
    console.clear_screen();

    console.say("Enter filename for results of analysis\n");
    answers.report_name = console.ask_line("the report file name");
    return answers;
}
