// The enumeration of possible genotypes: the run's generator, the scaling
// of its results to allele rows, the order in which a locus's genotypes are
// discovered and the number of draws it takes, and the working rows of
// DrawAlleles that the chromatid model reads.

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/run_tables.hpp"
#include "genotypes/chromatid_model.hpp"
#include "genotypes/enumeration.hpp"
#include "genotypes/random.hpp"
#include "run/dialogue.hpp"

namespace {

// One locus as the enumeration sees it: its allele frequencies in rows
// first_row .. first_row + A - 1 of AlleleTable, and its working tables.
struct Locus {
    explicit Locus(const std::vector<float>& frequencies, int first_row = 1)
        : first_row(first_row),
          alleles(static_cast<int>(frequencies.size())),
          count(possible_genotype_count(alleles)),
          allele_table(1, first_row + alleles - 1, 1, 2, unset),
          possible(count)
    {
        for (int k = 0; k < alleles; ++k)
            allele_table[first_row + k][allele::frequency] = frequencies[static_cast<std::size_t>(k)];
    }

    std::int64_t enumerate(RandomGenerator& generator, float alpha = default_alpha)
    {
        if (count == 0)
            return 0;
        return enumerate_locus(first_row, alleles, allele_table.m, alpha, generator,
                               draw_tables.table_for(first_row, alleles), scratch, possible);
    }

    // The genotypes in order of discovery, allele row r written as the r-th
    // capital letter.
    std::vector<std::string> discovered() const
    {
        std::vector<std::string> rows;
        for (int k = 1; k <= count; ++k) {
            std::string letters;
            for (int copy = 1; copy <= 4; ++copy)
                letters += static_cast<char>('A' + possible.rows[k][copy]);
            rows.push_back(letters);
        }
        return rows;
    }

