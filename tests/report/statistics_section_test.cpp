// Section II: one row of the nine statistics per locus, the Means row, the
// StDev row and the alpha note, checked byte for byte from LocusStats rows
// whose statistics agree with each other (F = 1 - Ho / He wherever He is
// not zero, F = 0 where it is).

#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "genotypes/locus_summary.hpp"
#include "report/statistics_section.hpp"
#include "report/written_report.hpp"

namespace {

struct Locus {
    const char* name;
    float N, A, Ai, G, Ho, HeCe, FCe, HeCd, FCd;
};

std::string section_two(const std::vector<Locus>& loci, float alpha = 0.142857f)
{
    const int count = static_cast<int>(loci.size());
    OwnedTable stats(count, col::count);
    LocusNames names(1);
    for (int i = 1; i <= count; ++i) {
        const Locus& l = loci[static_cast<std::size_t>(i - 1)];
        names.push_back(l.name);
        const float row[] = {l.N, l.A, l.Ai, l.G, l.Ho, l.HeCe, l.FCe, l.HeCd, l.FCd};
        for (int j = 1; j <= col::count; ++j)
            stats.table[i][j] = row[j - 1];
    }
    return written_report(
        [&](ReportFile& report) {
            write_statistics_section(report, count, stats.table, summarise_loci(count, stats.table), alpha, names);
        });
}

// From the blank line before the Means row to the end of the section.
std::string summary_rows(const std::string& section) { return section.substr(section.find("\r\nMeans:")); }

// The cells of the StDev row, its label first.
std::vector<std::string> stdev_cells(const std::string& section)
{
    const std::size_t start = section.find("StDev:");
    std::istringstream line(section.substr(start, section.find('\r', start) - start));
    std::vector<std::string> cells;
    for (std::string cell; std::getline(line, cell, '\t');)
        cells.push_back(cell);
    return cells;
}

const std::string heading = "\r\n\r\nII. POPULATION GENETIC STATISTICS\r\n\r\n"
                            "\t\t\t\t\t\tChromosome(Ce)\tChromatid(Cd)\r\n"
                            "Locus\tN\t  A\t Ai\t  G\t  Ho\tHe(Ce)\t F(Ce)\tHe(Cd)\t F(Cd)\r\n\r\n";

// With one locus the Means row repeats it (the F cells pooled from the same
// single values) and there is no spread to show.
TEST(StatisticsTable, OneLocusSectionWithTheWorkedRow)
{
    const std::string section =
        section_two({{"L1", 24, 3, 2.125f, 6, 0.541667f, 0.6f, 0.097222f, 0.58f, 0.066092f}});
    EXPECT_EQ(section, heading +
                           "L1\t24\t  3\t2.125\t  6\t0.542\t0.600\t 0.097\t0.580\t 0.066\r\n"
                           "\r\nMeans:\t24.000\t3.000\t2.125\t6.000\t0.542\t0.600\t 0.097\t0.580\t 0.066"
                           "\r\nStDev:\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----"
                           "\r\n\r\n*Note: for chromatid segregation, alpha = 0.143");
}

// Three loci. Means multiply the single-precision sums by the
// single-precision 1/3, which lies above 1/3: N sums to 60 and shows 20.000,
// and Ai sums to exactly 3.9375, whose true mean 1.3125 would be written
// 1.312 (a tie, to even) but whose product with that reciprocal is written
// 1.313. The F cells of Means are pooled: 1 - 1.2/1.9 and 1 - 1.2/1.5.
// StDev by hand, F weighted by He (m = 3 for every column):
//   N 19 20 21: sqrt((1202 - 3600/3)/2) = 1;  G 3 5 10: sqrt(13) = 3.606;
//   Ai: sqrt((5.17578125 - 15.50390625/3)/2) = 0.0625 exactly, a tie: 0.062;
//   HeCe 0.5 0.6 0.8: 0.153;  F(Ce)*He 0.2 0.1 0.4: sqrt((0.21 - 0.49/3)/2) = 0.153;
//   HeCd 0.4 0.5 0.6: 0.100;  F(Cd)*He 0.1 0 0.2: sqrt((0.05 - 0.09/3)/2) = 0.100.
// The Means line has no line end of its own, the StDev line ends in a tab.
TEST(StatisticsTable, ThreeLociMeansAndStandardDeviations)
{
    const std::string section = section_two({
        {"L1", 19, 2, 1.25f, 3, 0.3f, 0.5f, 0.4f, 0.4f, 0.25f},
        {"L2", 20, 3, 1.3125f, 5, 0.5f, 0.6f, 1.0f / 6.0f, 0.5f, 0.0f},
        {"L3", 21, 4, 1.375f, 10, 0.4f, 0.8f, 0.5f, 0.6f, 1.0f / 3.0f},
    });
    EXPECT_EQ(summary_rows(section),
              "\r\nMeans:\t20.000\t3.000\t1.313\t6.000\t0.400\t0.633\t 0.368\t0.500\t 0.200"
              "\r\nStDev:\t1.000\t1.000\t0.062\t3.606\t0.100\t0.153\t 0.153\t0.100\t 0.100\t"
              "\r\n\r\n*Note: for chromatid segregation, alpha = 0.143");
    EXPECT_NE(section.find("\r\nL2\t20\t  3\t1.312\t  5\t0.500\t0.600\t 0.167\t0.500\t 0.000\r\n"),
              std::string::npos);
}

// A monomorphic locus has no fixation index: both F cells are placeholders
// (the second ending the line), its He still reads 0.000, and the F StDevs
// count only the two other loci. By hand, F weighted by He, m = 2:
//   F(Ce)*He 0.1 0.2: sqrt((0.05 - 0.09/2)/1) = 0.0707 (m = 3 would give 0.100);
//   F(Cd)*He 0.4 0.2: sqrt((0.2 - 0.36/2)/1) = 0.1414 (m = 3 would give 0.200).
TEST(StatisticsTable, ZeroHeLocusShowsPlaceholdersAndLeavesTheFSpread)
{
    const std::string section = section_two({
        {"L1", 10, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.8f, 0.5f},
        {"L2", 10, 2, 1.5f, 3, 0.2f, 0.4f, 0.5f, 0.4f, 0.5f},
        {"L3", 10, 1, 1.0f, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    });
    EXPECT_NE(section.find("\r\nL3\t10\t  1\t1.000\t  1\t0.000\t0.000\t-----\t0.000\t-----\r\n\r\nMeans:"),
              std::string::npos);
    const std::vector<std::string> cells = stdev_cells(section);
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[7], " 0.071");
    EXPECT_EQ(cells[9], " 0.141");
}

// An alpha below -2 makes He(Cd) negative. That is not a zero He: the F(Cd)
// cell holds 1 - Ho/He(Cd), every row ends with its line end, and both loci
// count in the F(Cd) spread. By hand, F(Cd)*He -1.5 -0.75, m = 2:
//   sqrt((2.8125 - 5.0625/2)/1) = 0.530.
TEST(StatisticsTable, NegativeHeCdRowIsComplete)
{
    const std::string section = section_two(
        {
            {"L1", 12, 2, 1.75f, 4, 0.5f, 0.5f, 0.0f, -1.0f, 1.5f},
            {"L2", 12, 2, 1.75f, 4, 0.25f, 0.5f, 0.5f, -0.5f, 1.5f},
        },
        -3.0f);
    EXPECT_NE(section.find(heading + "L1\t12\t  2\t1.750\t  4\t0.500\t0.500\t 0.000\t-1.000\t 1.500\r\n"
                                     "L2\t12\t  2\t1.750\t  4\t0.250\t0.500\t 0.500\t-0.500\t 1.500\r\n\r\nMeans:"),
              std::string::npos);
    const std::vector<std::string> cells = stdev_cells(section);
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[9], " 0.530");
}

