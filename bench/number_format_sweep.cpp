// The report's number conversions against the C library's printf on many
// values: every conversion the report uses, over random doubles of the
// whole range, single-precision values, exact ties for each precision and
// their neighbours. Prints the values compared, the mismatches (the first
// few in full) and the time of each side.
//
//   number_format_sweep [VALUES]   (default 20,000,000)

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "report/number_format.hpp"

namespace {

// Starts from a fixed value and moves on with each call of random_bits, so every run with the same
// VALUES compares the same numbers.
std::uint64_t state = 77;
std::uint64_t random_bits()
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double sample()
{
    // The low three bits choose the kind of value, and higher bits of the same draw settle its
    // details.
    const std::uint64_t bits = random_bits();
    switch (bits % 8) {
    case 0: {
        double value;
        const std::uint64_t pattern = random_bits();
        std::memcpy(&value, &pattern, sizeof value);
        // A pattern that is a NaN or an infinity becomes zero, so only finite values are compared.
        return std::isfinite(value) ? value : 0.0;
    }
    case 1: {
        float value;
        const auto pattern = static_cast<std::uint32_t>(random_bits());
        std::memcpy(&value, &pattern, sizeof value);
        return std::isfinite(value) ? static_cast<double>(value) : -0.0;
    }
    case 2:
    case 3:
        // A 53-bit fraction in [0, 1) is scaled by a power of two and rounded to single precision.
        // The cast to int can come out negative, so the exponent runs from -59 to 19.
        return static_cast<double>(static_cast<float>(static_cast<double>(random_bits() >> 11) * 0x1p-53 *
                                                      std::ldexp(1.0, static_cast<int>(bits >> 8) % 40 - 20)));
    default: {
        // An odd number over 2^k has exactly k decimals, the last a 5, and so is a tie when
        // printed with k - 1. For example, 5 / 2^3 = 0.625 lies midway between 0.62 and 0.63.
        const int k = 1 + static_cast<int>((bits >> 8) % 30);
        const auto odd = static_cast<double>((random_bits() >> 36) | 1);
        double value = std::ldexp(odd, -k);
        // The value is still positive here, so the two steps give its nearest neighbours below and
        // above the tie.
        if ((bits >> 4) % 3 == 1)
            value = std::nextafter(value, 0.0);
        else if ((bits >> 4) % 3 == 2)
            value = std::nextafter(value, 1e300);
        return ((bits >> 6) & 1) != 0 ? -value : value;
    }
    }
}

// Both members must describe the same conversion, or correct output counts as a mismatch.
struct Conversion {
    const char* spelling;
    NumberFormat format;
};

}  // namespace

int main(int argc, char** argv)
{
    const long long values = argc > 1 ? std::atoll(argv[1]) : 20000000;
    const Conversion conversions[] = {{"%f", conversion::f6},        {"%.0f", conversion::f0},
                                      {"%-.0f", conversion::f0_left}, {"%.3f", conversion::f3},
                                      {"% .3f", conversion::f3_signed}, {"%6.2lf", conversion::f6_2}};
    long long compared = 0, mismatches = 0;
    double ours = 0, theirs = 0;
    // The longest text from printf has 309 digits, a sign, a point and six decimals, well within
    // 512.
    char mine[number_room], libc[512];
    for (long long k = 0; k < values; ++k) {
        const double value = sample();
        for (const Conversion& c : conversions) {
            const auto a = std::chrono::steady_clock::now();
            const std::size_t length = format_number_into(mine, value, c.format);
            const auto b = std::chrono::steady_clock::now();
            const int printed = std::snprintf(libc, sizeof libc, c.spelling, value);
            const auto e = std::chrono::steady_clock::now();
            ours += std::chrono::duration<double>(b - a).count();
            theirs += std::chrono::duration<double>(e - b).count();
            ++compared;
            // Lengths are compared first, so memcmp reads only bytes that both sides wrote.
            if (printed < 0 || static_cast<std::size_t>(printed) != length || std::memcmp(mine, libc, length) != 0) {
                if (++mismatches <= 10)
                    std::printf("MISMATCH %s of %a: ours \"%.*s\", printf \"%s\"\n", c.spelling, value,
                                static_cast<int>(length), mine, libc);
            }
        }
    }
    std::printf("%lld conversions of %lld values, %lld mismatches; ours %.2f s, printf %.2f s\n", compared, values,
                mismatches, ours, theirs);
    return mismatches == 0 ? 0 : 1;
}
