// Every number of the report goes through format_number. Finite values must
// read exactly as printf writes them (rounding the exact binary value, ties
// to even); infinities and not-a-number values are spelled by the program
// itself, with the conversion's sign position and width.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "report/number_format.hpp"
#include "core/precision.hpp"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double positive_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), 1.0);
const double negative_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);

struct Conversion {
    const char* printf_spelling;
    NumberFormat format;
};

const Conversion f6{"%f", conversion::f6};
const Conversion f0{"%.0f", conversion::f0};
const Conversion f0_left{"%-.0f", conversion::f0_left};
const Conversion f3{"%.3f", conversion::f3};
const Conversion f3_signed{"% .3f", conversion::f3_signed};
const Conversion f6_2{"%6.2lf", conversion::f6_2};

struct Case {
    Conversion conversion;
    double value;
    const char* text;
};

const Case cases[] = {
    // Finite values. The decimal in a comment is the exact binary value
    // where it decides the rounding.
    {f6, static_cast<double>(0.409091f), "0.409091"},
    {f6, -2.5, "-2.500000"},
    {f6, 5e-7, "0.000000"},     // 4.99999999999999977e-7
    {f6, 1.5e-6, "0.000002"},   // 1.50000000000000004e-6
    {f6, 1e20, "100000000000000000000.000000"},
    {f0, 24.0, "24"},
    {f0, 2.5, "2"},
    {f0, 3.5, "4"},
    {f0, 0.5, "0"},
    {f0, -0.4, "-0"},
    {f0, 1e6, "1000000"},
    {f0_left, 6.0, "6"},
    {f0_left, 10.0, "10"},
    {f0_left, -1.5, "-2"},
    {f3, 2.125, "2.125"},
    {f3, static_cast<double>(0.6f), "0.600"},
    {f3, 1.2345, "1.234"},      // 1.23449999999999993
    {f3, 2.0005, "2.001"},      // 2.00050000000000017
    {f3, 0.0625, "0.062"},      // an exact tie
    {f3, -0.967, "-0.967"},
    {f3, 60.0 * static_cast<double>(1.0f / 3.0f), "20.000"},
    {f3_signed, static_cast<double>(0.097222f), " 0.097"},
    {f3_signed, -0.075, "-0.075"},
    {f3_signed, 0.0, " 0.000"},
    {f3_signed, -0.0, "-0.000"},
    {f3_signed, 1234.5678, " 1234.568"},
    {f6_2, 3.4567, "  3.46"},
    {f6_2, 12.0, " 12.00"},
    {f6_2, 411.33, "411.33"},
    {f6_2, 1234.5, "1234.50"},  // wider than six: nothing is cut
    {f6_2, -1.005, " -1.00"},   // -1.00499999999999989
    {f6_2, 0.125, "  0.12"},    // an exact tie
    {f6_2, 0.375, "  0.38"},    // an exact tie
    {f6_2, 0.0, "  0.00"},

    // The program's own spelling of values that are not finite.
    {f3_signed, positive_nan, " nan"},
    {f3_signed, negative_nan, "-nan"},
    {f3_signed, inf, " inf"},
    {f3_signed, -inf, "-inf"},
    {f3, negative_nan, "-nan"},
    {f3, positive_nan, "nan"},
    {f3, inf, "inf"},
    {f6, -inf, "-inf"},
    {f0, negative_nan, "-nan"},
    {f0_left, positive_nan, "nan"},
    {f6_2, negative_nan, "  -nan"},
    {f6_2, positive_nan, "   nan"},
    {f6_2, -inf, "  -inf"},
    {f6_2, inf, "   inf"},
};

TEST(NumberFormat, EachConversionWritesTheExpectedText)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conversion.printf_spelling) + " of " + std::to_string(c.value));
        EXPECT_EQ(format_number(c.value, c.conversion.format), c.text);
    }
}

