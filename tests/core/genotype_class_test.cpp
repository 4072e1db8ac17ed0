// The pair rule that sorts four allele copies into five genotype classes.

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "core/genotype_class.hpp"

namespace {

using enum GenotypeClass;

GenotypeClass class_of(const std::string& copies)
{
    return genotype_class(copies[0], copies[1], copies[2], copies[3]);
}

TEST(GenotypeClass, PairRuleOnCopiesAsTyped)
{
    struct Case {
        const char* copies;
        GenotypeClass expected;
        int distinct;
    };
    const Case cases[] = {
        {"AaBb", ABCD, 4},  // case makes four different alleles
        {"ABBA", AABB, 2},
        {"BAAA", AAAB, 2},
        {"A..B", AABC, 3},  // the two unscored copies count as one equal pair
        {"zZzZ", AABB, 2},
        {"CCCC", AAAA, 1},
        {"....", AAAA, 1},
        {"ABCA", AABC, 3},
    };
    for (const Case& c : cases) {
        std::string copies = c.copies;
        std::sort(copies.begin(), copies.end());
        // Every order of the same four copies falls into the same class.
        do {
            EXPECT_EQ(class_of(copies), c.expected) << copies << " (from " << c.copies << ")";
        } while (std::next_permutation(copies.begin(), copies.end()));
        EXPECT_EQ(distinct_alleles(c.expected), c.distinct) << c.copies;
    }
}

// Against an independent count: the multiplicities of the symbols among the
// four copies name the class, and the number of symbols is distinct_alleles.
TEST(GenotypeClass, AgreesWithSymbolMultiplicitiesOverEveryFourCopies)
{
    const std::map<std::string, GenotypeClass> by_multiplicities = {
        {"1111", ABCD}, {"112", AABC}, {"22", AABB}, {"13", AAAB}, {"4", AAAA}};
    const std::string alphabet = "AaB.";
    int seen = 0;
    for (char c1 : alphabet)
        for (char c2 : alphabet)
            for (char c3 : alphabet)
                for (char c4 : alphabet) {
                    std::map<char, int> count;
                    for (char c : {c1, c2, c3, c4})
                        ++count[c];
                    std::string multiplicities;
                    for (const auto& [symbol, n] : count)
                        multiplicities += static_cast<char>('0' + n);
                    std::sort(multiplicities.begin(), multiplicities.end());
                    const GenotypeClass got = genotype_class(c1, c2, c3, c4);
                    const std::string copies{c1, c2, c3, c4};
                    EXPECT_EQ(got, by_multiplicities.at(multiplicities)) << copies;
                    EXPECT_EQ(distinct_alleles(got), static_cast<int>(count.size())) << copies;
                    ++seen;
                }
    EXPECT_EQ(seen, 256);
}

}  // namespace
