// A genotype file whose reading fails partway, with EIO as a failing disk
// gives it (a library preloaded into the binary fails the reads of that file
// from a given byte on): the lines read whole before the failure are taken
// first, so a problem among them is the one told, and where there is none
// the failure is told; status 1, no report, the same on any number of
// threads. Letter files, dosage tables and plain VCF, each read ahead in
// blocks or batches on several threads.

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace {

struct ReadFailureCase {
    std::string name;
    std::string format;  // --format
    std::string text;
    std::string expected;  // the message after "fourfold: NAME"
    // Well past the odd line, inside a block or batch read ahead.
    std::size_t fails_at = 60000;
};

// Individuals of `loci` loci; with bad_line, individual `bad` starts with
// a digit.
std::string letter_file(bool bad_line, int loci = 30, int individuals = 20000, int bad = 99)
{
    std::string text;
    for (int locus = 1; locus <= loci; ++locus) {
        text += locus > 1 ? " L" : "L";
        text += std::to_string(locus);
    }
    text += '\n';
    for (int individual = 1; individual <= individuals; ++individual) {
        std::string row;
        for (int locus = 1; locus <= loci; ++locus) {
            if (locus > 1)
                row += ' ';
            row += (individual + locus) % 3 == 0 ? "AABB" : "ABBB";
        }
        if (bad_line && individual == bad)
            row[0] = '9';
        text += row;
        text += '\n';
    }
    return text;
}

std::string dosage_table(bool bad_row)
{
    std::string text = "marker";
    for (int sample = 1; sample <= 40; ++sample) {
        text += ",S";
        text += std::to_string(sample);
    }
    text += '\n';
    for (int marker = 1; marker <= 40000; ++marker) {
        text += 'm';
        text += std::to_string(marker);
        for (int sample = 1; sample <= 40; ++sample) {
            text += ',';
            text += std::to_string(bad_row && marker == 101 && sample == 5 ? 7 : (marker + sample) % 5);
        }
        text += '\n';
    }
    return text;
}

std::string vcf_file()
{
    std::string text = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
                       "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                       "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\tS3\n";
    for (int site = 1; site <= 20000; ++site) {
        text += "chr1\t";
        text += std::to_string(site);
        text += "\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/1/1/1\t0/0/0/1\n";
    }
    return text;
}

TEST(ReadFailure, TheLinesBeforeAFailedReadAreTakenFirstOnAnyThreads)
{
    const std::string bad_symbol = ":100: '9' is not an allele symbol (letters A-Z and a-z are alleles, '.' is a "
                                   "copy not scored)";
    const std::string bad_dosage = ":102: column 6 (S5): '7' is neither a dosage (0 to 4 copies of allele B) nor a "
                                   "genotype of four allele letters; NA, '.', -9 or an empty cell is a missing "
                                   "genotype";
    const std::string failed = ": cannot read the genotype file: Input/output error";
    // Lines of 100 KB, which several threads read again at their offsets
    // as they sweep them: the failure falls in the 20th.
    const std::string bad_long_line = ":14: '9' is not an allele symbol (letters A-Z and a-z are alleles, '.' is a "
                                      "copy not scored)";
    const std::vector<ReadFailureCase> cases = {
        {"letters-bad.txt", "letters", letter_file(true), bad_symbol},
        {"letters.txt", "letters", letter_file(false), failed},
        {"long-bad.txt", "letters", letter_file(true, 20000, 40, 13), bad_long_line, 2000000},
        {"long.txt", "letters", letter_file(false, 20000, 40), failed, 2000000},
        {"dosage-bad.csv", "dosage", dosage_table(true), bad_dosage},
        {"dosage.csv", "dosage", dosage_table(false), failed},
        {"sites.vcf", "vcf", vcf_file(), ""},
    };
    for (const ReadFailureCase& c : cases) {
        ScratchDir dir;
        write_file(dir / c.name, c.text);
        // A VCF is told to have been read to its last line whole before it.
        const std::size_t fails_at = c.fails_at;
        const std::string expected =
            !c.expected.empty() ? c.expected
                                : ": cannot read past line " +
                                      std::to_string(std::count(c.text.begin(), c.text.begin() + fails_at, '\n')) +
                                      ": Input/output error";
        for (const int threads : {1, 2, 8}) {
            SCOPED_TRACE(c.name + ", threads " + std::to_string(threads));
            BinaryOptions options;
            options.args = {"--format", c.format, "--threads", std::to_string(threads), "-q", "-o", "out.report",
                            c.name};
            options.environment = {"LD_PRELOAD=" FOURFOLD_READ_FAILURE_SHIM, "FOURFOLD_TEST_READ_FAILS_IN=" + c.name,
                                   "FOURFOLD_TEST_READ_FAILS_AT=" + std::to_string(fails_at),
                                   // The shim comes before the sanitizers' runtime in a sanitized build.
                                   "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
            const BinaryResult result = run_fourfold_binary(dir.path(), "", options);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "fourfold: " + c.name + expected + "\n");
            EXPECT_FALSE(std::filesystem::exists(dir / "out.report"));
        }
    }
}

}  // namespace
