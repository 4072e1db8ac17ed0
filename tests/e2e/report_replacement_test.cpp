// An earlier report is replaced whole or not at all: a run stopped by a
// signal while it works leaves the earlier report's bytes as they were
// (SIGKILL, which cannot be caught, at most adds the new report's
// temporary file beside it), and two runs writing one name at once leave
// one of their reports, whole, never a splice of both.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

const std::string earlier_report = "an earlier report, kept\r\n";

// Loci of all 52 alleles: the enumeration of their possible genotypes
// takes a noticeable time (over half a second a locus when this was
// written), so a run can be caught in the middle of its work.
std::string slow_input(int loci)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (int k = 1; k <= loci; ++k) {
        // Piece by piece: "L" + a temporary string sets off a false
        // -Wrestrict alarm in GCC 12.
        text += 'L';
        text += std::to_string(k);
        text += k < loci ? ' ' : '\n';
    }
    for (int i = 0; i < 60; ++i) {
        for (int k = 0; k < loci; ++k)
            for (int copy = 0; copy < 4; ++copy)
                text += letters[static_cast<std::size_t>(i * 4 + copy + k) % letters.size()];
        text += "\n";
    }
    return text;
}

// 400 loci of two alleles: a quick run with a long report.
std::string wide_input()
{
    std::string text;
    for (int k = 1; k <= 400; ++k) {
        text += 'W';
        text += std::to_string(k);
        text += k < 400 ? ' ' : '\n';
    }
    for (const char* genotype : {"AABB", "ABBB", "AAAB", "BBBB"}) {
        for (int k = 0; k < 400; ++k)
            text += genotype;
        text += "\n";
    }
    return text;
}

