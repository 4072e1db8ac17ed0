#pragma once

#include <cstddef>
#include <string>

// A printf-style conversion of a floating-point value: "%f", "%.3f", "% .3f",
// "%6.2lf" and the like. Finite values read exactly as printf writes them
// (the exact binary value rounded to the precision, a tie going to the even
// digit); infinities and not-a-number values are spelled by this program
// ("inf", "nan", with a minus sign where the value's sign is set, the
// conversion's sign position and width otherwise), so the report's bytes do
// not depend on the C library.
struct NumberFormat {
    int width = 0;
    int precision = 6;
    bool space_for_sign = false;  // the ' ' flag
    bool left_justify = false;    // the '-' flag
};

// Room for any value of the report's conversions (precision at most 60): the
// 309 digits of the largest double, a point, the decimals, a sign or space,
// and the width.
constexpr std::size_t number_room = 400;

// Writes the text into out (number_room bytes at least) and returns its
// length; 0 when the conversion needs more room (a precision or width past
// the report's), which format_number then handles.
std::size_t format_number_into(char* out, double value, NumberFormat format);

std::string format_number(double value, NumberFormat format);

// The conversions the report uses, by their printf spelling.
namespace conversion {
constexpr NumberFormat f6{0, 6, false, false};         // "%f"
constexpr NumberFormat f0{0, 0, false, false};         // "%.0f"
constexpr NumberFormat f0_left{0, 0, false, true};     // "%-.0f"
constexpr NumberFormat f3{0, 3, false, false};         // "%.3f"
constexpr NumberFormat f3_signed{0, 3, true, false};   // "% .3f"
constexpr NumberFormat f6_2{6, 2, false, false};       // "%6.2lf"
}  // namespace conversion
