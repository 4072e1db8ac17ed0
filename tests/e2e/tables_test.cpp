// The tidy tables of --tables: every value the report shows is the table's
// value read back as the report's type and written as the report writes
// it; the layout is one header, LF line ends and NA for undefined values.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "report/number_format.hpp"
#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

using Row = std::vector<std::string>;

// One tab-separated file as text. Cells stay strings because what is compared is their rounding to
// the report's type, and that has to be chosen by the caller for each column.
struct Table {
    std::string comment;
    Row header;
    std::vector<Row> rows;
};

// Empty cells between tabs are kept, so a cell's position still matches the header; an empty line
// gives no cells at all.
Row split_tabs(const std::string& line)
{
    Row cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    // std::getline gives nothing after a final tab, so "a\tb\t" would come out as two cells; the
    // empty third one is added here.
    if (!line.empty() && line.back() == '\t')
        cells.push_back("");
    return cells;
}

Table read_table(const fs::path& path)
{
    // The line-end rules are checked on the raw text: std::getline returns the last line the same
    // with or without its LF, and a CR would only show up as part of a row's last cell.
    const std::string text = read_file(path);
    EXPECT_FALSE(text.empty()) << path;
    EXPECT_EQ(text.back(), '\n') << path << " has no final line end";
    EXPECT_EQ(text.find('\r'), std::string::npos) << path << " has a carriage return";
    Table table;
    std::istringstream in(text);
    std::getline(in, table.comment);
    std::string line;
    std::getline(in, line);
    table.header = split_tabs(line);
    while (std::getline(in, line)) {
        table.rows.push_back(split_tabs(line));
        // The checks below index a row by a position found in the header, which relies on each row
        // being as wide as the header.
        EXPECT_EQ(table.rows.back().size(), table.header.size()) << path << ": " << line;
    }
    return table;
}

// Looks a column up by its header text, so the callers do not depend on the order of the columns.
// An unknown name records a failure and gives 0, and the caller then goes on with the first
// column.
std::size_t column(const Table& table, const std::string& name)
{
    for (std::size_t k = 0; k < table.header.size(); ++k)
        if (table.header[k] == name)
            return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// A table cell read back as the report's type and written with the report's
// conversion; NA stands for a value the report writes as "-nan" or "-----".
template <typename T>
void expect_shown_as(const std::string& cell, const std::string& shown, NumberFormat format, const std::string& where)
{
    if (cell == "NA") {
        // The report pads its values with blanks on the left, so these are dropped before the word
        // is compared.
        std::string word = shown.substr(shown.find_first_not_of(' '));
        EXPECT_TRUE(word == "-nan" || word == "-----" || word == "nan" || word == "inf" || word == "-inf")
            << where << ": NA where the report shows \"" << shown << "\"";
        return;
    }
    char* end = nullptr;
    // A float is parsed by strtof directly: going through a double would round twice and could end
    // on a neighbouring float, which may print differently.
    const T value = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(cell.c_str(), &end))
                                               : static_cast<T>(std::strtod(cell.c_str(), &end));
    // end points at the first character not used, so "0.5x" stops at the x and fails. ASSERT
    // leaves only this helper; the caller goes on with its next cell.
    ASSERT_EQ(*end, '\0') << where << ": \"" << cell << "\" is not a number";
    // Widening a float to double is exact, so the format sees the very value parsed. Whole strings
    // are compared, so padding and sign count as well as digits.
    EXPECT_EQ(format_number(static_cast<double>(value), format), shown) << where << ": table " << cell;
}

