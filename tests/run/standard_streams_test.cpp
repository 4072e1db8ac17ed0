// A run started with standard input, output or error closed: the program
// opens them on /dev/null first, so no file it opens takes their number.
// Were the report to take descriptor 2, the warning shown after the report
// is opened would be written into it.

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// The header's formula-like name brings a warning.
const std::string genotypes = "=L1 L2\nAABB ABCD\nABBB AACD\nAAAA ABCD\n";
const std::string answers = "in.txt\nn\nout.txt\n";

std::vector<std::string> files_in(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StandardStreams, AReportRunWithOutputOrErrorClosedWritesTheSameReport)
{
    ScratchDir reference_dir;
    write_file(reference_dir / "in.txt", genotypes);
    const BinaryResult reference = run_fourfold_binary(reference_dir.path(), answers);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_NE(reference.err.find("fourfold: warning: "), std::string::npos);
    const std::string expected = mask_header_date(read_file(reference_dir / "out.txt"));

    for (const std::vector<int>& closed : {std::vector<int>{2}, std::vector<int>{1}, std::vector<int>{1, 2}}) {
        SCOPED_TRACE("closed: " + std::to_string(closed.front()) + (closed.size() > 1 ? " and 2" : ""));
        ScratchDir dir;
        write_file(dir / "in.txt", genotypes);
        BinaryOptions options;
        options.closed_descriptors = closed;
        const BinaryResult result = run_fourfold_binary(dir.path(), answers, options);
        EXPECT_EQ(result.status, 0);
        const std::string report = mask_header_date(read_file(dir / "out.txt"));
        EXPECT_EQ(first_difference(expected, report), "");
        EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"in.txt", "out.txt"}));
    }
}

TEST(StandardStreams, ClosedInputEndsTheDialogueAtItsFirstQuestion)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    BinaryOptions options;
    options.closed_descriptors = {0};
    const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "fourfold: standard input ended before the genotype file name was given; nothing was written\n");
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"in.txt"});
}

}  // namespace