// Loci that share a value spread by exactly nothing. The one-pass formula
// in single precision cancelled here: three loci of N = 3863 gave -nan and
// three of N = 1367 gave 0.408. F(Ce) and F(Cd) share one value too, so
// their products with He are equal at every locus.
TEST(StatisticsTable, EqualValuesAtEveryLocusSpreadByZero)
{
    for (const int loci : {2, 3, 5, 17, 30}) {
        for (const float n : {3863.0f, 1367.0f, 1201.0f, 12.0f}) {
            SCOPED_TRACE("loci " + std::to_string(loci) + ", N " + std::to_string(n));
            std::vector<Locus> rows(static_cast<std::size_t>(loci),
                                    Locus{"L", n, 3, 2.1f, 7, 0.61f, 0.63f, 1.0f - 0.61f / 0.63f, 0.6f,
                                          1.0f - 0.61f / 0.6f});
            const std::vector<std::string> cells = stdev_cells(section_two(rows));
            EXPECT_EQ(cells, (std::vector<std::string>{"StDev:", "0.000", "0.000", "0.000", "0.000", "0.000",
                                                       "0.000", " 0.000", "0.000", " 0.000"}));
        }
    }
}

// The F columns count only loci whose He is not zero: with one such locus
// there is no spread to show, and the cell is the placeholder (here F(Ce)
// only; F(Cd) has two loci). A not-a-number value anywhere in a column
// (a locus where nobody is typed) makes that column's spread not-a-number.
TEST(StatisticsTable, FewerThanTwoValuesOrAnUndefinedOneInAColumn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::string> cells = stdev_cells(section_two({
        {"L1", 10, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.8f, 0.5f},
        {"L2", 10, 1, 1.0f, 1, 0.0f, 0.0f, 0.0f, 0.4f, 1.0f},
        {"L3", 0, 0, nan, 0, nan, 0.0f, 0.0f, nan, nan},
    }));
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[3], "-nan");    // Ai
    EXPECT_EQ(cells[7], "-----");  // F(Ce): He is zero at two loci
    EXPECT_EQ(cells[8], "-nan");    // He(Cd)
    EXPECT_EQ(cells[9], "-nan");    // F(Cd): L3's He(Cd) is not a number, not zero
    EXPECT_EQ(cells[1], "5.774");   // N: 10 10 0
}

