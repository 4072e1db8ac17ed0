#include "report/number_format.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The digits of a finite value at a precision of at most 9 in integer
// arithmetic, where they fit it: the value is m * 2^e with m odd (below
// 2^34 for this path; the report's single-precision statistics have 24
// bits at most), so value * 10^precision is m * 10^precision shifted, and
// its rounding to a whole number (a tie going to the even one) is that of
// the exact value, as printf rounds. Returns 0 where the value does not
// fit, for std::to_chars to write.
std::size_t fixed_digits_into(char* out, double value, int precision)
{
    if (precision < 0 || precision > 9)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    // fraction * 2^53 is a whole number below 2^53.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int shift = exponent - 53;  // value = mantissa * 2^shift
    if (mantissa != 0) {
        const int zeros = std::countr_zero(mantissa);
        mantissa >>= zeros;
        shift += zeros;
    }
    if (mantissa >= (std::uint64_t{1} << 34))
        return 0;
    std::uint64_t scaled = mantissa * powers_of_ten[precision];  // below 2^64
    std::uint64_t whole;
    if (shift >= 0) {
        if (shift >= 64 || scaled > (~std::uint64_t{0} >> shift))
            return 0;
        whole = scaled << shift;
    } else if (-shift >= 64) {
        // Below half of the last place unless it is just past 2^63 of 2^64.
        const bool up = -shift == 64 && scaled > (std::uint64_t{1} << 63);
        whole = up ? 1 : 0;
    } else {
        const int s = -shift;
        whole = scaled >> s;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << s) - 1);
        const std::uint64_t half = std::uint64_t{1} << (s - 1);
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++whole;
    }
    // The digits of whole, at least precision + 1 of them.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (count < precision + 1)
        digits[count++] = '0';
    std::size_t length = 0;
    if (std::signbit(value))
        out[length++] = '-';
    for (int k = count - 1; k >= 0; --k) {
        out[length++] = digits[k];
        if (k == precision && precision > 0)
            out[length++] = '.';
    }
    return length;
}

// The digits of a value, its sign included: std::to_chars with a precision
// rounds as printf does in the "C" locale, without locale or buffer of the
// C library.
std::size_t digits_into(char* out, std::size_t room, double value, NumberFormat format)
{
    if (std::isfinite(value)) {
        if (const std::size_t length = fixed_digits_into(out, value, format.precision); length != 0)
            return length;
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
