// The readers on the command line, through the real binary: every fixture
// format gives the report of the letter file it stands for, convert writes
// that letter file and its labels, and populations give one report each,
// equal to the report of a file of only their individuals.

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/reader_fixtures.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

fs::path fixture_path(const std::string& name) { return source_dir() / "tests" / "input" / "fixtures" / name; }

// The options of a fixture as a user types them.
std::vector<std::string> arguments_of(const ReaderOptions& options)
{
    std::vector<std::string> args;
    if (options.format)
        args.insert(args.end(), {"--format", std::string(format_name(*options.format))});
    if (options.names)
        args.push_back("--names");
    if (!options.ignore_columns.empty()) {
        std::string list;
        for (const std::string& column : options.ignore_columns)
            list += (list.empty() ? "" : ",") + column;
        args.insert(args.end(), {"--ignore-columns", list});
    }
    if (options.partial_missing)
        args.insert(args.end(), {"--partial", "missing"});
    if (options.other_ploidy_missing)
        args.insert(args.end(), {"--other-ploidy", "missing"});
    return args;
}

BinaryResult run(const fs::path& dir, std::vector<std::string> args)
{
    BinaryOptions options;
    options.args = std::move(args);
    return run_fourfold_binary(dir, "", options);
}

// A report without its header line, which names the input.
std::string body_of(const fs::path& report)
{
    const std::string text = read_file(report);
    return text.substr(text.find('\n') + 1);
}

// A table without its comment line and with the population column cut.
std::string rows_without_population(const fs::path& table)
{
    std::istringstream in(read_file(table));
    std::string line, rows;
    std::getline(in, line);
    while (std::getline(in, line))
        rows += line.substr(line.find('\t') + 1) + "\n";
    return rows;
}

class InputFormats : public testing::TestWithParam<ReaderFixture> {};

TEST_P(InputFormats, ConvertAndReportAsTheLetterFile)
{
    const ReaderFixture& c = GetParam();
    ScratchDir dir;
    std::vector<std::string> read = arguments_of(c.options);
    const bool named = c.options.names || (c.options.format && *c.options.format != InputFormat::letters) ||
                       c.file.ends_with(".vcf");

    // convert writes exactly the letter file and labels the fixture gives.
    std::vector<std::string> convert = {"convert", "-q"};
    convert.insert(convert.end(), read.begin(), read.end());
    if (!c.options.pop_column.empty())
        convert.insert(convert.end(), {"--pop-column", c.options.pop_column});
    convert.insert(convert.end(), {fixture_path(c.file).string(), "-o", "out.txt"});
    const BinaryResult converted = run(dir.path(), convert);
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(first_difference(read_file(fixture_path(c.letters)), read_file(dir / "out.txt")), "");
    EXPECT_EQ(first_difference(read_file(fixture_path(c.labels)), read_file(dir / "out.txt.labels.tsv")), "");
    if (!c.options.pop_column.empty())
        return;  // its analysis splits into populations, below

    // The input analysed, and its letter file analysed with its names and
    // labels: the same report and the same tables.
    std::vector<std::string> direct = {"-q", "--tables", "in"};
    direct.insert(direct.end(), read.begin(), read.end());
    direct.insert(direct.end(), {"-o", "in.report", fixture_path(c.file).string()});
    const BinaryResult analysed = run(dir.path(), direct);
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    std::vector<std::string> back = {"-q", "--tables", "out", "--labels", "out.txt.labels.tsv", "-o",
                                     "out.report", "out.txt"};
    if (named)
        back.insert(back.begin(), "--names");
    const BinaryResult round_trip = run(dir.path(), back);
    ASSERT_EQ(round_trip.status, 0) << round_trip.err;
    EXPECT_EQ(first_difference(body_of(dir / "in.report"), body_of(dir / "out.report")), "");
    for (const char* table : {"alleles", "loci", "summary"})
        EXPECT_EQ(rows_without_population(dir / (std::string("in.") + table + ".tsv")),
                  rows_without_population(dir / (std::string("out.") + table + ".tsv")))
            << table;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InputFormats, testing::ValuesIn(reader_fixtures()),
                         [](const auto& info) { return info.param.name; });

