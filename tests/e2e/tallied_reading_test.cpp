// A letter file whose genotype matrix would take 64 MiB or more is tallied
// as it is read, in windows of rows, when the run only counts: its report
// must be the one the dialogue writes (which always holds the matrix),
// whatever the number of threads, and with the tables asked for too. The
// file here has two windows' worth of individuals, untyped individuals and
// copies not scored, and loci whose second or third letter first turns up
// in the second window.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int individuals = 1024;
constexpr int loci = 16384;  // 1,024 x 65,536 symbols: a 64 MiB matrix

std::string wide_file()
{
    std::string text;
    for (int locus = 1; locus <= loci; ++locus)
        text += (locus == 1 ? "L" : " L") + std::to_string(locus);
    text += "\n";
    std::uint64_t state = 77;
    auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    text.reserve(text.size() + static_cast<std::size_t>(individuals) * (4 * loci + 1));
    for (int i = 1; i <= individuals; ++i) {
        for (int locus = 1; locus <= loci; ++locus) {
            // Every 16th locus shows C only in the second half of the file.
            const std::uint64_t letters = locus % 16 == 0 && i <= individuals / 2 ? 2 : 2 + locus % 2;
            const bool untyped = next(100) == 0;
            for (int copy = 0; copy < 4; ++copy) {
                char symbol = static_cast<char>('A' + next(letters));
                if ((copy == 0 && untyped) || next(200) == 0)
                    symbol = '.';
                text += symbol;
            }
        }
        text += "\n";
    }
    return text;
}

TEST(TalliedReading, WideFileGivesTheDialoguesReport)
{
    ScratchDir dir;
    write_file(dir / "wide.txt", wide_file());
    ASSERT_EQ(run_fourfold_binary(dir.path(), "wide.txt\nn\ndialogue.report\n").status, 0);
    const std::string expected = mask_header_date(read_file(dir / "dialogue.report"));
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string(threads) + " threads");
        BinaryOptions options;
        options.args = {"-q", "--threads", threads, "--tables", "wide", "-o", "cli.report", "wide.txt"};
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(first_difference(expected, mask_header_date(read_file(dir / "cli.report"))), "");
        EXPECT_TRUE(fs::exists(dir / "wide.loci.tsv"));
    }
}

}  // namespace
