// The dialogue and the report header, through the real binary with the
// answers piped in one a line, as a user's script gives them; and the alpha
// answer's parser.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <optional>
#include <set>
#include <vector>

#include "run/dialogue.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

const char small_genotypes[] = "Loc1 Loc2 Loc3\n"
                               "A A B B  A B C D  A A A A\n"
                               "A B B B  A A B C  A A A B\n"
                               "A A A B  B B C D  . . . .\n"
                               "B B B B  A B B D  A A B B\n"
                               "A A B B  A A C C  A B B B\n"
                               "A B C C  C C D D  A A A A\n";

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(Dialogue, PipedRunWritesTheHeaderAndCrLfLinesAfterThePromptsInOrder)
{
    ScratchDir dir;
    write_file(dir / "in.txt", small_genotypes);
    const std::time_t before = std::time(nullptr);
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\nout.txt\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string report = read_file(dir / "out.txt");
    std::smatch header;
    const std::regex header_line("^INPUT FILE: in\\.txt  DATE: ([1-9][0-9]?)-([1-9][0-9]?)-([1-9][0-9]{3})  TIME: "
                                 "(0|[1-9][0-9]?):(0|[1-9][0-9]?)\r\n\r\n");
    ASSERT_TRUE(std::regex_search(report, header, header_line, std::regex_constants::match_continuous))
        << report.substr(0, 80);
    const int day = std::stoi(header[1]), month = std::stoi(header[2]), year = std::stoi(header[3]);
    const int hour = std::stoi(header[4]), minute = std::stoi(header[5]);
    std::tm local {};
    localtime_r(&before, &local);
    EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12) << header[0];
    EXPECT_LE(std::abs(year - (local.tm_year + 1900)), 1) << header[0];
    EXPECT_TRUE(hour <= 23 && minute <= 59) << header[0];

    // Every line feed of the report is preceded by a carriage return, and
    // no carriage return stands alone.
    for (std::size_t at = 0; at < report.size(); ++at) {
        if (report[at] == '\n') {
            ASSERT_TRUE(at > 0 && report[at - 1] == '\r') << "bare line feed at byte " << at;
        }
        if (report[at] == '\r') {
            ASSERT_TRUE(at + 1 < report.size() && report[at + 1] == '\n') << "lone carriage return at byte " << at;
        }
    }
    EXPECT_NE(report.find("I. ALLELE FREQUENCIES"), std::string::npos);

    std::size_t at = 0;
    for (const char* prompt : {"Enter filename for input data\n", "Default value for alpha = 1/7 (theoretical maximum)\n",
                               "Enter y to change alpha, any other key to continue\n",
                               "Enter filename for results of analysis\n"}) {
        const std::size_t found = result.out.find(prompt, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << prompt << "in:\n" << result.out;
        at = found + 1;
    }
    EXPECT_EQ(result.out.find("Enter new alpha value"), std::string::npos);
    EXPECT_EQ(result.out.find('\033'), std::string::npos) << "screen cleared on a pipe";
}

// One line of piped input stands for one key press; only "y" asks for a new
// value, and only a whole finite number is taken.
TEST(Dialogue, AlphaAnswersGiveTheAlphaNotedInTheReport)
{
    struct Case {
        const char* answers;  // between the genotype file name and the report name
        const char* alpha;    // as the report's note shows it
        int value_prompts;    // times "Enter new alpha value" is asked
    };
    const Case cases[] = {
        {"y\n0.25\n", "0.250", 1},
        {"Y\n", "0.143", 0},
        {"n\n", "0.143", 0},
        {"\n", "0.143", 0},
        {"yes\n-3\n", "-3.000", 1},  // the rest of the key's line is passed over
        {"y\nabc\n0.3\n", "0.300", 2},
        {"y\n0,25\n0.25\n", "0.250", 2},
        {"y\n1e99\nnan\n0\n", "0.000", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        ScratchDir dir;
        write_file(dir / "in.txt", small_genotypes);
        const BinaryResult result =
            run_fourfold_binary(dir.path(), std::string("in.txt\n") + c.answers + "out.txt\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string report = read_file(dir / "out.txt");
        EXPECT_NE(report.find(std::string("*Note: for chromatid segregation, alpha = ") + c.alpha + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(count_of(result.out, "Enter new alpha value\n"), c.value_prompts) << result.out;
        EXPECT_EQ(count_of(result.out, "is not a number"), std::max(c.value_prompts - 1, 0)) << result.out;
        // A refused answer is neither an alpha nor the report's name.
        EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"in.txt", "out.txt"}));
    }
}

// Input that ends before the dialogue is complete stops the run with a
// message and leaves no report behind.
TEST(Dialogue, EndOfInputBeforeTheReportNameWritesNothing)
{
    for (const char* answers : {"in.txt\n", "in.txt\ny\n", "in.txt\ny\nabc\n", "in.txt\nn\n"}) {
        SCOPED_TRACE(answers);
        ScratchDir dir;
        write_file(dir / "in.txt", small_genotypes);
        const BinaryResult result = run_fourfold_binary(dir.path(), answers);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("standard input ended"), std::string::npos) << result.err;
        EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"in.txt"});
    }
}

