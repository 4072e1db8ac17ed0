// Section III: the chi-square of observed against expected genotype-class
// counts per locus and model, its P category for 4 degrees of freedom, the
// asterisk for expected counts below 5 and the closing warning.

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "report/goodness_of_fit.hpp"
#include "report/written_report.hpp"
#include "run/genotype_class.hpp"

namespace {

const double negative_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);

using Classes = std::array<float, genotype_class_count>;

// One locus as counts of the classes ABCD, AABC, AABB, AAAB, AAAA; the
// tables are handed over as frequencies, count / N, as the run leaves them.
struct Locus {
    const char* name;
    float N;
    Classes observed, ce, cd;
};

struct ClassTables {
    explicit ClassTables(int loci)
        : stats(loci, col::count), observed(loci, genotype_class_count), ce(loci, genotype_class_count),
          cd(loci, genotype_class_count)
    {
    }
    OwnedTable stats, observed, ce, cd;
};

void fill(ClassTables& t, LocusNames& names, const std::vector<Locus>& loci)
{
    names.assign(1, "");
    for (int i = 1; i <= static_cast<int>(loci.size()); ++i) {
        const Locus& l = loci[static_cast<std::size_t>(i - 1)];
        names.push_back(l.name);
        t.stats.table[i][col::N] = l.N;
        for (int k = 1; k <= genotype_class_count; ++k) {
            const std::size_t c = static_cast<std::size_t>(k - 1);
            // A locus without typed individuals is given its frequencies
            // as they are.
            const float n = l.N == 0 ? 1.0f : l.N;
            t.observed.table[i][k] = l.observed[c] / n;
            t.ce.table[i][k] = l.ce[c] / n;
            t.cd.table[i][k] = l.cd[c] / n;
        }
    }
}

std::string section_three(const std::vector<Locus>& loci)
{
    const int count = static_cast<int>(loci.size());
    ClassTables t(count);
    LocusNames names;
    fill(t, names, loci);
    return written_report([&](ReportFile& report) {
        write_goodness_of_fit(report, count, t.observed.table, t.ce.table, t.cd.table, t.stats.table, names);
    });
}

// Everything after the heading: the rows and, if any, the warning.
std::string rows_of(const std::string& section)
{
    const std::string heading = "\r\n\r\n\r\nIII. GOODNESS OF FIT (observed-expected genotype frequencies)\r\n\r\n"
                                "\tChromosome(Ce)\t\tChromatid(Cd)\r\n"
                                "Locus\t ChiSq\t  P\t\t ChiSq\t  P\r\n\r\n";
    EXPECT_EQ(section.substr(0, heading.size()), heading);
    return section.substr(heading.size());
}

const std::string warning = "\r\n*Warning: one or more genotypic classes have expected values < 5.0";

