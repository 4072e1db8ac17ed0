// The report's header line.

#include <ctime>
#include <gtest/gtest.h>

#include "report/report_header.hpp"

namespace {

std::string header(const char* name, int day, int month, int year, int hour, int minute)
{
    std::tm local{};
    local.tm_mday = day;
    // std::tm counts months from 0 and years from 1900, so March 1999 is stored as 2 and 99.
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    local.tm_min = minute;
    return report_header_line(name, local);
}

TEST(ReportHeaderLine, NumbersWithoutLeadingZerosAndTheYearInFull)
{
    EXPECT_EQ(header("in.txt", 5, 3, 1999, 9, 7), "INPUT FILE: in.txt  DATE: 5-3-1999  TIME: 9:7\n\n");
    EXPECT_EQ(header("pop1.txt", 31, 12, 1999, 23, 5), "INPUT FILE: pop1.txt  DATE: 31-12-1999  TIME: 23:5\n\n");
    // Midnight shows each zero as a single digit, and the year 2000, held as 100 in tm_year, must
    // still be written in full.
    EXPECT_EQ(header("a_rather_long_genotype_file_name.txt", 1, 1, 2000, 0, 0),
              "INPUT FILE: a_rather_long_genotype_file_name.txt  DATE: 1-1-2000  TIME: 0:0\n\n");
}

}  // namespace
