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

std::vector<std::string> files_in(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
        EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"in.txt", "out.txt"}));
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
        EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"in.txt"});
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
