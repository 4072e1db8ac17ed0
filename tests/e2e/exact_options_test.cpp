// The exact tests and the estimate of alpha on the command line: their
// columns and rows in the tables, the same values for any thread count, and
// --alpha estimate giving the report of the alpha it found.

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// Three loci of two to four alleles, twelve individuals, two of them with
// a copy not scored (left out of the exact tests).
const char genotypes[] = "L1 L2 L3\n"
                         "AABB ABCD AAAB\n"
                         "ABBB AABC AABB\n"
                         "AAAB BBCD ABBB\n"
                         "BBBB ABBD AAAA\n"
                         "AABB AACC AAAB\n"
                         "A.BB ABCC ABBB\n"
                         "ABBB BBDD AABB\n"
                         "AAAB ABCD AAAB\n"
                         "AABB AABB ABBB\n"
                         "AAAA BCCD AAAB\n"
                         "ABBB AB.D BBBB\n"
                         "AABB ABCD AABB\n";

BinaryResult run(const ScratchDir& dir, std::vector<std::string> args)
{
    BinaryOptions options;
    options.args = std::move(args);
    return run_fourfold_binary(dir.path(), "", options);
}

// The table without its comment line, whose date differs between runs.
std::string rows_of(const fs::path& path)
{
    const std::string text = read_file(path);
    return text.substr(text.find('\n') + 1);
}

TEST(ExactOptions, ColumnsRowsAndTheSameValuesForAnyThreadCount)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    for (const char* threads : {"1", "3", "8"}) {
        const BinaryResult result = run(dir, {"-q", "--exact", "--threads", threads, "--tables",
                                              std::string("t") + threads, "-o", "/dev/null", "in.txt"});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    const std::string loci = rows_of(dir / "t1.loci.tsv");
    EXPECT_EQ(loci, rows_of(dir / "t3.loci.tsv"));
    EXPECT_EQ(loci, rows_of(dir / "t8.loci.tsv"));
    const std::string header = loci.substr(0, loci.find('\n'));
    EXPECT_NE(header.find("\tobs_AAAA"), std::string::npos);
    EXPECT_EQ(header.substr(header.find("\tn_used")),
              "\tn_used\tG2_ce\tp_boot_ce\tG2_cd\tp_boot_cd\treplicates_ce\treplicates_cd\talpha_hat\talpha_lo\talpha_hi");
    // L1 uses the 11 individuals whose four copies are scored; L2 likewise.
    std::istringstream lines(loci);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> n_used;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        n_used.push_back(cells.at(cells.size() - 10));
    }
    EXPECT_EQ(n_used, (std::vector<std::string>{"11", "11", "12"}));

    // Another seed draws other replicates.
    ASSERT_EQ(run(dir, {"-q", "--exact", "--seed", "2", "--tables", "s", "-o", "/dev/null", "in.txt"}).status, 0);
    EXPECT_NE(rows_of(dir / "s.loci.tsv"), loci);

    // The comment line says how the P values were made, so that they can be
    // made again; the parametric bootstrap draws other replicates.
    EXPECT_NE(read_file(dir / "t1.loci.tsv").find("; exact=conditional; replicates=10000; seed=1; date="),
              std::string::npos);
    ASSERT_EQ(run(dir, {"-q", "--exact", "--resampling", "parametric", "--replicates", "500", "--tables", "b", "-o",
                        "/dev/null", "in.txt"})
                  .status,
              0);
    EXPECT_NE(read_file(dir / "b.summary.tsv").find("; exact=parametric; replicates=500; seed=1; date="),
              std::string::npos);
    EXPECT_NE(rows_of(dir / "b.loci.tsv"), loci);
}

TEST(ExactOptions, AlphaEstimateIsTheRunsAlpha)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    const BinaryResult estimated = run(dir, {"--alpha", "estimate", "--tables", "e", "-o", "e.report", "in.txt"});
    ASSERT_EQ(estimated.status, 0) << estimated.err;
    EXPECT_EQ(estimated.err.rfind("fourfold: alpha estimated from the data: ", 0), 0u) << estimated.err;
    EXPECT_NE(estimated.err.find("(95% likelihood-ratio interval "), std::string::npos) << estimated.err;
    // The comment line carries the alpha used, in full; the report made at
    // that alpha is the same report.
    const std::string comment = read_file(dir / "e.summary.tsv");
    const std::size_t at = comment.find("alpha=") + 6;
    const std::string alpha = comment.substr(at, comment.find(';', at) - at);
    ASSERT_EQ(run(dir, {"-q", "-a", alpha, "-o", "given.report", "in.txt"}).status, 0);
    EXPECT_EQ(first_difference(mask_header_date(read_file(dir / "given.report")),
                               mask_header_date(read_file(dir / "e.report"))),
              "");
    const std::string summary = read_file(dir / "e.summary.tsv");
    for (const char* row : {"\nall\talpha_hat_pooled\t", "\nall\talpha_lo_pooled\t", "\nall\talpha_hi_pooled\t"})
        EXPECT_NE(summary.find(row), std::string::npos) << row;

    // One allele everywhere: nothing to estimate from.
    write_file(dir / "mono.txt", "L1\nAAAA\nAAAA\n");
    const BinaryResult refused = run(dir, {"-a", "estimate", "mono.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "fourfold: mono.txt: alpha cannot be estimated: no locus shows two alleles among the "
                           "individuals whose four copies are all scored\n");
}

}  // namespace
