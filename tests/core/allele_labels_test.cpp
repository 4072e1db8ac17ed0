// The store of allele labels: each letter's label where the input gave one,
// the letter itself elsewhere, in little memory for many loci.

#include <gtest/gtest.h>

#include "core/allele_labels.hpp"

namespace {

TEST(AlleleLabels, LabelsWhereGivenAndTheLetterItselfElsewhere)
{
    AlleleLabelsBuilder builder;
    builder.start_locus();  // locus 1: the letters are their own labels
    builder.start_locus();  // locus 2: two sequences
    ASSERT_TRUE(builder.add_label("TA"));
    ASSERT_TRUE(builder.add_label(""));
    builder.start_locus();  // locus 3: a size
    ASSERT_TRUE(builder.add_label("152"));
    const AlleleLabels labels = builder.finish();
    EXPECT_EQ(labels.locus_count(), 3);
    EXPECT_EQ(labels.labelled_count(1), 0);
    EXPECT_EQ(labels.label(1, 0), "A");
    EXPECT_EQ(labels.label(1, 51), "z");
    EXPECT_EQ(labels.labelled_count(2), 2);
    EXPECT_EQ(labels.label(2, 0), "TA");
    EXPECT_EQ(labels.label(2, 1), "");
    EXPECT_EQ(labels.label(2, 2), "C");
    EXPECT_EQ(labels.label(3, 0), "152");
    EXPECT_EQ(labels.label(4, 27), "b") << "a locus past the store";

    const AlleleLabels none;
    EXPECT_EQ(none.locus_count(), 0);
    EXPECT_EQ(none.label(7, 25), "Z");

    // Copies share the store.
    const AlleleLabels copy = labels;
    EXPECT_EQ(copy.label(2, 0).data(), labels.label(2, 0).data());
}

TEST(AlleleLabels, AMillionBiallelicLociTakeLittleMemory)
{
    AlleleLabelsBuilder builder;
    const char* bases[] = {"A", "C", "G", "T"};
    for (int k = 0; k < 1'000'000; ++k) {
        builder.start_locus();
        builder.add_label(bases[k % 4]);
        builder.add_label(bases[(k + 1) % 4]);
    }
    const AlleleLabels labels = builder.finish();
    EXPECT_EQ(labels.label(1'000'000, 1), "A");
    EXPECT_EQ(labels.label(3, 0), "G");
    EXPECT_LE(labels.memory_bytes(), std::size_t{15} << 20);
}

}  // namespace
