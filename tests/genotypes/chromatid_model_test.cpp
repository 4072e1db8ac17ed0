// The chromatid-segregation probability of one genotype, to the last bit
// of single precision. DrawAlleles is filled as the enumeration fills it:
// the four drawn alleles entered in draw order, then sorted by copies.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/run_tables.hpp"
#include "genotypes/chromatid_model.hpp"
#include "genotypes/enumeration.hpp"
#include "run/dialogue.hpp"

namespace {

float probability(float alpha, const std::vector<float>& frequencies, const char* drawn)
{
    const int alleles = static_cast<int>(frequencies.size());
    OwnedMatrix<float> allele_table(1, alleles, 1, 2, unset);
    for (int k = 0; k < alleles; ++k)
        allele_table[k + 1][allele::frequency] = frequencies[static_cast<std::size_t>(k)];
    OwnedMatrix<float> draw_alleles(0, 4, 0, 3, unset);
    for (int row = 0; row <= 3; ++row)
        for (int column = 0; column <= 2; ++column)
            draw_alleles[row][column] = 0.0f;
    OwnedVector<char> genotype(0, 4, '?');
    for (int copy = 0; copy < 4; ++copy) {
        add_drawn_allele(1 + (drawn[copy] - 'A'), 1, allele_table.m, draw_alleles.m);
        genotype[copy] = static_cast<char>(drawn[copy] - 'A');
    }
    sort_genotype_symbols(genotype.v);
    sort_by_copies(draw_alleles.m);
    OwnedMatrix<char> possible_genotypes(1, 2, 1, 4, '?');
    for (int copy = 1; copy <= 4; ++copy)
        possible_genotypes[2][copy] = genotype[copy - 1];
    return chromatid_probability(2, draw_alleles.m, possible_genotypes.m, alpha);
}

TEST(ChromatidProbability, EdgeCasesToTheLastBit)
{
    struct Case {
        float alpha;
        std::vector<float> frequencies;
        const char* drawn;  // allele rows of the locus as letters, in draw order
        float expected;
    };
    const std::vector<float> tenths = {0.1f, 0.2f, 0.3f, 0.4f};
    const std::vector<float> dyadic = {0.125f, 0.125f, 0.25f, 0.5f};
    const std::vector<float> halves = {0.5f, 0.5f};
    const std::vector<float> quarters = {0.25f, 0.25f, 0.25f, 0.25f};
    const Case cases[] = {
        // Without double reduction the chromosome-segregation frequency:
        // 24 fa fb fc fd and fa^4.
        {0.0f, tenths, "ABCD", 0.057600006f},
        {0.0f, tenths, "DDDD", 0.025600001f},
        // Full double reduction: a gamete never carries two different
        // alleles, so only AABB (2 fa fb) and AAAA (fa^2) remain.
        {1.0f, dyadic, "ABCD", 0.0f},
        {1.0f, dyadic, "DCDA", 0.0f},
        {1.0f, dyadic, "DDCD", 0.0f},
        {1.0f, dyadic, "CDDC", 0.25f},
        {1.0f, dyadic, "DDDD", 0.25f},
        {1.0f, dyadic, "AAAA", 0.015625f},
        // Written to eight significant digits where seven (0.08999997,
        // 0.04000001) would name the neighbouring float.
        {default_alpha, halves, "AAAA", 0.089999974f},
        {default_alpha, halves, "BBBB", 0.089999974f},
        {default_alpha, halves, "ABAA", 0.24000002f},
        {default_alpha, halves, "BBAB", 0.24000002f},
        {default_alpha, halves, "BABA", 0.34000003f},
        {default_alpha, quarters, "ABCD", 0.06000003f},
        {default_alpha, quarters, "CADA", 0.040000007f},
        {default_alpha, quarters, "BDDB", 0.02999999f},
        {default_alpha, quarters, "CCAC", 0.019999998f},
        {default_alpha, quarters, "DDDD", 0.009999993f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawn) + " at alpha " + std::to_string(c.alpha));
        EXPECT_TRUE(same_float(probability(c.alpha, c.frequencies, c.drawn), c.expected));
    }
}

}  // namespace