// ".NAME.fourfold-" and six letters or digits.
bool is_temporary_of(const std::string& name, const std::string& report)
{
    std::string stem(1, '.');
    stem += report;
    stem += ".fourfold-";
    if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Waits until a run has opened its report: a file has appeared in the
// folder, or the earlier report has changed. False after a minute.
bool wait_until_report_opened(const fs::path& dir, const std::set<std::string>& before, const fs::path& report,
                              const std::string& report_bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (file_names_in(dir) != before || (fs::exists(report) && read_file(report) != report_bytes))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct Stop {
    const char* name;
    int signal_number;
};

void PrintTo(const Stop& row, std::ostream* out) { *out << row.name; }

class ReportUnderSignal : public testing::TestWithParam<Stop> {};

TEST_P(ReportUnderSignal, LeavesTheEarlierReportsBytes)
{
    const Stop& row = GetParam();
    ScratchDir dir;
    write_file(dir / "in.txt", slow_input(4));
    write_file(dir / "out.txt", earlier_report);
    const std::set<std::string> before = file_names_in(dir.path());

    RunningBinary run(dir.path(), "in.txt\nn\nout.txt\n");
    ASSERT_TRUE(wait_until_report_opened(dir.path(), before, dir / "out.txt", earlier_report));
    // Held still, so that the signal meets the run in the middle of its
    // work however fast the machine.
    run.send(SIGSTOP);
    run.send(row.signal_number);
    run.send(SIGCONT);
    const BinaryResult result = run.finish();

    EXPECT_EQ(result.status, 128 + row.signal_number) << result.err;
    EXPECT_EQ(read_file(dir / "out.txt"), earlier_report);
    std::set<std::string> after = file_names_in(dir.path());
    if (row.signal_number == SIGKILL) {
        // Nothing can remove the new report's temporary file, but nothing
        // else is left or damaged.
        std::set<std::string> left;
        for (const std::string& name : after)
            if (before.count(name) == 0)
                left.insert(name);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(is_temporary_of(*left.begin(), "out.txt")) << *left.begin();
    } else {
        EXPECT_EQ(after, before) << "the temporary file was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ReportUnderSignal,
                         testing::Values(Stop{"SIGTERM", SIGTERM}, Stop{"SIGINT", SIGINT}, Stop{"SIGHUP", SIGHUP},
                                         Stop{"SIGKILL", SIGKILL}),
                         [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

// TMPDIR set for the runs of one test and put back as it ends: the folder
// goes with the test, and later tests in the same process still need one.
class TmpdirForTest {
public:
    explicit TmpdirForTest(const std::string& path)
    {
        if (const char* earlier = std::getenv("TMPDIR"); earlier != nullptr)
            earlier_ = earlier;
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~TmpdirForTest()
    {
        if (earlier_)
            ::setenv("TMPDIR", earlier_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TmpdirForTest(const TmpdirForTest&) = delete;
    TmpdirForTest& operator=(const TmpdirForTest&) = delete;

private:
    std::optional<std::string> earlier_;
};

// On the command line, with the genotypes piped in: the copy of standard
// input goes with the temporary report.
TEST(ReportReplacement, ACommandLineRunUnderSigtermLeavesNoFileBehind)
{
    ScratchDir dir;
    ScratchDir temporary_dir;
    const TmpdirForTest tmpdir(temporary_dir.path());
    write_file(dir / "out.txt", earlier_report);
    const std::set<std::string> before = file_names_in(dir.path());
    BinaryOptions options;
    options.args = {"-q", "-o", "out.txt", "-"};
    RunningBinary run(dir.path(), slow_input(4), options);
    ASSERT_TRUE(wait_until_report_opened(dir.path(), before, dir / "out.txt", earlier_report));
    run.send(SIGSTOP);
    EXPECT_EQ(file_names_in(temporary_dir.path()).size(), 1u) << "no copy of standard input was seen";
    run.send(SIGTERM);
    run.send(SIGCONT);
    const BinaryResult result = run.finish();
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    EXPECT_EQ(read_file(dir / "out.txt"), earlier_report);
    EXPECT_EQ(file_names_in(dir.path()), before);
    EXPECT_EQ(file_names_in(temporary_dir.path()), std::set<std::string>{});
}

// With populations every report is prepared before the analysis, so a run
// holds a temporary file per population: all of them go when a signal ends
// it, however many there are.
TEST(ReportReplacement, ARunOfManyPopulationsUnderSigtermLeavesNoFileBehind)
{
    constexpr int population_count = 9;  // one more than the first block of slots
    ScratchDir dir;
    std::string named;
    std::string populations;
    int individual = 0;
    const std::string slow = slow_input(4);
    for (std::size_t start = 0, end; (end = slow.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = slow.substr(start, end - start);
        if (start == 0) {
            named.append(line).append("\n");
            continue;
        }
        const std::string name = std::string(1, 'I').append(std::to_string(++individual));
        named.append(name).append(" ").append(line).append("\n");
        populations.append(name).append("\tp").append(std::to_string(individual % population_count)).append("\n");
    }
    write_file(dir / "in.txt", named);
    write_file(dir / "pops.txt", populations);
    const std::set<std::string> before = file_names_in(dir.path());
    BinaryOptions options;
    options.args = {"-q", "--names", "--populations", "pops.txt", "-o", "out", "in.txt"};
    RunningBinary run(dir.path(), "", options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (file_names_in(dir.path()).size() < before.size() + population_count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.send(SIGSTOP);
    std::size_t temporaries = 0;
    for (const std::string& name : file_names_in(dir.path()))
        temporaries += name.rfind(".out.p", 0) == 0 ? 1 : 0;
    EXPECT_EQ(temporaries, static_cast<std::size_t>(population_count)) << "the run was not caught at work";
    run.send(SIGTERM);
    run.send(SIGCONT);
    const BinaryResult result = run.finish();
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    EXPECT_EQ(file_names_in(dir.path()), before);
}

// The slow run opens the report first and finishes last; the quick run
// with the longer report writes in between. Written in place, the last
// report would be the slow one's followed by the tail of the quick one's.
TEST(ReportReplacement, TwoRunsOnOneNameLeaveOneWholeReport)
{
    ScratchDir dir;
    write_file(dir / "slow.txt", slow_input(1));
    write_file(dir / "wide.txt", wide_input());
    const std::set<std::string> before = file_names_in(dir.path());

    RunningBinary slow(dir.path(), "slow.txt\nn\nout.txt\n");
    ASSERT_TRUE(wait_until_report_opened(dir.path(), before, dir / "out.txt", ""));
    slow.send(SIGSTOP);
    const BinaryResult quick = run_fourfold_binary(dir.path(), "wide.txt\nn\nout.txt\n");
    ASSERT_EQ(quick.status, 0) << quick.err;
    const std::string quick_report = read_file(dir / "out.txt");
    slow.send(SIGCONT);
    const BinaryResult slow_result = slow.finish();
    ASSERT_EQ(slow_result.status, 0) << slow_result.err;

    const std::string report = read_file(dir / "out.txt");
    ReportShape shape;
    EXPECT_EQ(parse_report(report, shape), "");
    EXPECT_EQ(shape.header.rfind("INPUT FILE: slow.txt  DATE: ", 0), 0u) << shape.header;
    EXPECT_EQ(shape.stat_rows.size(), 1u);
    EXPECT_EQ(parse_report(quick_report, shape), "") << "the quick run's report, while it stood";
    std::set<std::string> expected = before;
    expected.insert("out.txt");
    EXPECT_EQ(file_names_in(dir.path()), expected);
}

// A name with spaces is one name: the report goes there, and a file named
// by its first word is not touched.
TEST(ReportReplacement, ANameWithSpacesIsWrittenWholeAndItsFirstWordLeftAlone)
{
    ScratchDir dir;
    write_file(dir / "my genotypes.txt", "L1\nAABB\nABBB\nAAAA\nABCD\n");
    write_file(dir / "results", earlier_report);
    const BinaryResult result = run_fourfold_binary(dir.path(), "my genotypes.txt\nn\nresults new.txt\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "results"), earlier_report);
    ReportShape shape;
    EXPECT_EQ(parse_report(read_file(dir / "results new.txt"), shape), "");
    EXPECT_EQ(shape.header.rfind("INPUT FILE: my genotypes.txt  DATE: ", 0), 0u) << shape.header;
    EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"my genotypes.txt", "results", "results new.txt"}));
}

}  // namespace
