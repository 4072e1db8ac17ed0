// The command line through the real binary, as a user's script runs it:
// each option, help and version, usage errors before any file is touched,
// and reports byte for byte the dialogue's for the same file and alpha.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "run/option_table.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// Two loci and five individuals, with every copy scored. The same text is written to in.txt and,
// in GenotypesFromStandardInput, piped in directly, so both routes read identical input.
const char genotypes[] = "Loc1 Loc2\n"
                         "AABB ABCD\n"
                         "ABBB AABC\n"
                         "AAAB BBCD\n"
                         "BBBB ABBD\n"
                         "AABB AACC\n";

// The report the dialogue writes for in.txt with this alpha answer.
std::string dialogue_report(const fs::path& dir, const std::string& alpha_answer)
{
    // The dialogue reads its answers from standard input, one per line. alpha_answer must
    // therefore bring its own newlines: "n\n" is one answer, "y\n0.1\n" is two. Without the last
    // newline it would run into the report's name.
    const BinaryResult result = run_fourfold_binary(dir, "in.txt\n" + alpha_answer + "dialogue.report\n");
    // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and so
    // do not compile in a function that returns a string.
    EXPECT_EQ(result.status, 0) << result.err;
    // Masked here, so callers must mask their own side too before comparing.
    return mask_header_date(read_file(dir / "dialogue.report"));
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    // Has to say in the dialogue's terms what args says in options: "-a 0.1" pairs with
    // "y\n0.1\n", and a row without an alpha option pairs with "n\n".
    const char* alpha_answer;  // the dialogue's answers for the same report
    const char* report;        // where the report goes: a file name, or "" for standard output
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CommandLineReport : public testing::TestWithParam<Case> {};

TEST_P(CommandLineReport, EqualsTheDialoguesReport)
{
    const Case& c = GetParam();
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    // Both runs share the directory. The dialogue writes dialogue.report, a name no row uses for
    // its own report, so neither run overwrites the other's result.
    const std::string expected = dialogue_report(dir.path(), c.alpha_answer);
    BinaryOptions options;
    options.args = c.args;
    // Standard input is empty here, so the run has to take everything from its arguments.
    const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    ASSERT_EQ(result.status, 0) << result.err;
    // Wrapped in std::string because comparing the const char* with "" would compare addresses,
    // not text.
    const bool to_file = std::string(c.report) != "";
    const std::string report = to_file ? read_file(dir / c.report) : result.out;
    EXPECT_EQ(first_difference(expected, mask_header_date(report)), "");
    // rfind with position 0 can match only at the start, so this is a "starts with" test. It looks
    // at the unmasked report, so the header is checked as the binary wrote it.
    EXPECT_EQ(report.rfind("INPUT FILE: in.txt  DATE: ", 0), 0u);
    // With a report file, standard output stays empty and standard error holds just the line
    // naming the file. With the report on standard output, nothing may be added on standard error.
    if (to_file) {
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "fourfold: report written to " + std::string(c.report) + "\n");
    } else {
        EXPECT_EQ(result.err, "");
    }
}

// The lambda turns Case::name into the test's name, so names must be unique and use only letters,
// digits and underscores. The two rows with --threads expect the same dialogue report, which pins
// that the thread count does not change the result.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineReport,
    testing::Values(Case{"default_alpha_to_standard_output", {"in.txt"}, "n\n", ""},
                    Case{"dash_o_dash", {"-o", "-", "in.txt"}, "n\n", ""},
                    Case{"short_alpha", {"-a", "0.1", "in.txt", "-o", "out.report"}, "y\n0.1\n", "out.report"},
                    Case{"long_alpha_with_equals", {"--alpha=0.1", "--output=out.report", "in.txt"}, "y\n0.1\n",
                         "out.report"},
                    Case{"threads_one", {"--threads", "1", "-o", "out.report", "in.txt"}, "n\n", "out.report"},
                    Case{"threads_many", {"--threads=7", "-o", "out.report", "in.txt"}, "n\n", "out.report"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLine, QuietLeavesStandardErrorEmpty)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    BinaryOptions options;
    options.args = {"-q", "-o", "out.report", "in.txt"};
    const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
    // Silence alone would also fit a run that did nothing, so the report must exist as well.
    EXPECT_TRUE(fs::exists(dir / "out.report"));
}

