// The report of each population: R.POP.report with a final .report of R
// taken off, POP's bytes outside A-Z a-z 0-9 . _ - made '_', and two
// populations that would share a report refused.

#include <gtest/gtest.h>

#include "core/failure.hpp"
#include "report/population_file_names.hpp"

namespace {

TEST(PopulationFileNames, BytesOutsideTheSafeSetBecomeUnderscores)
{
    EXPECT_EQ(population_file_part("North-1.b_c"), "North-1.b_c");
    EXPECT_EQ(population_file_part("a b/c\\d:e"), "a_b_c_d_e");
    EXPECT_EQ(population_file_part("Z\xC3\xBCrich"), "Z__rich");
    EXPECT_EQ(population_file_part(".."), "..");
}

TEST(PopulationFileNames, ReportNamesKeepTheStemOfTheReport)
{
    EXPECT_EQ(population_report_names("x.report", {"north", "s 1"}),
              (std::vector<std::string>{"x.north.report", "x.s_1.report"}));
    EXPECT_EQ(population_report_names("out/results", {"P"}), (std::vector<std::string>{"out/results.P.report"}));
    EXPECT_EQ(population_report_names("x.rep", {"P"}), (std::vector<std::string>{"x.rep.P.report"}));
    EXPECT_EQ(population_report_names(".report", {"P"}), (std::vector<std::string>{".P.report"}));
}

TEST(PopulationFileNames, PopulationsThatShareAReportAreRefused)
{
    try {
        population_report_names("x.report", {"a", "b c", "d", "b/c"});
        ADD_FAILURE() << "two populations were given one report";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.status(), 1);
        EXPECT_EQ(std::string(failure.what()),
                  "fourfold: the populations 'b c' and 'b/c' would both be reported in x.b_c.report; rename one of "
                  "them");
    }
}

}  // namespace
