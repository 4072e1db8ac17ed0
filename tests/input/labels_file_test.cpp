// Labels read back for a letter file: given letters take their labels, the
// others stay their own. A file that does not fit the data is refused: the
// refusals are in tests/e2e/reader_catalogue_test.cpp.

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

}  // namespace
