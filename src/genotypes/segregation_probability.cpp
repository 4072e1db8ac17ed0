#include "genotypes/segregation_probability.hpp"

namespace {

// Which neighbours of the sorted copies are equal decides the shape of the
// genotype: bit 0 for copies 0 and 1, bit 1 for 1 and 2, bit 2 for 2 and 3.
int shape_of(const UnorderedGenotype& g)
{
    const auto& a = g.allele;
    return (a[0] == a[1] ? 1 : 0) | (a[1] == a[2] ? 2 : 0) | (a[2] == a[3] ? 4 : 0);
}

}  // namespace

int genotype_orderings(const UnorderedGenotype& g)
{
    switch (shape_of(g)) {
    case 7: return 1;                 // xxxx
    case 3: case 6: return 4;         // xxxy, xyyy
    case 5: return 6;                 // xxyy
    case 1: case 2: case 4: return 12;  // xxyz, xyyz, xyzz
    default: return 24;               // xyzw
    }
}

double ce_probability(const UnorderedGenotype& g, const double* f)
{
    const auto& a = g.allele;
    const double f0 = f[a[0]], f1 = f[a[1]], f2 = f[a[2]], f3 = f[a[3]];
    const double product = ((f0 * f1) * f2) * f3;
    return genotype_orderings(g) * product;
}

double cd_probability(const UnorderedGenotype& g, const double* f, double m)
{
    auto Q = [&](int x) { return f[x] * f[x] + (m * f[x]) * (1.0 - f[x]); };
    auto P = [&](int x, int y) { return (2.0 * (1.0 - m)) * (f[x] * f[y]); };
    const auto& a = g.allele;
    switch (shape_of(g)) {
    case 7: return Q(a[0]) * Q(a[0]);
    case 3: return 2.0 * Q(a[0]) * P(a[0], a[3]);
    case 6: return 2.0 * Q(a[3]) * P(a[0], a[3]);
    case 5: return 2.0 * Q(a[0]) * Q(a[3]) + P(a[0], a[3]) * P(a[0], a[3]);
    // One allele doubled (x) and two single ones (y, z): either the gametes
    // are xx and yz, or xy and xz.
    case 1: return 2.0 * Q(a[0]) * P(a[2], a[3]) + 2.0 * P(a[0], a[2]) * P(a[0], a[3]);
    case 2: return 2.0 * Q(a[1]) * P(a[0], a[3]) + 2.0 * P(a[0], a[1]) * P(a[1], a[3]);
    case 4: return 2.0 * Q(a[2]) * P(a[0], a[1]) + 2.0 * P(a[0], a[2]) * P(a[1], a[2]);
    default:
        return 2.0 * (P(a[0], a[1]) * P(a[2], a[3]) + P(a[0], a[2]) * P(a[1], a[3]) + P(a[0], a[3]) * P(a[1], a[2]));
    }
}
