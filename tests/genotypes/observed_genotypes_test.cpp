// Observed genotypes: the distinct genotypes of the typed individuals in
// order of first appearance, G, the observed class frequencies and Ho.

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/run_tables.hpp"
#include "genotypes/observed_genotypes.hpp"

namespace {

// The observed-genotype analysis of a run over the given individuals.
struct ObservedRun {
    // The locus count comes from the first individual's length, four characters to a locus, so the
    // strings should all be equally long. An empty list throws at at(0).
    explicit ObservedRun(const std::vector<std::string>& individuals)
        : individual_count(static_cast<int>(individuals.size())),
          locus_count(static_cast<int>(individuals.at(0).size()) / 4),
          genotypes(individuals),
          locus_stats(1, locus_count, 1, col::count, unset),
          observed_class_freq(1, locus_count, 1, 5, unset)
    {
        // The analysis runs during construction, so a test can read the tables at once. Whatever
        // the step does not write keeps the sentinel.
        observed_genotypes(individual_count, locus_count, genotypes.m, locus_stats.m, observed_class_freq.m);
    }

    // Copies the row from the table's columns 1 to 5 into a vector from 0, in the class order the
    // cases are written in.
    std::vector<float> class_row(int locus) const
    {
        std::vector<float> row;
        for (int c = 1; c <= 5; ++c)
            row.push_back(observed_class_freq[locus][c]);
        return row;
    }
    // Members are initialised in the order declared here, whatever the constructor's list says.
    // The counts must stay ahead of the matrices, which are sized by locus_count.
    int individual_count, locus_count;
    Genotypes genotypes;
    OwnedMatrix<float> locus_stats;
    OwnedMatrix<float> observed_class_freq;
};

TEST(ObservedClasses, ClassFrequenciesHoAndG)
{
    struct Case {
        const char* what;
        std::vector<std::string> individuals;
        std::vector<float> classes;  // ABCD, AABC, AABB, AAAB, AAAA
        float ho;
        float g;
    };
    // Ho is the mean of a weight per class: 1 for ABCD, 0.83333 for AABC, 0.66667 for AABB, 0.5
    // for AAAB and 0 for AAAA. G tells genotypes apart by the order of copies too, so ABCD and
    // DCBA count as two.
    const Case cases[] = {
        {"AABC and AAAB: Ho (0.83333 + 0.5) / 2", {"AABC", "AAAB"}, {0, 0.5f, 0, 0.5f, 0}, 0.666665f, 2},
        {"three ABCD and one AABB: Ho (3 + 0.66667) / 4",
         {"ABCD", "DCBA", "ABCD", "AABB"},
         {0.75f, 0, 0.25f, 0, 0},
         0.9166675f,
         3},
        {"one allele four times throughout", {"AAAA", "bbbb", "AAAA"}, {0, 0, 0, 0, 1}, 0.0f, 2},
        {"four different alleles throughout; case matters", {"ABCD", "AaBb", "dcba"}, {1, 0, 0, 0, 0}, 1.0f, 3},
        {"AABB and ABAB are two genotypes of one class", {"AABB", "ABAB", "AABB"}, {0, 0, 1, 0, 0}, 0.66667f, 2},
        {"a '.' among copies 2 to 4 is a symbol of its own; untyped individuals are left out",
         {"AB..", ".BCD", "AB..", "...."},
         {0, 1, 0, 0, 0},
         0.83333f,
         1},
        {"nobody typed: G 0 and 0/0 everywhere else",
         {"....", ".ABC"},
         {minus_nan, minus_nan, minus_nan, minus_nan, minus_nan},
         minus_nan,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObservedRun run(c.individuals);
        EXPECT_TRUE(same_floats(run.class_row(1), c.classes));
        EXPECT_TRUE(same_float(run.locus_stats[1][col::Ho], c.ho));
        EXPECT_TRUE(same_float(run.locus_stats[1][col::G], c.g));
        // The step may write only Ho and G of the locus table; these columns must still hold the
        // sentinel.
        for (int column : {col::N, col::A, col::Ai, col::HeCe, col::FCe, col::HeCd, col::FCd})
            EXPECT_EQ(run.locus_stats[1][column], unset) << "column " << column;
    }
}

// Each locus counts its own genotypes, written as they stand in the data.
TEST(ObservedGenotypes, GOfEachLocusOnItsOwn)
{
    // Adjacent literals join into one string of eight characters, hence two loci. Locus 1 has
    // AABB, ABAB and CCCC; locus 2 has BBAA twice and AABB once. The last individual is typed at
    // neither.
    ObservedRun run({"AABB" "BBAA", "ABAB" "AABB", "CCCC" "BBAA", "...." "...."});
    EXPECT_EQ(run.locus_stats[1][col::G], 3.0f);
    EXPECT_EQ(run.locus_stats[2][col::G], 2.0f);
}

// 100,000 individuals of 52 alleles, one in twenty untyped: A, N and G
// against counts made independently. (How long this takes is measured in
// bench/, not here.)
TEST(ObservedGenotypes, HundredThousandIndividualsCountedExactly)
{
    constexpr int individuals = 100000;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The fixed seed repeats the same rows from run to run, but the distribution below may map
    // them differently in another standard library, so the expected counts are taken from the rows
    // themselves.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::vector<std::string> rows;
    std::unordered_set<std::string> distinct;
    int typed = 0;
    for (int i = 0; i < individuals; ++i) {
        std::string genotype;
        for (int copy = 0; copy < 4; ++copy)
            genotype += letters[letter(random)];
        // A '.' in the first copy makes the individual untyped. This hits 5,000 of the 100,000,
        // which count neither as typed nor as a distinct genotype.
        if (i % 20 == 7)
            genotype[0] = '.';  // one in twenty not typed
        else {
            ++typed;
            distinct.insert(genotype);
        }
        rows.push_back(genotype);
    }
    // With 52^4, about 7.3 million, possible genotypes, the 95,000 typed rows seldom repeat. The
    // check makes sure that G is tested on a large number of genotypes.
    ASSERT_GT(distinct.size(), 90000u);

    // A and N come from the allele count and G from the observed step, so the same rows go through
    // both.
    AlleleRun alleles(rows);
    alleles.count();
    ObservedRun observed(rows);
    EXPECT_EQ(alleles.stat(1, col::A), 52.0f);
    EXPECT_EQ(alleles.stat(1, col::N), static_cast<float>(typed));
    // A float holds whole numbers exactly up to 16,777,216, so equality is a fair test for counts
    // of this size.
    EXPECT_EQ(observed.locus_stats[1][col::G], static_cast<float>(distinct.size()));
}

}  // namespace
