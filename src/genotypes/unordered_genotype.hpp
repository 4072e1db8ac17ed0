#pragma once

#include <array>
#include <cstdint>

#include "genotypes/genotype_draws.hpp"

// A genotype without the order of its copies: the four allele numbers of a
// locus in ascending order, so that AABB and ABAB are one genotype. The
// exact tests and the estimate of alpha work on these; the report's tallies
// keep the copies as written.
struct UnorderedGenotype {
    std::array<std::uint8_t, 4> allele{};  // allele[0] <= ... <= allele[3]
};

// The number of unordered genotypes of A alleles, C(A + 3, 4): 35 for four
// alleles, 341,055 for 52.
constexpr std::uint32_t unordered_genotype_count(int alleles)
{
    const auto a = static_cast<std::uint32_t>(alleles);
    return (a + 3) * (a + 2) * (a + 1) * a / 24;
}

// The genotype's number in 0 .. C(A + 3, 4) - 1, in the order in which
// for_each_unordered_genotype visits them (the multiset number system the
// enumeration uses, so the largest allele varies slowest).
inline std::uint32_t genotype_rank(const UnorderedGenotype& g)
{
    return g.allele[0] + genotype_ranks.second[g.allele[1]] + genotype_ranks.third[g.allele[2]] +
           genotype_ranks.fourth[g.allele[3]];
}

// Four allele numbers in any order as an unordered genotype.
inline UnorderedGenotype sorted_genotype(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    auto order = [](std::uint8_t& x, std::uint8_t& y) {
        const std::uint8_t low = x < y ? x : y;
        y = x < y ? y : x;
        x = low;
    };
    // A sorting network of five exchanges.
    order(a, b);
    order(c, d);
    order(a, c);
    order(b, d);
    order(b, c);
    return UnorderedGenotype{{a, b, c, d}};
}

// Calls visit(genotype) for every unordered genotype of A alleles, in rank
// order.
template <typename Visit>
void for_each_unordered_genotype(int alleles, Visit&& visit)
{
    UnorderedGenotype g;
    for (int d = 0; d < alleles; ++d)
        for (int c = 0; c <= d; ++c)
            for (int b = 0; b <= c; ++b)
                for (int a = 0; a <= b; ++a) {
                    g.allele = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
                    visit(static_cast<const UnorderedGenotype&>(g));
                }
}