// Every answer is one whole line: a file name may hold spaces, and the
// blanks around it, a Windows line end, blank lines before it and a
// byte-order mark at the start of the answers are not part of it.
TEST(Dialogue, FileNamesAreWholeLinesWithoutTheBlanksAroundThem)
{
    struct Case {
        const char* what;
        std::string answers;
        const char* genotype_file;  // as the folder holds it
        const char* report;
        const char* alpha;
    };
    const Case cases[] = {
        {"names with spaces", "my genotypes.txt\nn\nmy results.txt\n", "my genotypes.txt", "my results.txt", "0.143"},
        {"blanks around the names", "  \tin.txt \t\nn\n   out file.txt  \n", "in.txt", "out file.txt", "0.143"},
        {"CR LF line ends", "in.txt\r\ny\r\n0.25\r\nout.txt\r\n", "in.txt", "out.txt", "0.250"},
        {"blank lines before each answer", "\n \n\t\nin.txt\nn\n\n  \nout.txt\n", "in.txt", "out.txt", "0.143"},
        {"blanks around the alpha value", "in.txt\ny\n\n  0.25\t\nout.txt\n", "in.txt", "out.txt", "0.250"},
        {"no line end after the last answer", "in.txt\nn\nout.txt", "in.txt", "out.txt", "0.143"},
        {"UTF-8 byte-order mark first", "\xEF\xBB\xBFin.txt\nn\nout.txt\n", "in.txt", "out.txt", "0.143"},
        {"byte-order mark, then a blank line", "\xEF\xBB\xBF\r\nin.txt\r\nn\r\nout.txt\r\n", "in.txt", "out.txt",
         "0.143"},
        {"only the first byte-order mark is passed over", "\xEF\xBB\xBF\xEF\xBB\xBF.txt\nn\nout.txt\n",
         "\xEF\xBB\xBF.txt", "out.txt", "0.143"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_file(dir / c.genotype_file, small_genotypes);
        const BinaryResult result = run_fourfold_binary(dir.path(), c.answers);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string report = read_file(dir / c.report);
        EXPECT_EQ(report.rfind(std::string("INPUT FILE: ") + c.genotype_file + "  DATE: ", 0), 0u)
            << report.substr(0, 60);
        EXPECT_NE(report.find(std::string("*Note: for chromatid segregation, alpha = ") + c.alpha + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{c.genotype_file, c.report}));
    }
}

// An answer quoted back is cut to its first 200 bytes.
TEST(Dialogue, ALongRefusedAlphaIsQuotedShortened)
{
    ScratchDir dir;
    write_file(dir / "in.txt", small_genotypes);
    const std::string long_answer(3000, '9');
    const BinaryResult result =
        run_fourfold_binary(dir.path(), "in.txt\ny\n" + long_answer + "x\n0.25\nout.txt\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\"" + std::string(200, '9') + "...\" is not a number"), std::string::npos)
        << result.out.substr(0, 400);
    EXPECT_EQ(result.out.find(std::string(201, '9')), std::string::npos);
}

// What is odd in the header is read all the same, with one warning on
// standard error for each kind of oddity, and the report is complete.
TEST(Dialogue, OddHeadersAreReadWithOneWarningEach)
{
    struct Case {
        const char* what;
        const char* header;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a plain header", "Loc1 Loc2 Loc3\n", {}},
        {"a name like a formula", "Loc1 =SUM(A1) Loc3\n",
         {"fourfold: warning: in.txt:1: the locus name \"=SUM(A1)\" begins with '=', so a spreadsheet may read it as "
          "a formula"}},
        {"names like formulas, after blank lines", "\n\n+L1 -L2 @L3\n",
         {"fourfold: warning: in.txt:3: 3 locus names, the first \"+L1\", begin with =, +, - or @, so a "
          "spreadsheet may read them as formulas"}},
        {"an individual for a header", "AABB ABCD AAAA\n",
         {"fourfold: warning: in.txt:1: the header line reads like an individual; the file may lack its header "
          "line (this line was taken for the locus names)"}},
        {"an individual with unscored copies for a header", "AAB. .... AbCd\n",
         {"fourfold: warning: in.txt:1: the header line reads like an individual; the file may lack its header "
          "line (this line was taken for the locus names)"}},
        {"names of four letters but one is not", "AABB ABCD AAA1\n", {}},
    };
    const std::string body = std::string(small_genotypes).substr(std::string(small_genotypes).find('\n') + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_file(dir / "in.txt", c.header + body);
        const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\nout.txt\n");
        ASSERT_EQ(result.status, 0) << result.err;
        std::string expected;
        for (const std::string& warning : c.warnings)
            expected += warning + "\n";
        EXPECT_EQ(result.err, expected);
        EXPECT_NE(read_file(dir / "out.txt").find("III. GOODNESS OF FIT"), std::string::npos);
    }
}

TEST(ParseAlpha, OnlyAWholeFiniteNumberIsTaken)
{
    struct Case {
        const char* word;
        bool taken;
        float value;
    };
    const Case cases[] = {
        {"0.25", true, 0.25f}, {"-3", true, -3.0f},  {"1e-2", true, 0.01f}, {"0.3", true, 0.3f},
        {"0", true, 0.0f},     {"0,25", false, 0},   {"abc", false, 0},     {"inf", false, 0},
        {"-inf", false, 0},    {"nan", false, 0},    {"1e99", false, 0},    {"", false, 0},
        {"0.25x", false, 0},   {".", false, 0},      {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + std::string(c.word) + '"');
        const std::optional<float> alpha = parse_alpha(c.word);
        EXPECT_EQ(alpha.has_value(), c.taken);
        if (alpha) {
            EXPECT_EQ(*alpha, c.value);
        }
    }
}

}  // namespace