// Alpha outside 0 to 1/6 is used as given, with one warning on standard
// error in both modes; the report is the dialogue's for the same alpha.
TEST(CommandLine, AlphaOutsideItsRangeWarnsAndIsUsed)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    const std::string warning = "fourfold: warning: alpha 5 is outside 0 to 1/6 (no double reduction to complete "
                                "equational segregation); the analysis uses it as given\n";
    const BinaryResult dialogue = run_fourfold_binary(dir.path(), "in.txt\ny\n5\ndialogue.report\n");
    EXPECT_EQ(dialogue.status, 0);
    EXPECT_EQ(dialogue.err, warning);
    BinaryOptions options;
    // No -o, so the report goes to standard output and no "report written" line joins the warning.
    // Standard error can then be compared whole, which also proves that the warning comes once.
    options.args = {"--alpha", "5", "in.txt"};
    const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, warning);
    EXPECT_EQ(first_difference(mask_header_date(read_file(dir / "dialogue.report")), mask_header_date(result.out)),
              "");
    // The upper limit has a small tolerance: 1/6 is 0.16666666..., and 0.1666670, about 0.0000003
    // above it, must still pass without a warning, while 0.1666671 below must give one.
    for (const char* inside : {"0", "0.1666670", "0.142857"}) {
        options.args = {"-a", inside, "in.txt"};
        EXPECT_EQ(run_fourfold_binary(dir.path(), "", options).err, "") << inside;
    }
    options.args = {"-a", "0.1666671", "in.txt"};
    EXPECT_NE(run_fourfold_binary(dir.path(), "", options).err, "");
}

// The exact tests' settings without --exact: the run goes on and says, once
// an option, that they do nothing.
TEST(CommandLine, ExactSettingsWithoutExactWarn)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    BinaryOptions options;
    // --seed is given twice, yet the expected text has one warning for it, so repeats are merged.
    // The -q here must not suppress these warnings.
    options.args = {"-q", "--seed", "3", "--replicates", "50", "--seed", "4", "-o", "out.report", "in.txt"};
    BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "fourfold: warning: --seed has no effect without --exact\n"
                          "fourfold: warning: --replicates has no effect without --exact\n");
    EXPECT_TRUE(fs::exists(dir / "out.report"));
    // With --exact the same --seed is accepted silently, as is --resampling.
    options.args = {"-q", "--exact", "--tables", "t", "--resampling", "parametric", "--seed", "3", "-o",
                    "out.report", "in.txt"};
    result = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(CommandLine, GenotypesFromStandardInput)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    const std::string expected = dialogue_report(dir.path(), "n\n");
    BinaryOptions options;
    options.args = {"-"};
    const BinaryResult result = run_fourfold_binary(dir.path(), genotypes, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("INPUT FILE: -  DATE: ", 0), 0u);
    // Only the header's name of the input differs.
    std::string as_file = mask_header_date(result.out);
    // Swaps the 13 characters of "INPUT FILE: -" for the header a named file gets, so the rest of
    // the report can be compared byte for byte.
    as_file.replace(0, std::string("INPUT FILE: -").size(), "INPUT FILE: in.txt");
    EXPECT_EQ(first_difference(expected, as_file), "");

    // A bad file on standard input is named "-" in the message.
    const BinaryResult bad = run_fourfold_binary(dir.path(), "Loc1\nAAB1\n", options);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("fourfold: -:2: '1' is not an allele symbol", 0), 0u) << bad.err;
}

// Help and version on standard output with status 0; every usage error one
// line and the pointer to --help on standard error, status 2, and no file
// made or changed.
TEST(CommandLine, HelpVersionAndUsageErrors)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    // Most of the failing rows name this file as their output, so a run that opened its report
    // before checking its arguments or input would destroy the text and be caught.
    write_file(dir / "old.report", "earlier report");
    const struct {
        std::vector<std::string> args;
        int status;
        // out_start is only a prefix, since the help text runs on. err is the whole message, less
        // the pointer line that the loop adds for status 2.
        const char* out_start;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "Usage: fourfold [OPTIONS] GENOTYPE_FILE\n", ""},
        {{"-h"}, 0, "Usage: fourfold [OPTIONS] GENOTYPE_FILE\n", ""},
        {{"--version"}, 0, "fourfold 2.0.0\n", ""},
        {{"-V"}, 0, "fourfold 2.0.0\n", ""},
        {{"--bogus", "in.txt", "-o", "old.report"}, 2, "", "fourfold: unknown option '--bogus'\n"},
        {{"in.txt", "-o"}, 2, "", "fourfold: option '-o' needs a value (FILE)\n"},
        {{"-a", "x", "in.txt", "-o", "old.report"}, 2, "",
         "fourfold: --alpha needs a decimal number such as 0.25, not 'x'\n"},
        {{"in.txt", "old.report"}, 2, "",
         "fourfold: one genotype file at a time, but 'in.txt' and 'old.report' were given (the report goes after "
         "-o)\n"},
        {{"-o", "old.report"}, 2, "", "fourfold: no genotype file given (a file name, or - for standard input)\n"},
        {{"--threads", "0", "in.txt", "-o", "old.report"}, 2, "",
         "fourfold: --threads needs a whole number from 1 to 4096, not '0'\n"},
        {{"missing.txt", "-o", "old.report"}, 1, "",
         "fourfold: missing.txt: cannot open the genotype file: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        // Labels a failure with the first one or two arguments. The size check keeps
        // single-argument rows such as --help from reading past the end.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        BinaryOptions options;
        options.args = c.args;
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out.rfind(c.out_start, 0), 0u) << result.out;
        // The missing.txt row is a well-formed command line that fails on its input, so it has
        // status 1 and gets no pointer to --help.
        const std::string pointer = c.status == 2 ? "Try 'fourfold --help'.\n" : "";
        EXPECT_EQ(result.err, std::string(c.err) + pointer);
        EXPECT_EQ(read_file(dir / "old.report"), "earlier report");
        // in.txt and old.report are the two entries, so a count of 3 would mean that the run left
        // a new file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

