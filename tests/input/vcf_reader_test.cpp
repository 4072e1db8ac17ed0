// The VCF reader's rules beyond the fixture: CR LF line ends (the last LF
// missing too), GTs of every ploidy without a scored copy, other ploidies
// turned missing and counted, partly scored GTs turned missing on request.

#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"
#include "support/vcf_forms.hpp"

namespace {

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

GenotypeData read_vcf_text(const std::string& text, const ReaderOptions& options = {})
{
    ScratchDir dir;
    write_file(dir / "in.vcf", text);
    return read_genotypes((dir / "in.vcf").string(), options);
}

const std::string head = "##fileformat=VCFv4.2\n"
                         "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\tS3\tS4\tS5\tS6\n";

TEST(VcfReader, CrLfLineEndsReadLikeLf)
{
    const std::string plain = read_file(fixture("small.vcf"));
    const GenotypeData data = read_vcf_text(with_crlf(plain));
    EXPECT_EQ(letter_file_text(data), read_file(fixture("small.vcf.letters")));
    EXPECT_EQ(labels_table_text(data), read_file(fixture("small.vcf.labels.tsv")));
}

// A GT without a scored copy is a missing genotype whatever its ploidy,
// and is not counted as another ploidy.
// A CR LF file that lost its last LF (cut between the two) reads as the
// whole file, plain or compressed: htslib drops such a CR from compressed
// text, the reader from plain text.
TEST(VcfReader, ALastCarriageReturnWithoutItsLineFeedEndsTheLastLine)
{
    const std::string crlf = with_crlf(read_file(fixture("small.vcf")));
    const std::string cut = crlf.substr(0, crlf.size() - 1);
    ScratchDir dir;
    write_file(dir / "cut.vcf", cut);
    BGZF* out = bgzf_open((dir / "cut.vcf.gz").c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(bgzf_write(out, cut.data(), cut.size()), static_cast<ssize_t>(cut.size()));
    ASSERT_EQ(bgzf_close(out), 0);
    for (const char* name : {"cut.vcf", "cut.vcf.gz"}) {
        SCOPED_TRACE(name);
        const GenotypeData data = read_genotypes((dir / name).string(), ReaderOptions{});
        EXPECT_EQ(letter_file_text(data), read_file(fixture("small.vcf.letters")));
        EXPECT_EQ(labels_table_text(data), read_file(fixture("small.vcf.labels.tsv")));
    }
}

TEST(VcfReader, GenotypesWithoutAScoredCopyAreMissingAtAnyPloidy)
{
    const GenotypeData data =
        read_vcf_text(head + "1\t5\t.\tA\tC\t.\t.\t.\tGT\t.\t./.\t./././.\t.|.|.|.|.|.\t0/1/1/1\t./././1\n");
    EXPECT_EQ(letter_file_text(data), "1_5\nS1 ....\nS2 ....\nS3 ....\nS4 ....\nS5 ABBB\nS6 B...\n");
    EXPECT_EQ(data.other_ploidy_missing, 0);
}

TEST(VcfReader, OtherPloidiesAreMissingAndCountedOnRequest)
{
    ReaderOptions options;
    options.other_ploidy_missing = true;
    const GenotypeData data = read_vcf_text(
        head + "1\t5\t.\tA\tC\t.\t.\t.\tGT\t0/1\t0/0/0/1/1/1\t1\t0/0/1/1\t1/.\t./.\n"
               "1\t9\t.\tA\tC,G\t.\t.\t.\tGT\t2/1/0/1\t0/1/2\t./.\t0/0/0\t2/2/2/2\t2\n",
        options);
    EXPECT_EQ(letter_file_text(data),
              "1_5 1_9\nS1 .... ABBC\nS2 .... ....\nS3 .... ....\nS4 AABB ....\nS5 .... CCCC\nS6 .... ....\n");
    EXPECT_EQ(data.other_ploidy_missing, 7);
}

TEST(VcfReader, PartlyScoredGenotypesStayTypedOrAreMissingOnRequest)
{
    const std::string text = head + "1\t5\t.\tA\tC\t.\t.\t.\tGT\t1/./0/.\t./1/1/1\t1/1/0/0\t0/././.\t./.\t0/0/0/0\n";
    EXPECT_EQ(letter_file_text(read_vcf_text(text)),
              "1_5\nS1 AB..\nS2 BBB.\nS3 AABB\nS4 A...\nS5 ....\nS6 AAAA\n");
    ReaderOptions options;
    options.partial_missing = true;
    EXPECT_EQ(letter_file_text(read_vcf_text(text, options)),
              "1_5\nS1 ....\nS2 ....\nS3 AABB\nS4 ....\nS5 ....\nS6 AAAA\n");
}


// Text records are parsed in batches on several threads. A file of many
// batches, its contigs undeclared (each thread's header learns them on its
// own), reads the same on any number of threads, and a file with two
// problems far down is refused for the first of them, whichever kind each
// is: a line the reader refuses before htslib parses it, a genotype
// refused as the site is taken, or a site named as one some batches before.
std::string many_sites(int count, int odd_line = 0, const std::string& odd_record = "", int odd_line2 = 0,
                       const std::string& odd_record2 = "")
{
    std::string text = head;
    for (int k = 1; k <= count; ++k) {
        const int line = k + 2;
        if (line == odd_line) {
            text += odd_record;
            continue;
        }
        if (line == odd_line2) {
            text += odd_record2;
            continue;
        }
        const std::string chrom = k % 7 == 0 ? "chrX" : "chr" + std::to_string(1 + k % 3);
        const std::string alt = k % 5 == 0 ? "G,T" : "G";
        text += chrom + "\t" + std::to_string(k) + "\t.\tA\t" + alt + "\t.\t.\t.\tGT\t0/0/1/1\t0/1/1/1\t" +
                (k % 5 == 0 ? "0/1/2/2" : "./././.") + "\t1/1/1/1\t0/0/0/1\t0/0/" + std::to_string(k % 2) + "/1\n";
    }
    return text;
}

// Records that refuse a file, for the sites of many_sites to carry far
// down: six samples each.
const std::string six_samples = "\tGT\t0/0/1/1\t0/1/1/1\t0/0/1/1\t0/1/1/1\t0/0/1/1\t";
const std::string diploid_record =
    "chr1\t9001\t.\tA\tG\t.\t.\t.\tGT\t0/1\t0/1/1/1\t0/1/1/1\t0/1/1/1\t0/1/1/1\t0/1/1/1\n";
const std::string named_again_record = "chrX\t9002\tdup\tA\tG\t.\t.\t." + six_samples + "0/1/1/1\n";
const std::string named_first_record = "chr2\t9003\tdup\tA\tG\t.\t.\t." + six_samples + "0/1/1/1\n";
const std::string diploid_refusal =
    ":chr1:9001: sample 'S1' has a GT of 2 copies; a tetraploid genotype has 4 (or give --other-ploidy missing)";
const std::string named_again_refusal = ":chrX:9002: the locus name 'dup' is also the name of the site at chr2:9003 "
                                        "(records split from one site are joined with bcftools norm -m+)";

// The letter file of a genotype file read on one thread, and the same on
// more.
void expect_alike_on_threads(const std::string& path, const std::string& letters)
{
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        ReaderOptions options;
        options.threads = threads;
        EXPECT_EQ(letter_file_text(read_genotypes(path, options)), letters);
    }
}

TEST(VcfReader, ManyBatchesReadAlikeOnAnyThreadsAndTheFirstProblemIsTold)
{
    ScratchDir files;
    write_file(files / "whole.vcf", many_sites(3000));
    expect_alike_on_threads((files / "whole.vcf").string(),
                            letter_file_text(read_genotypes((files / "whole.vcf").string(), ReaderOptions{})));

    const std::string short_record = "chr1\t9000\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\n";
    struct Case {
        std::string text;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {many_sites(3000, 2500, short_record, 2600, diploid_record),
         ":2500: 10 columns, but the #CHROM line has 15 (9 and 6 samples)"},
        {many_sites(3000, 2500, diploid_record, 2600, short_record), diploid_refusal},
        {many_sites(3000, 40, named_first_record, 2900, named_again_record), named_again_refusal},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(c.refusal + ", threads " + std::to_string(threads));
            ScratchDir dir;
            const std::string path = (dir / "in.vcf").string();
            write_file(path, c.text);
            ReaderOptions options;
            options.threads = threads;
            EXPECT_EQ(read_refusal(path, options), "1 fourfold: " + path + c.refusal);
        }
    }
}

