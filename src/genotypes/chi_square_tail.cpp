/*
 * Evaluates the tail by one closed form per df, once the inputs those forms cannot take are
 * settled.
 */
#include "genotypes/chi_square_tail.hpp"

#include <cmath>
#include <limits>
#include <numbers>

double chi_square_upper_tail(double x, int df)
{
    if (std::isnan(x) || df < 1 || df > 4)
        return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0.0)
        return 1.0;
    // At infinity the df 3 and 4 forms would multiply infinity by zero and give not-a-number.
    if (std::isinf(x))
        return 0.0;
    const double half = x / 2.0;
    switch (df) {
    case 1: return std::erfc(std::sqrt(half));
    case 2: return std::exp(-half);
    case 3: return std::erfc(std::sqrt(half)) + std::sqrt(2.0 * x / std::numbers::pi) * std::exp(-half);
    default: return std::exp(-half) * (1.0 + half);
    }
}
