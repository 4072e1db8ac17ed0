// Section I of the report.

#include <gtest/gtest.h>
#include <string>

#include "report/allele_section.hpp"
#include "report/written_report.hpp"
#include "support/run_tables.hpp"

namespace {

// Section I as the report file stores it: the heading, then one line per
// allele row in sorted order, every line feed stored as CR LF. At LOC1 the
// Z of the untyped third individual keeps a free row: '.', frequency 0,
// listed first. LOC2's only row is such a row at a locus nobody is typed
// at, so its frequency is 0/0; LOC3 has no allele and no line.
TEST(SectionI, HeadingAndOneLinePerAlleleRow)
{
    AlleleRun run({"ABBB" ".CCC" "....", "BABB" "...." "....", ".ZZZ" "...." "...."});
    run.count().sort();
    const LocusNames names = {"", "LOC1", "LOC2", "LOC3"};
    EXPECT_EQ(written_report([&](ReportFile& report) {
                  write_allele_section(report, run.allele_total, run.allele_symbols.v, run.allele_table.m, names);
              }),
              "\r\nI. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI\r\n\r\n"
              "\tLocus\tAllele\tFrequency\r\n\r\n"
              "\tLOC1\t  .\t0.000000\r\n"
              "\tLOC1\t  A\t0.250000\r\n"
              "\tLOC1\t  B\t0.750000\r\n"
              "\tLOC2\t  .\t-nan\r\n");
}

}  // namespace
