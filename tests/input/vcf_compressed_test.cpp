// The VCF fixture compressed with bgzip and with gzip, and written as BCF
// by bcftools, gives the data and the report of the plain file; a bgzip
// file cut short is refused. The tools come from Debian's tabix and
// bcftools packages; without them these tests are skipped.

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace {

bool have(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command in dir; true when it succeeded.
bool run_in(const ScratchDir& dir, const std::string& command)
{
    const std::string line = "cd '" + dir.path().string() + "' && " + command + " 2>/dev/null";
    return std::system(line.c_str()) == 0;
}

struct Seen {
    std::string letters, labels, report;
};

Seen seen(const std::string& path, int threads = 1)
{
    ReaderOptions options;
    options.threads = threads;
    GenotypeData data = read_genotypes(path, options);
    Seen s{letter_file_text(data), labels_table_text(data), ""};
    s.report = report_text(std::move(data));
    return s;
}

class CompressedVcf : public ::testing::TestWithParam<const char*> {};

TEST_P(CompressedVcf, ReadsLikeThePlainFile)
{
    const std::string form = GetParam();
    const char* tool = form == "bcf" ? "bcftools" : form == "bgzip" ? "bgzip" : "gzip";
    if (!have(tool))
        GTEST_SKIP() << tool << " is not installed (Debian packages tabix and bcftools)";
    ScratchDir dir;
    write_file(dir / "small.vcf", read_file(fixture("small.vcf")));
    const std::string made = form == "bcf" ? "small.bcf" : "small.vcf.gz";
    const std::string command = form == "bcf"   ? "bcftools view -Ob -o small.bcf small.vcf"
                                : form == "bgzip" ? "bgzip -c small.vcf > small.vcf.gz"
                                                  : "gzip -c small.vcf > small.vcf.gz";
    ASSERT_TRUE(run_in(dir, command)) << command;

    const Seen plain = seen((dir / "small.vcf").string());
    EXPECT_EQ(plain.letters, read_file(fixture("small.vcf.letters")));
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const Seen other = seen((dir / made).string(), threads);
        EXPECT_EQ(other.letters, plain.letters);
        EXPECT_EQ(other.labels, plain.labels);
        EXPECT_EQ(first_difference(plain.report, other.report), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CompressedVcf, ::testing::Values("bgzip", "gzip", "bcf"),
                         [](const auto& info) { return std::string(info.param); });

// A bgzip file or a BCF file that lost its end is refused, not read as a
// shorter file; one whose compressed data are damaged too.
TEST(CompressedVcf, CutShortOrDamagedIsRefused)
{
    if (!have("bgzip") || !have("bcftools"))
        GTEST_SKIP() << "bgzip or bcftools is not installed (Debian packages tabix and bcftools)";
    ScratchDir dir;
    write_file(dir / "small.vcf", read_file(fixture("small.vcf")));
    ASSERT_TRUE(run_in(dir, "bgzip -c small.vcf > whole.vcf.gz && bcftools view -Ob -o whole.bcf small.vcf"));
    for (const char* name : {"whole.vcf.gz", "whole.bcf"}) {
        SCOPED_TRACE(name);
        const std::string whole = read_file(dir / name);
        const std::string cut = (dir / (std::string("cut-") + name)).string();
        write_file(cut, whole.substr(0, whole.size() - 40));
        EXPECT_EQ(read_refusal(cut, ReaderOptions{}),
                  "1 fourfold: " + cut + ": the compressed file lacks its end marker: it was cut short");
    }
    // A byte of the first block's compressed data changed: the block's
    // check sum no longer matches.
    std::string damaged = read_file(dir / "whole.vcf.gz");
    damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
    write_file(dir / "damaged.vcf.gz", damaged);
    EXPECT_EQ(read_refusal((dir / "damaged.vcf.gz").string(), ReaderOptions{}),
              "1 fourfold: " + (dir / "damaged.vcf.gz").string() +
                  ": cannot read the header: the compressed data are damaged");
}

// A file of several compressed blocks, one of them after the first damaged:
// refused at the line before that block, not as a line cut short there, on
// any number of threads (its records parsed in batches), tallied or not.
TEST(CompressedVcf, ALaterDamagedBlockIsRefusedAtItsLineOnAnyThreads)
{
    if (!have("bgzip"))
        GTEST_SKIP() << "bgzip is not installed (Debian package tabix)";
    ScratchDir dir;
    std::string text = "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n";
    for (int site = 1; site <= 40000; ++site)
        text += "chr1\t" + std::to_string(site) + "\t.\tA\tG\t.\t.\t.\tGT\t0/0/" + std::to_string(site % 2) +
                "/1\t0/1/1/1\n";
    write_file(dir / "many.vcf", text);
    ASSERT_TRUE(run_in(dir, "bgzip -c many.vcf > many.vcf.gz"));
    std::string damaged = read_file(dir / "many.vcf.gz");
    ASSERT_GT(damaged.size(), std::size_t{20000});  // some twenty blocks
    damaged.replace(damaged.size() / 2, 200, 200, '\xFF');
    const std::string path = (dir / "damaged.vcf.gz").string();
    write_file(path, damaged);

    ReaderOptions options;
    const std::string refusal = read_refusal(path, options);
    EXPECT_EQ(refusal.find("1 fourfold: " + path + ": cannot read past line "), 0u) << refusal;
    EXPECT_NE(refusal.find(": the compressed data are damaged"), std::string::npos) << refusal;
    for (const bool tallied : {false, true})
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(threads) + (tallied ? " tallied" : ""));
            options.threads = threads;
            options.tallies_only = tallied;
            EXPECT_EQ(read_refusal(path, options), refusal);
        }
}

}  // namespace
