// The dosage and size readers' rules beyond the fixtures: other ploidies
// turned missing and counted, the population column, and tables as
// spreadsheets write them (byte order mark, semicolons, quoted cells).

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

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

// A dosage table of `count` markers (dosages, genotype strings of two and of
// five letters, missing cells, a row of empty cells, a name quoted with a
// doubled quote), with the rows given at lines of their own put in.
std::string many_markers(int count, const std::vector<std::pair<int, std::string>>& odd_rows = {})
{
    std::string text = "marker,chrom,pos,S1,S2,S3,S4\n";
    int line = 1;
    for (int k = 1; k <= count; ++k) {
        ++line;
        bool odd = false;
        for (const auto& [at, row] : odd_rows)
            if (at == line) {
                text += row;
                odd = true;
            }
        if (odd)
            continue;
        const std::string place = ",1," + std::to_string(k) + ",";
        if (k % 101 == 0)
            text += ",,,,,,\n";
        else if (k % 7 == 0)
            text += "m" + std::to_string(k) + place + "AACC,CCCC,NA,ACCC\n";
        else if (k % 11 == 0)
            text += "m" + std::to_string(k) + place + "ABCD,EEAB,.,-9\n";
        else if (k % 13 == 0)
            text += "\"m\"\"" + std::to_string(k) + "\"" + place + "0,4,3,\n";
        else
            text += "m" + std::to_string(k) + place + std::to_string(k % 5) + "," + std::to_string(k % 3) + ",NA," +
                    std::to_string((k / 5) % 5) + "\n";
    }
    return text;
}

// The rows of a large table are turned into codes in batches on several
// threads: the same on any number of threads, and a table with two problems
// far apart is refused for the first, whichever kind each is (a row of the
// wrong length, a cell that is no genotype, a marker named twice, and in one
// row a name given before and a bad cell: the name is told).
TEST(DosageReader, ManyBatchesReadAlikeOnAnyThreadsAndTheFirstProblemIsTold)
{
    const int markers = 60000;
    const std::string whole = many_markers(markers);
    std::string letters;
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        ReaderOptions options = as(InputFormat::dosage);
        options.threads = threads;
        const std::string read = letter_file_text(read_text(whole, options));
        if (letters.empty())
            letters = read;
        EXPECT_EQ(read, letters);
    }
    EXPECT_NE(letters.find("m\"13 m14"), std::string::npos);

    const std::string short_row = "short,1,2,3,4\n";
    const std::string bad_cell = "bad,1,2,0,5,1,1\n";
    const std::string short_refusal = "the row ends after column 5, but the header has 7 columns";
    const std::string bad_refusal = "column 5 (S2): '5' is neither a dosage (0 to 4 copies of allele B) nor a genotype "
                                    "of four allele letters; NA, '.', -9 or an empty cell is a missing genotype";
    struct Case {
        std::vector<std::pair<int, std::string>> rows;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {{{45000, short_row}, {52000, bad_cell}}, ":45000: " + short_refusal},
        {{{45000, bad_cell}, {52000, short_row}}, ":45000: " + bad_refusal},
        {{{40, "twice,1,1,0,0,0,0\n"}, {58000, "twice,1,2,1,1,1,1\n"}, {59000, short_row}},
         ":58000: column 1 (marker): the marker name 'twice' is also on line 40"},
        {{{40, "twice,1,1,0,0,0,0\n"}, {30000, "twice,1,2,0,5,1,1\n"}},
         ":30000: column 1 (marker): the marker name 'twice' is also on line 40"},
    };
    for (const Case& c : cases)
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(c.refusal + ", threads " + std::to_string(threads));
            ScratchDir dir;
            const std::string path = (dir / "in.csv").string();
            write_file(path, many_markers(markers, c.rows));
            ReaderOptions options = as(InputFormat::dosage);
            options.threads = threads;
            EXPECT_EQ(read_refusal(path, options), "1 fourfold: " + path + c.refusal);
        }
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