// Compares the three tables of one run with the report of the same run, both found in dir. Rows
// are paired by position, so the tables must list alleles and loci in the report's order. A failed
// ASSERT returns from here only, not from the calling test.
void check_against_report(const fs::path& dir, const std::string& prefix, const std::string& report_name)
{
    ReportShape report;
    ASSERT_EQ(parse_report(read_file(dir / report_name), report), "");
    const Table alleles = read_table(dir / (prefix + ".alleles.tsv"));
    const Table loci = read_table(dir / (prefix + ".loci.tsv"));
    const Table summary = read_table(dir / (prefix + ".summary.tsv"));
    for (const Table* table : {&alleles, &loci, &summary})
        EXPECT_EQ(table->comment.rfind("# fourfold ", 0), 0u);

    // The loop indexes both lists with the same k, so unequal lengths have to stop the check here.
    ASSERT_EQ(alleles.rows.size(), report.allele_rows.size());
    for (std::size_t k = 0; k < alleles.rows.size(); ++k) {
        const Row& row = alleles.rows[k];
        const auto& shown = report.allele_rows[k];
        const std::string where = "allele row " + std::to_string(k + 1);
        EXPECT_EQ(row[column(alleles, "population")], "all");
        EXPECT_EQ(row[column(alleles, "locus")], shown[0]) << where;
        EXPECT_EQ(row[column(alleles, "allele")], shown[1]) << where;
        expect_shown_as<float>(row[column(alleles, "frequency")], shown[2], conversion::f6, where);
    }

    ASSERT_EQ(loci.rows.size(), report.stat_rows.size());
    // statistics and formats run in parallel: entry j belongs to cell j + 1 of the report's row,
    // whose cell 0 is the locus name.
    const char* statistics[] = {"N", "A", "Ai", "G", "Ho", "He_Ce", "F_Ce", "He_Cd", "F_Cd"};
    const NumberFormat formats[] = {conversion::f0, conversion::f0, conversion::f3, conversion::f0_left,
                                    conversion::f3, conversion::f3, conversion::f3_signed, conversion::f3,
                                    conversion::f3_signed};
    for (std::size_t k = 0; k < loci.rows.size(); ++k) {
        const Row& row = loci.rows[k];
        const std::string where = "locus " + report.stat_rows[k][0];
        EXPECT_EQ(row[column(loci, "locus")], report.stat_rows[k][0]);
        for (std::size_t j = 0; j < 9; ++j) {
            // The report sets A and G off by two spaces before the value.
            std::string shown = report.stat_rows[k][j + 1];
            // Positions 1 and 3 are A and G. The two blanks are not part of what the format
            // produces, so the exact comparison would fail with them left in.
            if (j == 1 || j == 3)
                shown = shown.substr(2);
            expect_shown_as<float>(row[column(loci, statistics[j])], shown, formats[j], where + " " + statistics[j]);
        }
        // Cells 1 and 3 hold the two chi-squares. They are read back as double, where the
        // statistics above are read as float.
        const auto& fit = report.fit_rows[k];
        expect_shown_as<double>(row[column(loci, "chisq_ce")], fit[1], conversion::f6_2, where + " chisq_ce");
        expect_shown_as<double>(row[column(loci, "chisq_cd")], fit[3], conversion::f6_2, where + " chisq_cd");
        // The class counts add up to N.
        double observed = 0;
        // Counts are whole numbers, which doubles add exactly, so the sum is compared without a
        // tolerance. std::stod throws on NA, so these cells must hold numbers.
        for (const char* c : {"obs_ABCD", "obs_AABC", "obs_AABB", "obs_AAAB", "obs_AAAA"})
            observed += std::stod(row[column(loci, c)]);
        EXPECT_EQ(observed, std::stod(row[column(loci, "N")])) << where;
    }

    const char* means[] = {"mean_N",     "mean_A",      "mean_Ai",    "mean_G",     "mean_Ho",
                           "mean_He_Ce", "pooled_F_Ce", "mean_He_Cd", "pooled_F_Cd"};
    const char* spreads[] = {"sd_N", "sd_A", "sd_Ai", "sd_G", "sd_Ho", "sd_He_Ce", "sd_FHe_Ce", "sd_He_Cd", "sd_FHe_Cd"};
    // One list serves a mean and its spread alike. N, A and G take three decimals here, though
    // each locus shows them with none.
    const NumberFormat summary_formats[] = {conversion::f3, conversion::f3, conversion::f3,
                                            conversion::f3, conversion::f3, conversion::f3,
                                            conversion::f3_signed, conversion::f3, conversion::f3_signed};
    // Nine means followed by nine spreads: at j = 8 the loop reads rows 8 and 17, so any other
    // count must stop it.
    ASSERT_EQ(summary.rows.size(), 18u);
    for (std::size_t j = 0; j < 9; ++j) {
        EXPECT_EQ(summary.rows[j][1], means[j]);
        EXPECT_EQ(summary.rows[9 + j][1], spreads[j]);
        // The means are read back as double but the spreads as float; using one type for both
        // could change the last digit shown.
        expect_shown_as<double>(summary.rows[j][2], report.means[j], summary_formats[j], means[j]);
        expect_shown_as<float>(summary.rows[9 + j][2], report.stdev[j], summary_formats[j], spreads[j]);
    }
}

