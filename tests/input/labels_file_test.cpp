// Labels read back for a letter file: given letters take their labels, the
// others stay their own; a file that does not fit the data is refused.

#include <gtest/gtest.h>

#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace {

const std::string letters = "L1 L2 L1dup L1dup\nAABB ABCD AAAA BBBB\n";

TEST(LabelsFile, GivesLettersTheirLabels)
{
    ScratchDir dir;
    write_file(dir / "in.txt", letters);
    write_file(dir / "labels.tsv", "locus\tallele\tlabel\nL2\tC\t160\n\nL2\tA\t152\nL1\tB\tG\r\n");
    ReaderOptions options;
    options.labels_file = (dir / "labels.tsv").string();
    const GenotypeData data = read_genotypes((dir / "in.txt").string(), options);
    EXPECT_EQ(labels_table_text(data),
              "locus\tallele\tlabel\nL1\tA\tA\nL1\tB\tG\nL2\tA\t152\nL2\tB\tB\nL2\tC\t160\n");
    EXPECT_EQ(data.labels.label(2, 3), "D");
}

TEST(LabelsFile, Refusals)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // after "fourfold: LABELS"
    };
    const Case cases[] = {
        {"unknown locus", "L3\tA\tx\n", ":1: no locus of {in} is named 'L3'"},
        {"locus named twice in the data", "L1dup\tA\tx\n", ":1: two loci of {in} are named 'L1dup'; a label cannot tell which"},
        {"not a letter", "L1\tAB\tx\n", ":1: 'AB' is not an allele letter (A-Z, a-z)"},
        {"a dot", "L1\t.\tx\n", ":1: '.' is not an allele letter (A-Z, a-z)"},
        {"twice", "locus\tallele\tlabel\nL1\tA\tx\nL1\tA\ty\n", ":3: allele A of locus 'L1' is also labelled on line 2"},
        {"empty label", "L1\tA\t\n", ":1: the label of allele A of locus 'L1' is empty"},
        {"two columns", "L1\tA\n", ":1: 2 columns; a line gives a locus, an allele letter and its label, separated by tabs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir / "in.txt", letters);
        const std::string labels = (dir / "labels.tsv").string();
        write_file(labels, c.bytes);
        ReaderOptions options;
        options.labels_file = labels;
        std::string message = c.message;
        if (const std::size_t at = message.find("{in}"); at != std::string::npos)
            message.replace(at, 4, (dir / "in.txt").string());
        EXPECT_EQ(read_refusal((dir / "in.txt").string(), options), "1 fourfold: " + labels + message);
    }
}

}  // namespace