    int first_row, alleles, count;
    OwnedMatrix<float> allele_table;
    PossibleGenotypes possible;
    DrawScratch scratch;
    DrawTableCache draw_tables;
};

std::vector<float> uniform(int alleles) { return std::vector<float>(static_cast<std::size_t>(alleles), 1.0f / alleles); }

TEST(Generator, FirstResultsFromTheStartUpState)
{
    RandomGenerator generator;
    std::vector<int> results;
    for (int k = 0; k < 6; ++k)
        results.push_back(generator.next());
    EXPECT_EQ(results, (std::vector<int>{16838, 5758, 10113, 17515, 31051, 5627}));
}

TEST(AlleleRowDraw, FirstTwoDrawsOfARunForTwoAlleles)
{
    RandomGenerator generator;
    EXPECT_EQ(allele_row_of_result(generator.next(), 1, 2.0f), 2);  // t = 16838: x - 1 = 0.51387...
    EXPECT_EQ(allele_row_of_result(generator.next(), 1, 2.0f), 1);  // t = 5758: x - 1 = 0.17573...
}

// Over the generator's 32768 results the first and the last row get half
// the share of an inner one, wherever the locus's block starts.
TEST(AlleleRowDraw, SharesOfTheRowsOverAllResults)
{
    struct Case {
        int first_row;
        float alleles;
        std::vector<int> shares;
    };
    const Case cases[] = {
        {1, 1.0f, {32768}},
        {1, 3.0f, {8192, 16384, 8192}},
        {1001, 3.0f, {8192, 16384, 8192}},
        {7, 2.0f, {16384, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first row " + std::to_string(c.first_row) + ", A " + std::to_string(c.alleles));
        std::vector<int> shares(c.shares.size(), 0);
        for (int t = 0; t <= 32767; ++t) {
            const int row = allele_row_of_result(t, c.first_row, c.alleles);
            ASSERT_GE(row, c.first_row);
            ASSERT_LT(row, c.first_row + static_cast<int>(c.shares.size()));
            ++shares[static_cast<std::size_t>(row - c.first_row)];
        }
        EXPECT_EQ(shares, c.shares);
    }
}

TEST(Enumeration, PossibleGenotypesAndDrawsFromTheStartUpState)
{
    struct Case {
        int alleles, count;
        std::int64_t draws;
    };
    const Case cases[] = {{1, 1, 1}, {2, 5, 13}, {3, 15, 259}, {4, 35, 2053}, {5, 70, 3902}, {6, 126, 7506}};
    for (const Case& c : cases) {
        SCOPED_TRACE("A = " + std::to_string(c.alleles));
        EXPECT_EQ(possible_genotype_count(c.alleles), c.count);
        RandomGenerator generator;
        Locus locus(uniform(c.alleles));
        EXPECT_EQ(locus.enumerate(generator), c.draws);
    }
    EXPECT_EQ(possible_genotype_count(0), 0);
    EXPECT_EQ(possible_genotype_count(52), 341055);
}

TEST(Enumeration, DiscoveryOrders)
{
    RandomGenerator generator;
    Locus first(uniform(2));
    EXPECT_EQ(first.enumerate(generator), 13);
    EXPECT_EQ(first.discovered(), (std::vector<std::string>{"AABB", "AAAA", "BBBB", "AAAB", "ABBB"}));
    // A second locus of two alleles goes on from where the first one left
    // the generator.
    Locus second(uniform(2), 3);
    EXPECT_EQ(second.enumerate(generator), 17);
    EXPECT_EQ(second.discovered(), (std::vector<std::string>{"AABB", "AAAB", "AAAA", "ABBB", "BBBB"}));

    RandomGenerator fresh;
    Locus three(uniform(3));
    EXPECT_EQ(three.enumerate(fresh), 259);
    EXPECT_EQ(three.discovered(),
              (std::vector<std::string>{"ABBB", "AABC", "AABB", "BBBC", "BCCC", "ABBC", "BBCC", "ACCC", "BBBB", "CCCC",
                                        "ABCC", "AAAA", "AACC", "AAAB", "AAAC"}));
}

TEST(Enumeration, LocusWithoutAllelesDrawsNothing)
{
    RandomGenerator generator;
    generator.set_state(987654321u);
    Locus none({});
    PossibleGenotypes nothing(0);
    DrawScratch scratch;
    EXPECT_EQ(enumerate_locus(1, 0, none.allele_table.m, default_alpha, generator, make_draw_table(1, 1), scratch,
                              nothing),
              0);
    EXPECT_EQ(generator.state(), 987654321u);
}

// The enumeration as the method states it: four allele draws per genotype,
// the Ce product formed in draw order, and a search of the genotypes found
// so far one by one. The program's own enumeration must give the same rows,
// products, probabilities, number of draws and generator state.
struct Listed {
    std::vector<std::array<int, 4>> rows;
    std::vector<float> ce_products, cd_probabilities;
    std::int64_t draws = 0;
};

Listed enumerate_by_search(const Locus& locus, float alpha, RandomGenerator& generator)
{
    Listed listed;
    OwnedMatrix<float> draw_alleles(0, 4, 0, 3, 0.0f);
    OwnedMatrix<char> genotype(1, 1, 1, 4, '?');
    while (static_cast<int>(listed.rows.size()) < locus.count) {
        ++listed.draws;
        for (int row = 0; row <= 3; ++row)
            for (int column = 0; column <= 2; ++column)
                draw_alleles[row][column] = 0.0f;
        float product = 1.0f;
        std::array<int, 4> rows{};
        for (int& row : rows) {
            const int allele_row =
                allele_row_of_result(generator.next(), locus.first_row, static_cast<float>(locus.alleles));
            add_drawn_allele(allele_row, locus.first_row, locus.allele_table.m, draw_alleles.m);
            product = static_cast<float>(static_cast<double>(product) *
                                         locus.allele_table[allele_row][allele::frequency]);
            row = allele_row - locus.first_row;
        }
        std::sort(rows.begin(), rows.end());
        if (std::find(listed.rows.begin(), listed.rows.end(), rows) != listed.rows.end())
            continue;
        listed.rows.push_back(rows);
        listed.ce_products.push_back(product);
        sort_by_copies(draw_alleles.m);
        for (int copy = 1; copy <= 4; ++copy)
            genotype[1][copy] = static_cast<char>(rows[static_cast<std::size_t>(copy - 1)]);
        listed.cd_probabilities.push_back(chromatid_probability(1, draw_alleles.m, genotype.m, alpha));
    }
    return listed;
}

TEST(Enumeration, SameResultsAsSearchingTheGenotypesFoundSoFar)
{
    RandomGenerator generator;
    int first_row = 1;
    for (int alleles = 1; alleles <= 8; ++alleles) {
        SCOPED_TRACE("A = " + std::to_string(alleles) + " from row " + std::to_string(first_row));
        // Frequencies whose products round differently in different orders.
        std::vector<float> frequencies;
        for (int k = 1; k <= alleles; ++k)
            frequencies.push_back(static_cast<float>(k) / static_cast<float>(alleles * (alleles + 1) / 2));
        Locus locus(frequencies, first_row);

        const std::uint32_t start = generator.state();
        const Listed expected = enumerate_by_search(locus, default_alpha, generator);
        const std::uint32_t end = generator.state();
        generator.set_state(start);
        EXPECT_EQ(locus.enumerate(generator), expected.draws);
        EXPECT_EQ(generator.state(), end);
        for (int k = 1; k <= locus.count; ++k) {
            const auto& rows = expected.rows[static_cast<std::size_t>(k - 1)];
            for (int copy = 1; copy <= 4; ++copy)
                ASSERT_EQ(locus.possible.rows[k][copy], rows[static_cast<std::size_t>(copy - 1)]) << "row " << k;
            ASSERT_TRUE(same_float(locus.possible.ce_products[k], expected.ce_products[static_cast<std::size_t>(k - 1)]))
                << "row " << k;
            ASSERT_TRUE(
                same_float(locus.possible.cd_probabilities[k], expected.cd_probabilities[static_cast<std::size_t>(k - 1)]))
                << "row " << k;
        }
        first_row += alleles;
    }
}

// DrawAlleles after the four draws of a genotype and sort_by_copies: empty
// rows first, the allele with the most copies in row 3, alleles of equal
// copies in the order they were first drawn. Column 0 counts the allele's
// row from 1 within the locus, here a locus whose block starts at row 5.
TEST(DrawAlleles, RowsSortedByCopiesForEachClass)
{
    struct Case {
        const char* drawn;  // allele rows within the locus, as letters
        float rows[4][3];   // allele row from 1, frequency, copies
    };
    const Case cases[] = {
        {"DCBA", {{4, 0.4f, 1}, {3, 0.3f, 1}, {2, 0.2f, 1}, {1, 0.1f, 1}}},  // ABCD
        {"BAAC", {{0, 0, 0}, {2, 0.2f, 1}, {3, 0.3f, 1}, {1, 0.1f, 2}}},     // AABC
        {"BABA", {{0, 0, 0}, {0, 0, 0}, {2, 0.2f, 2}, {1, 0.1f, 2}}},        // AABB
        {"ADAA", {{0, 0, 0}, {0, 0, 0}, {4, 0.4f, 1}, {1, 0.1f, 3}}},        // AAAB
        {"CCCC", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0.3f, 4}}},           // AAAA
    };
    OwnedMatrix<float> allele_table(1, 8, 1, 2, unset);
    const float frequencies[] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int k = 0; k < 4; ++k)
        allele_table[5 + k][allele::frequency] = frequencies[k];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        OwnedMatrix<float> draw_alleles(0, 4, 0, 3, unset);
        for (int row = 0; row <= 3; ++row)
            for (int column = 0; column <= 2; ++column)
                draw_alleles[row][column] = 0.0f;
        for (int copy = 0; copy < 4; ++copy)
            add_drawn_allele(5 + (c.drawn[copy] - 'A'), 5, allele_table.m, draw_alleles.m);
        sort_by_copies(draw_alleles.m);
        for (int row = 0; row <= 3; ++row)
            for (int column = 0; column <= 2; ++column)
                EXPECT_EQ(draw_alleles[row][column], c.rows[row][column]) << "row " << row << " column " << column;
        for (int column = 0; column <= 3; ++column)
            EXPECT_EQ(draw_alleles[4][column], unset);
    }
}

}  // namespace
