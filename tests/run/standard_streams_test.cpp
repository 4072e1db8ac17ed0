// A run started with standard input, output or error closed: the program
// opens them on /dev/null first, so no file it opens takes their number.
// Were the report to take descriptor 2, the warning shown after the report
// is opened would be written into it.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <set>
#include <vector>

#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// The header's formula-like name brings a warning.
const std::string genotypes = "=L1 L2\nAABB ABCD\nABBB AACD\nAAAA ABCD\n";
const std::string answers = "in.txt\nn\nout.txt\n";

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
        EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"in.txt", "out.txt"}));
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
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"in.txt"});
}

// On the command line the report goes to standard output by default: with
// descriptor 1 closed it would be lost with status 0, so the run is refused
// before it starts. A report to a file is unaffected.
TEST(StandardStreams, AReportForClosedStandardOutputIsRefused)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
        std::set<std::string> files;
    };
    const Case cases[] = {
        {{"in.txt"}, 1, "fourfold: standard output is closed; give the report a file with -o FILE\n", {"in.txt"}},
        {{"-o", "-", "in.txt"}, 1, "fourfold: standard output is closed; give the report a file with -o FILE\n",
         {"in.txt"}},
        {{"-q", "-o", "out.txt", "in.txt"}, 0,
         "fourfold: warning: in.txt:1: the locus name \"=L1\" begins with '=', so a spreadsheet may read it as a "
         "formula\n",
         {"in.txt", "out.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        ScratchDir dir;
        write_file(dir / "in.txt", genotypes);
        BinaryOptions options;
        options.args = c.args;
        options.closed_descriptors = {1};
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(file_names_in(dir.path()), c.files);
    }
}

}  // namespace
