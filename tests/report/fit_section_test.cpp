// Section III: the chi-square of observed against expected genotype-class
// counts per locus and model, its P category for 4 degrees of freedom, the
// asterisk for expected counts below 5 and the closing warning.

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "core/genotype_class.hpp"
#include "genotypes/goodness_of_fit.hpp"
#include "report/fit_section.hpp"
#include "report/written_report.hpp"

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
    const FitTable fit = fit_genotype_classes(count, t.observed.table, t.ce.table, t.cd.table, t.stats.table);
    return written_report([&](ReportFile& report) { write_fit_section(report, count, fit, names); });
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

// A cell is the value ("%6.2lf"), a tab, the label padded to eight
// characters and a tab; the asterisk marks a model with an expected count
// below 5, and a model without a result shows placeholders in both places.
TEST(FitSection, FitCellValueAndPaddedLabel)
{
    const struct {
        ModelFit model;
        const char* cell;
    } cases[] = {
        {{3.4567, 1, true, true}, "  3.46\tP>0.05  \t"},
        {{12.0, 3, false, true}, " 12.00\tP<0.025*\t"},
        {{11.2, 3, true, true}, " 11.20\tP<0.025 \t"},
        {{10.0, 2, false, true}, " 10.00\tP<0.05* \t"},
        {{14.0, 4, true, true}, " 14.00\tP<0.01  \t"},
        {{15.0, 5, false, true}, " 15.00\tP<0.005*\t"},
        {{411.33, 6, false, true}, "411.33\tP<0.001*\t"},
        {{1234.5, 6, true, true}, "1234.50\tP<0.001 \t"},
        {{negative_nan, 6, false, false}, " -----\t-----   \t"},
        {{0.0, 1, false, false}, " -----\t-----   \t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(written_report([&](ReportFile& r) { write_fit_cell(r, c.model); }), c.cell);
    }
}

// The worked row, from tables of 100 individuals. Ce: expected 10 25 25 20 20
// against observed 6 22 30 19 23: 16/10 + 9/25 + 25/25 + 1/20 + 9/20 = 3.46,
// every count at least 5. Cd: expected 4 14 24 30 28: 4/4 + 64/14 + 36/24 +
// 121/30 + 25/28 = 11.998, with a count of 4, so the label is starred and
// the warning closes the section, without a line end.
TEST(FitSection, WorkedRow)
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
TEST(FitSection, ExpectedCountsBelowFiveAreMarked)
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
TEST(FitSection, LocusWithoutTypedIndividualsShowsPlaceholders)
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

}  // namespace
