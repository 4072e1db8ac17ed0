// The data of the exact tests: unordered genotypes numbered in rank order,
// and per locus the individuals whose four copies are all scored, their
// alleles in letter order, frequencies and genotype counts.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "genotypes/unordered_genotype_counts.hpp"
#include "support/simulated_genotypes.hpp"

namespace {

std::string letters_of(const UnorderedGenotypeCounts& data, const UnorderedGenotype& g)
{
    std::string s;
    for (const std::uint8_t a : g.allele)
        s += static_cast<char>(data.letters.at(a));
    return s;
}

TEST(UnorderedGenotype, RanksNumberTheGenotypesInVisitingOrder)
{
    for (const int alleles : {1, 2, 4, 52}) {
        SCOPED_TRACE("alleles " + std::to_string(alleles));
        std::uint32_t expected = 0;
        bool sorted = true;
        for_each_unordered_genotype(alleles, [&](const UnorderedGenotype& g) {
            sorted = sorted && g.allele[0] <= g.allele[1] && g.allele[1] <= g.allele[2] && g.allele[2] <= g.allele[3];
            const auto& a = g.allele;
            // Any order of the copies gives the same genotype.
            EXPECT_EQ(genotype_rank(sorted_genotype(a[3], a[1], a[0], a[2])), expected);
            ASSERT_EQ(genotype_rank(g), expected++);
        });
        EXPECT_TRUE(sorted);
        EXPECT_EQ(expected, unordered_genotype_count(alleles));
    }
    EXPECT_EQ(unordered_genotype_count(4), 35u);
    EXPECT_EQ(unordered_genotype_count(52), 341055u);
}

TEST(UnorderedGenotypeCounts, UsesIndividualsWithAllFourCopiesScored)
{
    // Locus 1: AABB and ABAB are one genotype; 'a' comes after 'Z' in
    // letter order; a '.' among copies 2 to 4 and an untyped individual
    // leave the individual out, and so do their letters (C, D).
    // Locus 2: nobody usable.
    const GenotypeData data = genotype_data({
        "AABB....",
        "ABAB.AAA",
        "aZAZ....",
        "AC.C....",
        "....D.DD",
        "ZZZZA..A",
    });
    const UnorderedGenotypeCounts first = count_unordered_genotypes(data, 1);
    EXPECT_EQ(first.n_used, 4);
    EXPECT_EQ(std::string(first.letters.begin(), first.letters.end()), "ABZa");
    EXPECT_EQ(first.frequencies, (std::vector<double>{5 / 16.0, 4 / 16.0, 6 / 16.0, 1 / 16.0}));
    std::vector<std::string> genotypes;
    for (const UnorderedGenotype& g : first.genotypes)
        genotypes.push_back(letters_of(first, g));
    // Rank order: the largest allele varies slowest.
    EXPECT_EQ(genotypes, (std::vector<std::string>{"AABB", "ZZZZ", "AZZa"}));
    EXPECT_EQ(first.counts, (std::vector<int>{2, 1, 1}));

    const UnorderedGenotypeCounts second = count_unordered_genotypes(data, 2);
    EXPECT_EQ(second.n_used, 0);
    EXPECT_TRUE(second.letters.empty());
    EXPECT_TRUE(second.genotypes.empty());
}

TEST(UnorderedGenotypeCounts, FiftyTwoAllelesInLetterOrder)
{
    std::vector<std::string> individuals;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (std::size_t k = 0; k < 52; k += 4)
        individuals.push_back(letters.substr(52 - 4 - k, 4));
    const UnorderedGenotypeCounts data = count_unordered_genotypes(genotype_data(individuals), 1);
    EXPECT_EQ(std::string(data.letters.begin(), data.letters.end()), letters);
    ASSERT_EQ(data.genotypes.size(), 13u);
    EXPECT_EQ(letters_of(data, data.genotypes.front()), "ABCD");
    EXPECT_EQ(letters_of(data, data.genotypes.back()), "wxyz");
}

}  // namespace
