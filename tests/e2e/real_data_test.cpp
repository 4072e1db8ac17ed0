// The real data sets next to the project (willow SSR and potato SNP dosage):
// each analyses to a complete report whose allele numbers are the ones the
// data's own description gives.

#include <filesystem>
#include <gtest/gtest.h>

#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// One data set and its expectations: the length of alleles is also the number of locus rows the
// report must have.
struct RealDataSet {
    const char* file;
    int individuals;
    std::vector<int> alleles;  // A of every locus, in file order
};

// GoogleTest finds this by argument-dependent lookup and names the file in messages instead of
// dumping the struct's bytes.
void PrintTo(const RealDataSet& data, std::ostream* out) { *out << data.file; }

class RealData : public ::testing::TestWithParam<RealDataSet> {};

TEST_P(RealData, AnalysesToACompleteReport)
{
    const RealDataSet& data = GetParam();
    const fs::path source = shared_dir() / "data" / "real" / data.file;
    // With an empty shared_dir() the path would be relative to the working directory, so existence
    // alone does not decide.
    if (shared_dir().empty() || !fs::exists(source))
        GTEST_SKIP() << "no real data next to the project (../shared/data/real/" << data.file << ")";

    ScratchDir dir;
    fs::copy_file(source, dir / data.file);
    // The answers are the input name, n to keep the default alpha, and the report name.
    const BinaryResult result = run_fourfold_binary(dir.path(), std::string(data.file) + "\nn\nreal.report\n");
    ASSERT_EQ(result.status, 0) << result.err;

    ReportShape shape;
    ASSERT_EQ(parse_report(read_file(dir / "real.report"), shape), "");
    // Fatal, because the loop indexes stat_rows by locus.
    ASSERT_EQ(shape.stat_rows.size(), data.alleles.size());
    for (std::size_t locus = 0; locus < data.alleles.size(); ++locus) {
        SCOPED_TRACE(shape.stat_rows[locus][0]);
        EXPECT_EQ(std::stoi(shape.stat_rows[locus][2]), data.alleles[locus]);
        // Cell 1 is N, which missing genotypes lower, so it is only bounded; cell 2 is A, compared
        // exactly.
        const int typed = std::stoi(shape.stat_rows[locus][1]);
        EXPECT_GT(typed, 0);
        EXPECT_LE(typed, data.individuals);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, RealData,
                         ::testing::Values(RealDataSet{"salix_cinerea.txt", 138, {3, 3, 5, 7, 12, 2, 12}},
                                           RealDataSet{"salix_cinerea_adults.txt", 113, {3, 3, 4, 7, 12, 2, 11}},
                                           RealDataSet{"potato_gwaspoly.txt", 221, std::vector<int>(30, 2)}),
                         [](const auto& info) {
                             // Test names cannot hold a dot: salix_cinerea.txt becomes
                             // salix_cinerea.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