// BCF records are read in batches and turned into codes on several threads:
// the same on any number of threads, and refused for the first problem
// however far down (a GT of another ploidy, an allele the site lacks, a name
// given twice, the file cut inside a record).
TEST(VcfReader, BcfBatchesReadAlikeOnAnyThreadsAndTheFirstProblemIsTold)
{
    const std::string declared = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n##contig=<ID=chr2>\n##contig=<ID=chr3>\n"
                                 "##contig=<ID=chrX>\n##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
    const auto as_declared_bcf = [&](const std::string& text) { return as_bcf(declared + text.substr(21)); };
    const std::string whole = as_declared_bcf(many_sites(3000));
    ScratchDir dir;
    const std::string whole_path = (dir / "whole.bcf").string();
    write_file(whole_path, whole);
    expect_alike_on_threads(whole_path, letter_file_text(read_vcf_text(many_sites(3000))));

    const std::string third_allele = "chr3\t9004\t.\tA\tG\t.\t.\t." + six_samples + "0/1/2/2\n";
    struct Case {
        std::string bytes;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {as_declared_bcf(many_sites(3000, 2500, diploid_record, 2600, third_allele)), diploid_refusal},
        {as_declared_bcf(many_sites(3000, 2500, third_allele, 2600, diploid_record)),
         ":chr3:9004: sample 'S6' has allele 2 in its GT, but the site has 2 alleles (0 to 1)"},
        {as_declared_bcf(many_sites(3000, 40, named_first_record, 2900, named_again_record)), named_again_refusal},
        {whole.substr(0, whole.size() / 2), ""},
    };
    for (const Case& c : cases) {
        std::string first;
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(c.refusal + ", threads " + std::to_string(threads));
            const std::string path = (dir / "in.bcf").string();
            write_file(path, c.bytes);
            ReaderOptions options;
            options.threads = threads;
            const std::string refusal = read_refusal(path, options);
            if (!c.refusal.empty()) {
                EXPECT_EQ(refusal, "1 fourfold: " + path + c.refusal);
            } else if (first.empty()) {
                EXPECT_NE(refusal.find(": cannot read the record after the site at chr"), std::string::npos) << refusal;
            }
            if (first.empty())
                first = refusal;
            EXPECT_EQ(refusal, first);
        }
    }
}

}  // namespace
