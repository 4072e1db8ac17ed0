// The report does not depend on the number of threads: the real binary runs
// every fixture with --threads 1, 2, 4, all the processors and more than
// there are, and every report must equal the one-thread report byte for
// byte. The fixtures are made here (loci of 1 to 24 alleles, so that the
// enumeration splits its draws over the threads; missing genotypes; no
// separators; CR LF line ends; loci enough for several chunks of report
// lines), and the stored golden inputs are run too, where they are present.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/parallel.hpp"
#include "support/processor_share.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

struct Shape {
    const char* name;
    int individuals;
    std::vector<int> alleles;  // per locus
    int missing_percent;
    bool separators;
    bool crlf;
    // Each locus's letters met last to first, so that sorting its alleles
    // moves them.
    bool reversed = false;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// A genotype file of this shape: the first individuals spell out every
// allele of every locus, the others draw theirs, skewed toward the first.
std::string genotype_file(const Shape& shape)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string end = shape.crlf ? "\r\n" : "\n";
    std::uint64_t state = 2026;
    auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    std::string text;
    for (std::size_t locus = 0; locus < shape.alleles.size(); ++locus)
        text += (locus == 0 ? "L" : " L") + std::to_string(locus + 1);
    text += end;
    for (int individual = 0; individual < shape.individuals; ++individual) {
        for (std::size_t locus = 0; locus < shape.alleles.size(); ++locus) {
            const auto a = static_cast<std::uint64_t>(shape.alleles[locus]);
            const bool missing = individual >= 13 && next(100) < static_cast<std::uint64_t>(shape.missing_percent);
            if (shape.separators && locus > 0)
                text += "  ";
            for (int copy = 0; copy < 4; ++copy) {
                const auto spelled = static_cast<std::uint64_t>(4 * individual + copy);
                const std::uint64_t index = spelled < a ? spelled : next(1 + next(a));
                char symbol = letters[shape.reversed ? a - 1 - index : index];
                if (missing)
                    symbol = '.';
                if (shape.separators && copy > 0)
                    text += ' ';
                text += symbol;
            }
        }
        text += end;
    }
    return text;
}

std::vector<int> many(int loci, int alleles) { return std::vector<int>(static_cast<std::size_t>(loci), alleles); }

// Loci of 1 to 6 alleles in turn, so that the loci's blocks of allele rows
// differ in size across every run of loci the threads take.
std::vector<int> mixed(int loci)
{
    std::vector<int> alleles;
    for (int locus = 0; locus < loci; ++locus)
        alleles.push_back(1 + (locus * 5) % 6);
    return alleles;
}

const Shape shapes[] = {
    {"one_to_twenty_four_alleles", 20, {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24}, 10, true, false},
    {"no_separators_crlf", 40, {7, 13, 19, 2, 1}, 25, false, true},
    {"every_genotype_missing_at_some_loci", 30, {3, 5, 9}, 100, true, false},
    {"loci_for_several_chunks_of_lines", 6, many(5000, 2), 5, false, false},
    {"many_loci_of_mixed_alleles_met_last_to_first", 8, mixed(6000), 5, true, false, true},
    // A file of several MiB (a smaller one is read on one thread whatever
    // the count), of lines long enough that the reading keeps only their
    // places and the rows are read where they lie.
    {"long_lines_read_on_several_threads", 30, many(17000, 2), 2, true, false},
};

std::string report_with_threads(const fs::path& dir, const std::string& input, int threads)
{
    BinaryOptions options;
    const std::string report = "threads-" + std::to_string(threads) + ".report";
    options.args = {"--threads", std::to_string(threads), "-q", "-o", report, input};
    const BinaryResult result = run_fourfold_binary(dir, "", options);
    EXPECT_EQ(result.status, 0) << result.err;
    return mask_header_date(read_file(dir / report));
}

std::vector<int> thread_counts()
{
    return {2, 4, available_processors(), available_processors() + 5};
}

class ThreadCount : public testing::TestWithParam<Shape> {};

TEST_P(ThreadCount, EveryCountWritesTheOneThreadReport)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotype_file(GetParam()));
    const std::string one = report_with_threads(dir.path(), "in.txt", 1);
    ASSERT_NE(one, "");
    for (const int threads : thread_counts()) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_EQ(first_difference(one, report_with_threads(dir.path(), "in.txt", threads)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ThreadCount, testing::ValuesIn(shapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Given a share of the machine's processors (as a scheduler gives a job),
// the reading at offsets and the walk split that share between them, down
// to one thread each; the file of long lines takes every part of that
// reading, and each count asked must still give the one-thread report.
TEST(ThreadCount, AShareOfTheProcessorsWritesTheOneThreadReport)
{
    const Shape& long_lines = shapes[std::size(shapes) - 1];
    ASSERT_EQ(std::string(long_lines.name), "long_lines_read_on_several_threads");
    ScratchDir dir;
    write_file(dir / "in.txt", genotype_file(long_lines));
    const std::string one = report_with_threads(dir.path(), "in.txt", 1);
    ASSERT_NE(one, "");
    for (const int processors : {1, 2, 3, 5}) {
        if (processors > available_processors())
            continue;
        SCOPED_TRACE(std::to_string(processors) + " processors");
        const ProcessorShare share(processors);
        ASSERT_TRUE(share.taken());
        for (const int threads : {2, 8})
            EXPECT_EQ(first_difference(one, report_with_threads(dir.path(), "in.txt", threads)), "")
                << threads << " threads";
    }
}

TEST(ThreadCount, GoldenInputsGiveOneReportForEveryCount)
{
    const fs::path golden = shared_dir() / "golden";
    if (shared_dir().empty() || !fs::is_directory(golden))
        GTEST_SKIP() << "no shared golden reports next to the project (../shared/golden)";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(golden)) {
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ScratchDir dir;
        fs::copy_file(entry.path(), dir / "in.txt");
        const std::string one = report_with_threads(dir.path(), "in.txt", 1);
        for (const int threads : {2, 4, available_processors()})
            EXPECT_EQ(first_difference(one, report_with_threads(dir.path(), "in.txt", threads)), "");
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
