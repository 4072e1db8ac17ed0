// Allele counts and frequencies of typed individuals, N and Ai, and the
// symbol order the blocks take afterwards.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/run_tables.hpp"

namespace {

// Each case runs count and then sort on one AlleleRun, checking the rows after both steps, so the
// second check also shows that every frequency moved with its symbol.
TEST(AlleleCounts, BlocksInFirstSeenOrderWithFrequenciesNAndAiThenSymbolOrder)
{
    struct Case {
        const char* what;
        // Four columns make a locus, and adjacent literals join: "DCBA" "...." "zzzz" is one
        // individual at three loci. A '.' in the first of the four makes the individual untyped
        // there.
        std::vector<std::string> individuals;
        std::string first_seen;          // AlleleSymbols after the counting
        std::vector<float> frequencies;  // in first-seen order
        // Ai is the mean number of different symbols per typed individual: BAAB and AEEE have 2
        // each, giving 2; A.B. has 3 and BBBB has 1, again giving 2.
        std::vector<float> n, ai;        // per locus
        std::string sorted;              // AlleleSymbols after sort_alleles
        std::vector<float> sorted_frequencies;
    };
    // In the last case D has 1 + 3 of 8 copies at the first locus, hence 0.5, and sorting moves
    // that value from the first row to the fourth.
    const Case cases[] = {
        {"counts 2, 3, 3 of 8 copies; the untyped third individual adds nothing",
         {"BAAB", "AEEE", "...."},
         "BAE",
         {0.25f, 0.375f, 0.375f},
         {2},
         {2.0f},
         "ABE",
         {0.375f, 0.25f, 0.375f}},
        {"first seen B, a, A; listed in code order A, B, a",
         {"BaAB"},
         "BaA",
         {0.5f, 0.25f, 0.25f},
         {1},
         {3.0f},
         "ABa",
         {0.25f, 0.5f, 0.25f}},
        {"a letter only in an untyped individual: its row stays '.' at 0 and sorts first",
         {"ABAB", ".CCC"},
         "AB.",
         {0.5f, 0.5f, 0.0f},
         {1},
         {2.0f},
         ".AB",
         {0.0f, 0.5f, 0.5f}},
        {"a '.' among copies 2 to 4 is no copy: A 1 and B 5 of 6, yet '.' counts as a symbol for Ai",
         {"A.B.", "BBBB"},
         "AB",
         {0.16666667f, 0.8333333f},
         {2},
         {2.0f},
         "AB",
         {0.16666667f, 0.8333333f}},
        {"nobody typed: N 0 and 0/0 for Ai and the reserved row",
         {"....", ".AAA"},
         ".",
         {minus_nan},
         {0},
         {minus_nan},
         ".",
         {minus_nan}},
        {"blocks follow each other; a locus without alleles in between owns no row",
         {"DCBA" "...." "zzzz", "BDDD" "...." "yzyz"},
         "DCBA" "zy",
         {0.5f, 0.125f, 0.25f, 0.125f, 0.75f, 0.25f},
         {2, 0, 2},
         {3.0f, minus_nan, 1.5f},
         "ABCD" "yz",
         {0.125f, 0.25f, 0.125f, 0.5f, 0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlleleRun run(c.individuals);
        run.count();
        EXPECT_EQ(run.symbols(), c.first_seen);
        // NaN is unequal even to itself, so a plain == on the vectors would fail the cases that
        // expect minus_nan.
        EXPECT_TRUE(same_floats(run.column(allele::frequency), c.frequencies));
        std::vector<float> n, ai;
        // Loci are numbered from 1, while n and ai are filled from index 0.
        for (int locus = 1; locus <= run.locus_count; ++locus) {
            n.push_back(run.stat(locus, col::N));
            ai.push_back(run.stat(locus, col::Ai));
        }
        EXPECT_TRUE(same_floats(n, c.n));
        EXPECT_TRUE(same_floats(ai, c.ai));

        // Sorting rearranges the rows of this same run, so the first-seen order has to be checked
        // before it.
        run.sort();
        EXPECT_EQ(run.symbols(), c.sorted);
        EXPECT_TRUE(same_floats(run.column(allele::frequency), c.sorted_frequencies));
    }
}

}  // namespace