// Distinct values: the two-pass deviation in double precision, where the
// one-pass formula in single precision loses the last digit. N 1000 1001
// 1002 1004: mean 1001.75, squares 1.75^2 + 0.75^2 + 0.25^2 + 2.25^2 =
// 8.75, sd = sqrt(8.75 / 3) = 1.70783, written 1.708.
TEST(StatisticsTable, StandardDeviationFromTheMeanInTwoPasses)
{
    const std::vector<std::string> cells = stdev_cells(section_two({
        {"L1", 1000, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.5f, 0.2f},
        {"L2", 1001, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.5f, 0.2f},
        {"L3", 1002, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.5f, 0.2f},
        {"L4", 1004, 2, 1.5f, 3, 0.4f, 0.5f, 0.2f, 0.5f, 0.2f},
    }));
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[1], "1.708");
    EXPECT_EQ(cells[2], "0.000");
}

TEST(StatisticsTable, ClosingNoteStatesAlphaWithThreeDecimals)
{
    const struct {
        float alpha;
        const char* note;
    } cases[] = {
        {0.25f, "alpha = 0.250"},
        {0.142857f, "alpha = 0.143"},
        {0.0f, "alpha = 0.000"},
        {-3.0f, "alpha = -3.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string section = section_two({{"L1", 4, 1, 1, 1, 0, 0, 0, 0, 0}}, c.alpha);
        const std::string ending = std::string("\r\n\r\n*Note: for chromatid segregation, ") + c.note;
        ASSERT_GE(section.size(), ending.size());
        EXPECT_EQ(section.substr(section.size() - ending.size()), ending);
    }
}

}  // namespace
