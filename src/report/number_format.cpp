#include "report/number_format.hpp"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>

namespace {

// The digits of a value, its sign included: std::to_chars with a precision
// rounds as printf does in the "C" locale, without locale or buffer of the
// C library.
std::size_t digits_into(char* out, std::size_t room, double value, NumberFormat format)
{
    if (std::isfinite(value)) {
        const std::to_chars_result done = std::to_chars(out, out + room, value, std::chars_format::fixed, format.precision);
        return done.ec == std::errc{} ? static_cast<std::size_t>(done.ptr - out) : 0;
    }
    std::size_t length = 0;
    if (std::signbit(value))
        out[length++] = '-';
    std::memcpy(out + length, std::isnan(value) ? "nan" : "inf", 3);
    return length + 3;
}

}  // namespace

std::size_t format_number_into(char* out, double value, NumberFormat format)
{
    if (format.precision < 0 || format.precision > 60 || format.width < 0 ||
        static_cast<std::size_t>(format.width) >= number_room)
        return 0;
    // One place kept in front for the sign's space.
    std::size_t length = digits_into(out + 1, number_room - 1, value, format);
    if (length == 0)
        return 0;
    char* text = out + 1;
    if (format.space_for_sign && text[0] != '-') {
        text = out;
        text[0] = ' ';
        ++length;
    }
    const auto width = static_cast<std::size_t>(format.width);
    if (length < width) {
        const std::size_t pad = width - length;
        if (format.left_justify) {
            std::memmove(out, text, length);
            std::memset(out + length, ' ', pad);
        } else {
            std::memmove(out + pad, text, length);
            std::memset(out, ' ', pad);
        }
        return width;
    }
    std::memmove(out, text, length);
    return length;
}

std::string format_number(double value, NumberFormat format)
{
    char room[number_room];
    const std::size_t length = format_number_into(room, value, format);
    if (length != 0)
        return std::string(room, length);
    // A precision or width past the report's: the same steps with room to
    // spare.
    std::string digits(330 + static_cast<std::size_t>(std::max(format.precision, 0)), '\0');
    digits.resize(digits_into(digits.data(), digits.size(), value, format));
    if (format.space_for_sign && digits[0] != '-')
        digits.insert(digits.begin(), ' ');
    const auto width = static_cast<std::size_t>(std::max(format.width, 0));
    if (digits.size() < width)
        digits.insert(format.left_justify ? digits.size() : 0, width - digits.size(), ' ');
    return digits;
}
