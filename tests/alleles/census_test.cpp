// The allele census: A, the number of different letters at each locus over
// every individual, typed or not, and the layout of one block of allele
// rows per locus.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "alleles/census.hpp"
#include "core/symbols.hpp"
#include "support/run_tables.hpp"

namespace {

TEST(AlleleCensus, CountsLettersOfEveryIndividualAndLaysOutOneBlockPerLocus)
{
    struct Case {
        const char* what;
        std::vector<std::string> individuals;
        std::vector<float> a;           // A of each locus
        std::vector<float> row_locus;   // AlleleTable column 1, row by row
    };
    const Case cases[] = {
        {"loci of 2, 0 and 3 alleles; the 13th column belongs to no locus",
         {"ABBA" "...." "CaCb" "Z", "BAAB" "...." "aCbC" "Y"},
         {2, 0, 3},
         {1, 1, 3, 3, 3}},
        {"a locus of dots owns no row: the next one starts at row 1", {"...." "ABAB", "...." "BBBB"}, {0, 2}, {2, 2}},
        {"a letter only an untyped individual carries still gets a row", {"ABAB", ".CCC"}, {3}, {1, 1, 1}},
        {"upper and lower case are different alleles", {"AaAa"}, {2}, {1, 1}},
        {"no letter anywhere: no allele rows at all", {"....", "...."}, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlleleRun run(c.individuals);
        std::vector<float> a;
        for (int locus = 1; locus <= run.locus_count; ++locus)
            a.push_back(run.stat(locus, col::A));
        EXPECT_TRUE(same_floats(a, c.a));
        EXPECT_EQ(run.allele_total, static_cast<int>(c.row_locus.size()));
        EXPECT_TRUE(same_floats(run.column(allele::locus), c.row_locus));
        EXPECT_TRUE(same_floats(run.column(allele::frequency), std::vector<float>(c.row_locus.size(), 0.0f)));
    }
}

// Many loci, in several runs of loci, laid out on one thread and on three:
// each locus's rows follow the rows of every locus before it.
TEST(AlleleCensus, FromLettersLaysOutManyLociAlikeOnAnyNumberOfThreads)
{
    const int loci = 10'000;
    std::vector<std::uint64_t> letters(static_cast<std::size_t>(loci) + 1, 0);
    std::vector<float> expected_rows;
    for (int locus = 1; locus <= loci; ++locus) {
        const int alleles = (locus * 7) % 5;  // 0 to 4
        for (int k = 0; k < alleles; ++k)
            letters[static_cast<std::size_t>(locus)] |= symbol_bits.letter[static_cast<unsigned char>('A' + 2 * k)];
        expected_rows.insert(expected_rows.end(), static_cast<std::size_t>(alleles), static_cast<float>(locus));
    }
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        FloatMatrix stats = fmatrix(1, loci, 1, col::count);
        const int total = census_from_letters(loci, letters, stats, threads);
        ASSERT_EQ(total, static_cast<int>(expected_rows.size()));
        FloatMatrix table = fmatrix(1, total, 1, allele::column_count);
        label_allele_rows(loci, table, stats, threads);
        for (int locus = 1; locus <= loci; ++locus)
            ASSERT_EQ(allele_count(stats, locus), (locus * 7) % 5) << "locus " << locus;
        for (int row = 1; row <= total; ++row) {
            ASSERT_EQ(table[row][allele::locus], expected_rows[static_cast<std::size_t>(row - 1)]) << "row " << row;
            ASSERT_EQ(table[row][allele::frequency], 0.0f);
        }
    }
}

}  // namespace
