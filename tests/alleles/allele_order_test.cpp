// The symbol order of the allele blocks and section I of the report.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "alleles/run_tables.hpp"
#include "report/report_file.hpp"
#include "support/run_binary.hpp"

namespace {

// Each value starts as its symbol's position, so the values show where
// every exchange took the symbol.
TEST(ShellSortSymbols, OrdersByUnsignedCodeAndCarriesTheValuesAlong)
{
    struct Case {
        std::string symbols;
        std::string sorted;
        std::vector<float> carried;
    };
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += c;
    for (char c = 'a'; c <= 'z'; ++c)
        alphabet += c;
    std::vector<float> backwards;
    for (int k = 51; k >= 0; --k)
        backwards.push_back(static_cast<float>(k));
    const Case cases[] = {
        {"", "", {}},
        {"B", "B", {0}},
        {"AB", "AB", {0, 1}},
        {"BA", "AB", {1, 0}},
        {"baBA.", ".ABab", {4, 3, 2, 1, 0}},  // '.' before capitals before small letters
        {"aZ", "Za", {1, 0}},
        {std::string(alphabet.rbegin(), alphabet.rend()), alphabet, backwards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.symbols + "\"");
        const int n = static_cast<int>(c.symbols.size());
        OwnedVector<char> symbols(0, n, '#');
        OwnedVector<float> values(0, n, unset);
        for (int k = 0; k < n; ++k) {
            symbols[k] = c.symbols[static_cast<std::size_t>(k)];
            values[k] = static_cast<float>(k);
        }
        shell_sort_symbols(n, symbols.v, values.v);
        std::vector<float> carried;
        for (int k = 0; k < n; ++k)
            carried.push_back(values[k]);
        EXPECT_EQ(std::string(&symbols[0], static_cast<std::size_t>(n)), c.sorted);
        EXPECT_TRUE(same_floats(carried, c.carried));
        EXPECT_EQ(symbols[n], '#');  // the element past the end is never touched
        EXPECT_EQ(values[n], unset);
    }
}

// Section I as the report file stores it: the heading, then one line per
// allele row in sorted order, every line feed stored as CR LF. At LOC1 the
// Z of the untyped third individual keeps a free row: '.', frequency 0,
// listed first. LOC2's only row is such a row at a locus nobody is typed
// at, so its frequency is 0/0; LOC3 has no allele and no line.
TEST(SectionI, HeadingAndOneLinePerAlleleRow)
{
    AlleleRun run({"ABBB" ".CCC" "....", "BABB" "...." "....", ".ZZZ" "...." "...."});
    const LocusNames names = {"", "LOC1", "LOC2", "LOC3"};

    ScratchDir dir;
    ReportFile report;
    report.open((dir / "section-i.report").string(), 0, 0);
    write_frequency_header(report);
    run.count().sort();
    write_allele_frequencies(report, run.allele_total, run.allele_symbols.v, run.allele_table.m, names);
    report.close();

    EXPECT_EQ(read_file(dir / "section-i.report"),
              "\r\nI. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI\r\n\r\n"
              "\tLocus\tAllele\tFrequency\r\n\r\n"
              "\tLOC1\t  .\t0.000000\r\n"
              "\tLOC1\t  A\t0.250000\r\n"
              "\tLOC1\t  B\t0.750000\r\n"
              "\tLOC2\t  .\t-nan\r\n");
}

}  // namespace
