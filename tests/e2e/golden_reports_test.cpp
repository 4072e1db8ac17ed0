// Every stored case under the shared golden folder: run the binary with the
// case's answers on a copy of its genotype file and compare whole reports.

#include <filesystem>
#include <gtest/gtest.h>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(GoldenReports, EveryStoredCaseMatchesByteForByte)
{
    const fs::path golden = shared_dir() / "golden";
    if (shared_dir().empty() || !fs::is_directory(golden))
        GTEST_SKIP() << "no shared golden reports next to the project (../shared/golden)";

    int cases = 0;
    for (const auto& entry : fs::directory_iterator(golden)) {
        if (entry.path().extension() != ".answers")
            continue;
        const std::string name = entry.path().stem().string();
        const std::string answers = read_file(entry.path());
        const std::string input_name = first_line(answers);
        SCOPED_TRACE(name);

        ScratchDir dir;
        fs::copy_file(golden / input_name, dir / input_name);
        const BinaryResult result = run_fourfold_binary(dir.path(), answers);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string expected = read_file(golden / (name + ".report"));
        const std::string actual = mask_header_date(read_file(dir / (name + ".report")));
        EXPECT_EQ(first_difference(expected, actual), "");
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
