/*
 * Takes two passes over the genotypes, since every term needs the total count first.
 */
#include "genotypes/g_squared.hpp"

#include <cmath>
#include <limits>

double g_squared(const int* counts, const double* probabilities, std::size_t genotypes)
{
    double n = 0.0;
    for (std::size_t g = 0; g < genotypes; ++g)
        n += counts[g];
    double sum = 0.0;
    for (std::size_t g = 0; g < genotypes; ++g) {
        // Skipped because 0 times log(0) would turn the sum into NaN.
        if (counts[g] == 0)
            continue;
        // Written as a negation so that a NaN probability lands here too.
        if (!(probabilities[g] > 0.0))
            return std::numeric_limits<double>::infinity();
        sum += counts[g] * std::log(counts[g] / (n * probabilities[g]));
    }
    return 2.0 * sum;
}
