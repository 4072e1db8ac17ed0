// The bundled example and its stored report: what README.md shows a new
// user must be what the program writes.

#include <gtest/gtest.h>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

TEST(ExampleReport, ProgramWritesTheStoredReport)
{
    const fs::path examples = source_dir() / "examples";
    ScratchDir dir;
    fs::copy_file(examples / "willow-plot.txt", dir / "willow-plot.txt");

    const BinaryResult result = run_fourfold_binary(dir.path(), "willow-plot.txt\nn\nwillow-plot.report\n");

    ASSERT_EQ(result.status, 0) << result.err;
    const std::string expected = mask_header_date(read_file(examples / "willow-plot.report"));
    const std::string actual = mask_header_date(read_file(dir / "willow-plot.report"));
    EXPECT_EQ(first_difference(expected, actual), "");
}