// A population's report and tables are those of a file of only its
// individuals, apart from the population column and the comment line; each
// population gets NAME.POP.report.
TEST(InputFormats, EachPopulationAsAFileOfItsOwn)
{
    ScratchDir dir;
    const std::string letters = read_file(fixture_path("sizes.letters"));
    write_file(dir / "all.txt", letters);
    // I1, I2 and I5 in "north side", I3, I4 and I6 in "south": the space
    // becomes '_' in the report's name.
    write_file(dir / "pops.tsv", "# plot halves\nI1\tnorth side\nI3\tsouth\nI2\tnorth side\nI4\tsouth\n"
                                 "I5\tnorth side\nI6\tsouth\n");
    const BinaryResult split = run(dir.path(), {"-q", "--names", "--populations", "pops.tsv", "--tables", "pop",
                                                "-o", "plot.report", "all.txt"});
    ASSERT_EQ(split.status, 0) << split.err;
    EXPECT_TRUE(fs::exists(dir / "plot.north_side.report"));
    EXPECT_TRUE(fs::exists(dir / "plot.south.report"));

    std::istringstream in(letters);
    std::string header, line;
    std::getline(in, header);
    std::map<std::string, std::string> files = {{"north", header + "\n"}, {"south", header + "\n"}};
    while (std::getline(in, line)) {
        const std::string name = line.substr(0, line.find(' '));
        files[name == "I1" || name == "I2" || name == "I5" ? "north" : "south"] += line + "\n";
    }
    std::string expected_rows[3];
    for (const auto& [part, text] : files) {
        write_file(dir / (part + ".txt"), text);
        ASSERT_EQ(run(dir.path(), {"-q", "--names", "--tables", part, "-o", part + ".report", part + ".txt"}).status,
                  0);
        const std::string report = part == "north" ? "plot.north_side.report" : "plot.south.report";
        EXPECT_EQ(first_difference(body_of(dir / (part + ".report")), body_of(dir / report)), "") << part;
        int k = 0;
        for (const char* table : {"alleles", "loci", "summary"}) {
            std::string rows = rows_without_population(dir / (part + "." + table + ".tsv"));
            expected_rows[k++] += rows.substr(rows.find('\n') + 1);
        }
    }
    // The run's tables hold the north side's rows, then the south's.
    int k = 0;
    for (const char* table : {"alleles", "loci", "summary"}) {
        std::string rows = rows_without_population(dir / (std::string("pop.") + table + ".tsv"));
        EXPECT_EQ(rows.substr(rows.find('\n') + 1), expected_rows[k++]) << table;
    }
    const std::string loci = read_file(dir / "pop.loci.tsv");
    EXPECT_NE(loci.find("\nnorth side\tL1\t"), std::string::npos);
    EXPECT_NE(loci.find("\nsouth\tL2\t"), std::string::npos);
}

// Each population gets its report, however many there are (every report is
// prepared before the analysis, so all are open at once).
TEST(InputFormats, ManyPopulationsGetAReportEach)
{
    constexpr int population_count = 20;
    ScratchDir dir;
    std::string letters = "L1 L2\n";
    std::string populations;
    for (int i = 1; i <= 2 * population_count; ++i) {
        // Piece by piece: "I" + a temporary string sets off a false
        // -Wrestrict alarm in GCC 12.
        const std::string name = std::string(1, 'I').append(std::to_string(i));
        letters.append(name).append(i % 2 == 0 ? " AABB ABCD\n" : " ABBB AACC\n");
        populations.append(name).append("\tp").append(std::to_string((i - 1) / 2)).append("\n");
    }
    write_file(dir / "in.txt", letters);
    write_file(dir / "pops.txt", populations);
    const BinaryResult result = run(dir.path(), {"-q", "--names", "--populations", "pops.txt", "-o", "out", "in.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (int p = 0; p < population_count; ++p)
        EXPECT_EQ(body_of(dir / std::string("out.p").append(std::to_string(p)).append(".report")),
                  body_of(dir / "out.p0.report"))
            << p;
}

// With --other-ploidy missing the count of such genotypes is told once the
// run is complete, before the names of what was written; a run refused
// later ends with its one message (tests/e2e/reader_catalogue_test.cpp).
TEST(InputFormats, GenotypesOfAnotherPloidyAreCountedAtTheEnd)
{
    ScratchDir dir;
    write_file(dir / "in.vcf", "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n"
                               "1\t5\t.\tA\tC\t.\t.\t.\tGT\t0/1\t0/0/1/1\n1\t9\t.\tA\tC\t.\t.\t.\tGT\t0/1/1/1\t1\n");
    const BinaryResult analysed = run(dir.path(), {"--other-ploidy", "missing", "-o", "out.report", "in.vcf"});
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(analysed.err, "fourfold: in.vcf: 2 genotypes of another ploidy read as missing\n"
                            "fourfold: report written to out.report\n");
    const BinaryResult converted = run(dir.path(), {"convert", "--other-ploidy", "missing", "in.vcf", "-o", "out.txt"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.err, "fourfold: in.vcf: 2 genotypes of another ploidy read as missing\n"
                             "fourfold: letter file written to out.txt, labels to out.txt.labels.tsv\n");
}

TEST(InputFormats, UsageErrorsOfTheReadingOptions)
{
    ScratchDir dir;
    write_file(dir / "in.txt", read_file(fixture_path("plain.txt")));
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--format", "xls", "in.txt"}, "--format is letters, vcf, dosage or sizes, not 'xls'"},
        {{"--names", "--populations", "p.tsv", "in.txt"},
         "with populations every population gets a report of its own: give -o NAME (NAME.POP.report)"},
        {{"convert", "in.txt"}, "convert writes a letter file and its labels table: give the letter file with -o FILE"},
        {{"convert", "-a", "0.1", "in.txt", "-o", "x"},
         "--alpha has no meaning for convert, which only reads and writes the genotypes"},
        {{"--partial", "all", "in.txt"}, "--partial takes the word missing, not 'all'"},
        {{"--unassigned", "keep", "in.txt"}, "--unassigned takes the word skip, not 'keep'"},
        {{"--pop-column", "site", "-o", "x", "in.txt"}, "--pop-column is for --format sizes"},
        {{"--populations", "p.tsv", "-o", "x", "in.txt"},
         "--populations needs individual names; a letter file has them with --names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const BinaryResult result = run(dir.path(), c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "fourfold: " + std::string(c.problem) + "\nTry 'fourfold --help'.\n");
    }
}

}  // namespace