// --help lists every option of the parser's table.
TEST(CommandLine, HelpListsEveryOption)
{
    ScratchDir dir;
    BinaryOptions options;
    options.args = {"--help"};
    const std::string help = run_fourfold_binary(dir.path(), "", options).out;
    // The expected names come from the parser's own table, so an option added there is checked
    // here without editing this test.
    for (const OptionSpec& spec : option_table()) {
        EXPECT_NE(help.find(std::string("--") + spec.long_name), std::string::npos) << spec.long_name;
        // A short_name of 0 means the option has only a long form. Otherwise both must appear
        // together: o with output would need "-o, --output".
        if (spec.short_name != 0) {
            EXPECT_NE(help.find(std::string("-") + spec.short_name + ", --" + spec.long_name), std::string::npos)
                << spec.long_name;
        }
    }
}

// Every golden case and the bundled example: the command line's report is
// the dialogue's, date and time aside.
TEST(CommandLine, GoldenAndExampleReportsEqualTheDialogues)
{
    struct Input {
        fs::path genotypes;
        std::vector<std::string> answers;  // file, key, [alpha,] report
        fs::path expected;
    };
    std::vector<Input> inputs;
    // The last answer, "x", is not read for this input, because the expected report's path is
    // given directly.
    inputs.push_back({source_dir() / "examples" / "willow-plot.txt", {"willow-plot.txt", "n", "x"},
                      source_dir() / "examples" / "willow-plot.report"});
    const fs::path golden = shared_dir() / "golden";
    // The emptiness test matters: with an empty shared_dir(), golden would be the relative path
    // "golden" and be looked up in the current directory.
    if (!shared_dir().empty() && fs::is_directory(golden)) {
        for (const auto& entry : fs::directory_iterator(golden)) {
            if (entry.path().extension() != ".answers")
                continue;
            std::ifstream in(entry.path());
            std::vector<std::string> answers;
            for (std::string line; std::getline(in, line);)
                answers.push_back(line);
            // The report is the last answer whether or not an alpha line precedes it, hence
            // back(). at(0) comes first in the braces and throws on an empty answers file, before
            // back() could be called on an empty vector.
            inputs.push_back({golden / answers.at(0), answers, golden / answers.back()});
        }
    }
    // The example was pushed first, so a size of 1 means no golden case was added. The test still
    // runs on the example.
    if (inputs.size() == 1)
        std::cout << "[ SKIPPED  ] no golden reports next to the project; the example alone is compared\n";
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.expected.filename().string());
        ScratchDir dir;
        // Copied under the name given in the dialogue and passed by that name, because the
        // report's header repeats it.
        fs::copy_file(input.genotypes, dir / input.answers[0]);
        BinaryOptions options;
        options.args = {input.answers[0], "-o", "cli.report"};
        // The second answer decides the layout: after "y" the third is the alpha, after "n" it is
        // already the report's name.
        if (input.answers[1] == "y")
            options.args.insert(options.args.end(), {"--alpha", input.answers[2]});
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
        // Being fatal, this ends the whole test at the first failing input and leaves the later
        // ones unrun.
        ASSERT_EQ(result.status, 0) << result.err;
        // The stored report carries the date of its own making, so both sides are masked.
        EXPECT_EQ(first_difference(mask_header_date(read_file(input.expected)),
                                   mask_header_date(read_file(dir / "cli.report"))),
                  "");
    }
}

}  // namespace
