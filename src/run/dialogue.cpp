#include "run/dialogue.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "input/genotype_file.hpp"
#include "report/report_file.hpp"
#include "run/console.hpp"

bool parse_alpha(const std::string& word, float& alpha)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(value))
        return false;
    alpha = value;
    return true;
}

std::string report_header_line(const std::string& input_name, int day, int month, int year, int hour, int minute)
{
    return "INPUT FILE: " + input_name + "  DATE: " + std::to_string(day) + "-" + std::to_string(month) + "-" +
           std::to_string(year) + "  TIME: " + std::to_string(hour) + ":" + std::to_string(minute) + "\n\n";
}

void report_dialogue(Console& console, float& alpha, const GenotypeInput& input, ReportFile& report)
{
    console.say("Default value for alpha = 1/7 (theoretical maximum)\n");
    console.say("Enter y to change alpha, any other key to continue\n");
    if (console.ask_key("the answer to \"Enter y to change alpha\"") == 'y') {
        for (;;) {
            console.say("Enter new alpha value\n");
            const std::string word = console.ask_word("the new alpha value");
            if (parse_alpha(word, alpha))
                break;
            console.say("\"" + word + "\" is not a number; write alpha as a decimal number such as 0.25\n");
        }
    }
    console.clear_screen();

    console.say("Enter filename for results of analysis\n");
    const std::string report_name = console.ask_word("the report file name");
    report.open(report_name, input.device, input.inode);

    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    report.write(report_header_line(input.name, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                                    local.tm_hour, local.tm_min));
    console.clear_screen();
}
