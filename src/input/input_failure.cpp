/*
 * Builds the readers' refusals and the pieces of text that go into them. The three fail functions
 * differ only in what stands after the file's name, and they throw, so a caller's checks can
 * follow one another without an else.
 */
#include "input/input_failure.hpp"

#include <cstdio>

#include "core/failure.hpp"
#include "core/shortened.hpp"

void fail_input(const std::string& file, const std::string& problem)
{
    throw Failure(exit_status::input_problem, "fourfold: " + shortened(file) + ": " + problem);
}

void fail_input_line(const std::string& file, std::int64_t line, const std::string& problem)
{
    throw Failure(exit_status::input_problem,
                  "fourfold: " + shortened(file) + ":" + std::to_string(line) + ": " + problem);
}

void fail_input_at(const std::string& file, std::string_view place, const std::string& problem)
{
    throw Failure(exit_status::input_problem,
                  "fourfold: " + shortened(file) + ":" + std::string(place) + ": " + problem);
}

std::string quoted(std::string_view text)
{
    std::string out(1, '\'');
    out += printable(text);
    out += '\'';
    return out;
}

std::string printable(std::string_view text)
{
    // Counts bytes of the input, not of the result: 60 control bytes come out as 240 characters.
    constexpr std::size_t most = 60;
    std::string out;
    for (std::size_t k = 0; k < text.size() && k < most; ++k) {
        // Made unsigned first, since a negative char would print as more than two hex digits. The
        // backslash is escaped too, so that one in the text cannot be taken for the start of an
        // escape.
        const auto b = static_cast<unsigned char>(text[k]);
        if (b < 0x20 || b >= 0x7F || b == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (text.size() > most)
        out += "...";
    return out;
}

// The result is the end of a sentence whose subject the caller supplies. Bytes past ASCII pass, so
// UTF-8 names can be used.
std::string name_problem(std::string_view name)
{
    if (name.empty())
        return "is empty";
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return "holds a control byte";
    }
    return {};
}

std::string plural(std::int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