// The critical values are held in single precision: 9.488, 11.143, 14.86
// and 18.467 lie just below their decimals (so the decimal itself is in the
// higher category), 13.277 just above (so 13.277 is still category 3).
TEST(GoodnessOfFit, PCategoryAgainstSinglePrecisionCriticalValues)
{
    const struct {
        double x;
        int category;
    } cases[] = {
        {0.0, 1},      {9.4879, 1},    {9.488, 2},     {11.1429, 2},   {11.143, 3},
        {13.277, 3},   {13.2771, 4},   {14.86, 5},     {18.4669, 5},   {18.467, 6},
        {1e9, 6},      {std::numeric_limits<double>::infinity(), 6},   {negative_nan, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(p_category(c.x), c.category);
    }
}

// A cell is the value ("%6.2lf"), a tab, the label padded to eight
// characters and a tab; the asterisk marks a model with an expected count
// below 5.
TEST(GoodnessOfFit, FitCellValueAndPaddedLabel)
{
    const struct {
        double x;
        int category;
        int counts_ok;
        const char* cell;
    } cases[] = {
        {3.4567, 1, 1, "  3.46\tP>0.05  \t"},
        {12.0, 3, 0, " 12.00\tP<0.025*\t"},
        {11.2, 3, 1, " 11.20\tP<0.025 \t"},
        {10.0, 2, 0, " 10.00\tP<0.05* \t"},
        {14.0, 4, 1, " 14.00\tP<0.01  \t"},
        {15.0, 5, 0, " 15.00\tP<0.005*\t"},
        {411.33, 6, 0, "411.33\tP<0.001*\t"},
        {1234.5, 6, 1, "1234.50\tP<0.001 \t"},
        {negative_nan, 6, 0, "  -nan\tP<0.001*\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(written_report([&](ReportFile& r) { write_fit_cell(r, c.x, c.category, c.counts_ok); }), c.cell);
    }
}

// The worked row, from tables of 100 individuals. Ce: expected 10 25 25 20 20
// against observed 6 22 30 19 23: 16/10 + 9/25 + 25/25 + 1/20 + 9/20 = 3.46,
// every count at least 5. Cd: expected 4 14 24 30 28: 4/4 + 64/14 + 36/24 +
// 121/30 + 25/28 = 11.998, with a count of 4, so the label is starred and
// the warning closes the section, without a line end.
TEST(GoodnessOfFit, WorkedRow)
{
    const std::string section = section_three({{"L1", 100, {6, 22, 30, 19, 23}, {10, 25, 25, 20, 20},
                                                 {4, 14, 24, 30, 28}}});
    EXPECT_EQ(rows_of(section), "L1\t  3.46\tP>0.05  \t 12.00\tP<0.025*\t\r\n" + warning);
}

// The 5.0 test per model: exactly 5 passes, 4.999 fails, an expected zero
// fails (and its class adds nothing, whatever was observed there), a count
// that is not a number fails and turns the sum into one, which is no test
// result: the cell shows placeholders instead of a value and a category.
// Without a failure anywhere there is no warning and the section ends with
// the last row's line end.
TEST(GoodnessOfFit, ExpectedCountsBelowFiveAreMarked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Classes observed{5, 20, 25, 25, 25};
    const struct {
        const char* what;
        Locus locus;
        const char* rows;
        bool warned;
    } cases[] = {
        {"exactly 5.0 passes",
         {"L1", 100, observed, observed, observed},
         "L1\t  0.00\tP>0.05  \t  0.00\tP>0.05  \t\r\n", false},
        {"4.999 fails",
         {"L1", 100, observed, observed, {4.999f, 20.001f, 25, 25, 25}},
         "L1\t  0.00\tP>0.05  \t  0.00\tP>0.05* \t\r\n", true},
        // Ce: (22 - 25)^2 / 25 = 0.36, the 5 observed in ABCD ignored.
        // Cd: (22 - 20)^2 / 20 = 0.20.
        {"an expected zero fails and adds nothing",
         {"L1", 100, {5, 22, 25, 25, 25}, {0, 25, 25, 25, 25}, observed},
         "L1\t  0.36\tP>0.05* \t  0.20\tP>0.05  \t\r\n", true},
        {"not a number",
         {"L1", 100, observed, {5, 20, 25, 25, nan}, {nan, 20, 25, 25, 25}},
         "L1\t -----\t-----   \t -----\t-----   \t\r\n", true},
        {"an infinite expected count",
         {"L1", 100, observed, observed, {5, 20, 25, 25, std::numeric_limits<float>::infinity()}},
         "L1\t  0.00\tP>0.05  \t -----\t-----   \t\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows_of(section_three({c.locus})), std::string(c.rows) + (c.warned ? warning : ""));
    }
}

// A locus where nobody is typed (N = 0) has no test under either model,
// whether its class frequencies are not-a-number (letters only in untyped
// individuals) or zero (no letters at all); the loci beside it keep their
// cells, and the expected-count flags still raise the warning.
TEST(GoodnessOfFit, LocusWithoutTypedIndividualsShowsPlaceholders)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Classes none{nan, nan, nan, nan, nan};
    const Classes zeros{0, 0, 0, 0, 0};
    const Classes sound{5, 20, 25, 25, 25};
    const std::string section = section_three({{"Norm", 100, sound, sound, sound},
                                               {"Gone", 0, none, none, none},
                                               {"Void", 0, zeros, zeros, zeros},
                                               {"Last", 100, sound, sound, sound}});
    EXPECT_EQ(rows_of(section), "Norm\t  0.00\tP>0.05  \t  0.00\tP>0.05  \t\r\n"
                                "Gone\t -----\t-----   \t -----\t-----   \t\r\n"
                                "Void\t -----\t-----   \t -----\t-----   \t\r\n"
                                "Last\t  0.00\tP>0.05  \t  0.00\tP>0.05  \t\r\n" +
                                    warning);
}

// Each row of each table is multiplied by its own locus's N, in place.
TEST(GoodnessOfFit, ClassTablesHoldCountsAfterTheCall)
{
    ClassTables t(2);
    LocusNames names;
    fill(t, names,
         {{"L1", 8, {1, 2, 1, 2, 2}, {1, 1, 2, 2, 2}, {0, 2, 2, 2, 2}},
          {"L2", 16, {4, 4, 4, 2, 2}, {2, 2, 4, 4, 4}, {8, 2, 2, 2, 2}}});
    written_report([&](ReportFile& report) {
        write_goodness_of_fit(report, 2, t.observed.table, t.ce.table, t.cd.table, t.stats.table, names);
    });
    const Classes expected[2][3] = {
        {{1, 2, 1, 2, 2}, {1, 1, 2, 2, 2}, {0, 2, 2, 2, 2}},
        {{4, 4, 4, 2, 2}, {2, 2, 4, 4, 4}, {8, 2, 2, 2, 2}},
    };
    for (int i = 1; i <= 2; ++i)
        for (int k = 1; k <= genotype_class_count; ++k) {
            const std::size_t c = static_cast<std::size_t>(k - 1);
            EXPECT_EQ(t.observed.table[i][k], expected[i - 1][0][c]) << "locus " << i << " class " << k;
            EXPECT_EQ(t.ce.table[i][k], expected[i - 1][1][c]) << "locus " << i << " class " << k;
            EXPECT_EQ(t.cd.table[i][k], expected[i - 1][2][c]) << "locus " << i << " class " << k;
        }
}

}  // namespace