TEST(Tables, EveryValueIsTheReportsOnGoldenRealAndExampleData)
{
    std::vector<std::pair<fs::path, std::string>> inputs;  // file, alpha
    inputs.push_back({source_dir() / "examples" / "willow-plot.txt", "0.142857"});
    if (!shared_dir().empty()) {
        for (const char* name : {"basic.txt", "degenerate.txt", "partial.txt", "textmode.txt", "onelocus.txt",
                                 "mixed.txt", "manyalleles.txt", "complete.txt"})
            if (fs::exists(shared_dir() / "golden" / name))
                inputs.push_back({shared_dir() / "golden" / name, "0.1"});
        for (const char* name : {"salix_cinerea.txt", "potato_gwaspoly.txt"})
            if (fs::exists(shared_dir() / "data" / "real" / name))
                inputs.push_back({shared_dir() / "data" / "real" / name, "0.142857"});
        // The same file a second time, now with a negative alpha.
        if (fs::exists(shared_dir() / "golden" / "basic.txt"))
            inputs.push_back({shared_dir() / "golden" / "basic.txt", "-2"});
    }
    // Only the example, which is pushed unconditionally, is left in the list. The test still runs
    // and can pass, so this line is the only sign of the narrower check.
    if (inputs.size() == 1)
        std::cout << "[ SKIPPED  ] no golden or real data next to the project; the example alone is checked\n";
    for (const auto& [input, alpha] : inputs) {
        SCOPED_TRACE(input.filename().string() + " at alpha " + alpha);
        ScratchDir dir;
        BinaryOptions options;
        options.args = {"-q", "-a", alpha, "--tables", (dir / "t").string(), "-o", (dir / "r.report").string(),
                        input.string()};
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
        ASSERT_EQ(result.status, 0) << result.err;
        check_against_report(dir.path(), "t", "r.report");
    }
}

TEST(Tables, CommentLineAndTablesAlone)
{
    ScratchDir dir;
    fs::copy_file(source_dir() / "examples" / "willow-plot.txt", dir / "in.txt");
    BinaryOptions options;
    options.args = {"-q", "-a", "0.1", "--tables", "out", "-o", "/dev/null", "in.txt"};
    const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const Table summary = read_table(dir / "out.summary.tsv");
    // The alpha in full (0.1 in single precision reads back as 0.1).
    EXPECT_EQ(summary.comment.substr(0, summary.comment.find("; date=")),
              "# fourfold 2.0.0; input=in.txt; alpha=0.1");
    // 7 is the length of "; date=". The date changes with each run, so only its length and the T
    // at position 10 are checked.
    const std::string date = summary.comment.substr(summary.comment.find("; date=") + 7);
    EXPECT_EQ(date.size(), std::string("2026-12-20T09:31:56+00:00").size()) << date;
    EXPECT_EQ(date[10], 'T');
    // The four are in.txt and the three tables; the report went to /dev/null. The count has to
    // come before kept.report is written, and a leftover temporary file would make it five.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);


    // A table that cannot be made is refused before the analysis, and the
    // report of the same run is not replaced.
    write_file(dir / "kept.report", "earlier report");
    options.args = {"-q", "--tables", "no-such-folder/t", "-o", "kept.report", "in.txt"};
    const BinaryResult unwritable = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(unwritable.status, 1);
    // Only the start of the message is compared, up to the path of the alleles table; the reason
    // after it is left open.
    EXPECT_EQ(unwritable.err.rfind("fourfold: no-such-folder/t.alleles.tsv: ", 0), 0u) << unwritable.err;
    EXPECT_EQ(read_file(dir / "kept.report"), "earlier report");

    // A wrong use of the option ends with status 2, where the table that could not be made above
    // gave 1.
    options.args = {"--tables", "-", "in.txt"};
    const BinaryResult refused = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "fourfold: --tables writes three files and cannot go to standard output; give a "
                           "prefix\nTry 'fourfold --help'.\n");
}

}  // namespace
