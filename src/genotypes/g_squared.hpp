#pragma once

#include <cstddef>

// The likelihood-ratio statistic of observed genotype counts against a
// model: G2 = 2 * sum of n_g ln(n_g / (N P_g)) over the genotypes met, N
// being the sum of the counts. A genotype met that the model forbids
// (P_g = 0) makes G2 infinite.
double g_squared(const int* counts, const double* probabilities, std::size_t genotypes);