// Whatever sign a not-a-number value arrives with, what is stored or
// written has its sign set, as 0/0 gives on x86, so the report reads "-nan"
// on every processor; other values pass unchanged.
TEST(NumberFormat, NotANumberOfEitherSignIsStoredWithItsSignSet)
{
    for (const double nan : {positive_nan, negative_nan}) {
        SCOPED_TRACE(std::signbit(nan) ? "negative nan" : "positive nan");
        const double widened = nan_with_sign_set(nan);
        EXPECT_TRUE(std::isnan(widened));
        EXPECT_TRUE(std::signbit(widened));
        const float single = to_single(nan);
        EXPECT_TRUE(std::isnan(single));
        EXPECT_TRUE(std::signbit(single));
    }
    EXPECT_EQ(nan_with_sign_set(-2.5), -2.5);
    EXPECT_EQ(to_single(0.1), 0.1f);
    EXPECT_EQ(to_single(-inf), -std::numeric_limits<float>::infinity());
}


// Many values of every kind against the C library's printf itself: random
// bit patterns over the whole double range, single-precision values as the
// report stores them, exact ties for each precision (odd multiples of
// 2^-k) and their neighbours, and the extremes. A larger sweep is in
// bench/number_format_sweep.
class SampleValues {
public:
    explicit SampleValues(std::uint64_t seed) : state_(seed) {}

    double next()
    {
        const std::uint64_t bits = random();
        switch (bits % 6) {
        case 0: {  // any finite double
            double value;
            std::uint64_t pattern = random();
            std::memcpy(&value, &pattern, sizeof value);
            return std::isfinite(value) ? value : 0.0;
        }
        case 1: {  // any finite float
            float value;
            const auto pattern = static_cast<std::uint32_t>(random());
            std::memcpy(&value, &pattern, sizeof value);
            return std::isfinite(value) ? static_cast<double>(value) : -0.0;
        }
        case 2:  // a float of the size of the report's statistics and counts
            return static_cast<double>(static_cast<float>(static_cast<double>(random() >> 11) * 0x1p-53 *
                                                          std::ldexp(1.0, static_cast<int>(bits >> 8) % 40 - 20)));
        default: {  // an exact tie for some precision, or a neighbour of one
            const int k = 1 + static_cast<int>((bits >> 8) % 24);
            const auto odd = static_cast<double>((random() >> 40) | 1);
            double value = std::ldexp(odd, -k);
            if ((bits >> 4) % 3 == 1)
                value = std::nextafter(value, 0.0);
            else if ((bits >> 4) % 3 == 2)
                value = std::nextafter(value, 1e300);
            return ((bits >> 6) & 1) != 0 ? -value : value;
        }
        }
    }

private:
    std::uint64_t random()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

std::string printf_text(const char* spelling, double value)
{
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, spelling, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

TEST(NumberFormat, FiniteValuesReadAsPrintfWritesThem)
{
    const Conversion conversions[] = {f6, f0, f0_left, f3, f3_signed, f6_2};
    const double extremes[] = {0.0,
                               -0.0,
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               static_cast<double>(std::numeric_limits<float>::max()),
                               static_cast<double>(std::numeric_limits<float>::denorm_min()),
                               0.5,
                               -0.5,
                               1.5,
                               2.5,
                               0.0005,
                               0.9995,
                               -0.0004999,
                               999999.9999995,
                               1e300};
    for (const Conversion& c : conversions)
        for (const double value : extremes)
            ASSERT_EQ(format_number(value, c.format), printf_text(c.printf_spelling, value))
                << c.printf_spelling << " of " << value;

    SampleValues samples(2026);
    for (int k = 0; k < 200000; ++k) {
        const double value = samples.next();
        for (const Conversion& c : conversions)
            ASSERT_EQ(format_number(value, c.format), printf_text(c.printf_spelling, value))
                << c.printf_spelling << " of " << std::hexfloat << value;
    }
}

}  // namespace
