// The dosage and size readers' rules beyond the fixtures: other ploidies
// turned missing and counted, the population column, and tables as
// spreadsheets write them (byte order mark, semicolons, quoted cells).

#include <gtest/gtest.h>

#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace {

GenotypeData read_text(const std::string& text, const ReaderOptions& options)
{
    ScratchDir dir;
    write_file(dir / "in.csv", text);
    return read_genotypes((dir / "in.csv").string(), options);
}

ReaderOptions as(InputFormat format, bool other_ploidy_missing = false)
{
    ReaderOptions options;
    options.format = format;
    options.other_ploidy_missing = other_ploidy_missing;
    return options;
}

TEST(DosageReader, GenotypeStringsOfOtherPloidyAreMissingAndCountedOnRequest)
{
    const GenotypeData data =
        read_text("marker,S1,S2,S3\nm1,AAG,GGGG,AAAA\nm2,CCCCTT,T,CT\n", as(InputFormat::dosage, true));
    EXPECT_EQ(letter_file_text(data), "m1 m2\nS1 .... ....\nS2 BBBB ....\nS3 AAAA ....\n");
    EXPECT_EQ(labels_table_text(data), "locus\tallele\tlabel\nm1\tA\tA\nm1\tB\tG\n");
    EXPECT_EQ(data.other_ploidy_missing, 4);
}

// Excel's "CSV UTF-8" starts with a byte order mark; in many countries its
// separator is a semicolon; R quotes every name.
TEST(DosageReader, ReadsTablesAsSpreadsheetsWriteThem)
{
    const GenotypeData data =
        read_text("\xEF\xBB\xBF\"marker\";\"chrom\";\"S \"\"1\"\"\";\"S2\"\r\n\"m1\";1;0;\"4\"\r\n;;;\r\n",
                  as(InputFormat::dosage));
    EXPECT_EQ(data.individual_names, (std::vector<std::string>{"", "S \"1\"", "S2"}));
    EXPECT_EQ(data.names, (std::vector<std::string>{"", "m1"}));
    EXPECT_EQ(std::string(&data.genotypes[2][1], 4), "BBBB");
}

TEST(SizeReader, TakesPopulationsFromTheirColumn)
{
    ReaderOptions options = as(InputFormat::sizes);
    options.pop_column = "site";
    const GenotypeData data = read_genotypes(fixture("sizes_repeat.csv").string(), options);
    EXPECT_EQ(data.populations, (std::vector<std::string>{"", "north", "north", "south", "south", "north", "east"}));
    EXPECT_EQ(data.individual_names, (std::vector<std::string>{"", "I1", "I2", "I3", "I4", "I5", "I6"}));
}

// A size seen only in genotypes that are not kept gets no letter.
TEST(SizeReader, GenotypesOfOtherPloidyAreMissingAndCountedOnRequest)
{
    const GenotypeData data =
        read_text("id\tL1\nI1\t152/156/160\nI2\t156/156/160/160\nI3\t148/148\nI4\tNA/NA\n", as(InputFormat::sizes, true));
    EXPECT_EQ(letter_file_text(data), "L1\nI1 ....\nI2 AABB\nI3 ....\nI4 ....\n");
    EXPECT_EQ(labels_table_text(data), "locus\tallele\tlabel\nL1\tA\t156\nL1\tB\t160\n");
    EXPECT_EQ(data.other_ploidy_missing, 2);
}

// Sizes are ordered as numbers, not as text, and one size written two ways
// is one allele.
TEST(SizeReader, OrdersSizesAsNumbers)
{
    const GenotypeData data =
        read_text("id,L1\nI1,98/100/1000/99.5\nI2,100.0/98/98/0\n", as(InputFormat::sizes));
    EXPECT_EQ(letter_file_text(data), "L1\nI1 ABCD\nI2 AAC.\n");
    EXPECT_EQ(labels_table_text(data), "locus\tallele\tlabel\nL1\tA\t98\nL1\tB\t99.5\nL1\tC\t100\nL1\tD\t1000\n");
}

}  // namespace
