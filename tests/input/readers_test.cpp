// Every reader over its small fixtures: each file must give exactly the
// letter file and the labels table stored beside it, so that the matrix,
// the locus and individual names and the labels are all checked at once.

#include <gtest/gtest.h>

#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/reader_fixtures.hpp"
#include "support/run_binary.hpp"

namespace {

class Readers : public ::testing::TestWithParam<ReaderFixture> {};

TEST_P(Readers, GiveTheLetterFileAndLabelsStoredBesideTheFixture)
{
    const ReaderFixture& c = GetParam();
    const GenotypeData data = read_genotypes(fixture(c.file).string(), c.options);
    EXPECT_EQ(first_difference(read_file(fixture(c.letters)), letter_file_text(data)), "");
    EXPECT_EQ(first_difference(read_file(fixture(c.labels)), labels_table_text(data)), "");
    EXPECT_EQ(data.other_ploidy_missing, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Readers, ::testing::ValuesIn(reader_fixtures()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
