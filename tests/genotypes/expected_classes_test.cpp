// Expected class frequencies, He and F of whole loci, through
// expected_genotypes as the run calls it. Every output column starts as a
// sentinel, so one left unset shows.

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/run_tables.hpp"
#include "genotypes/enumeration.hpp"
#include "genotypes/observed_genotypes.hpp"
#include "run/dialogue.hpp"

namespace {

struct Expected {
    std::vector<float> ce, cd;  // class rows ABCD, AABC, AABB, AAAB, AAAA
    float he_ce, f_ce, he_cd, f_cd;
};

Expected row_of(int locus, const OwnedMatrix<float>& locus_stats, const OwnedMatrix<float>& ce_class_freq,
                const OwnedMatrix<float>& cd_class_freq)
{
    Expected got;
    for (int c = 1; c <= 5; ++c) {
        got.ce.push_back(ce_class_freq[locus][c]);
        got.cd.push_back(cd_class_freq[locus][c]);
    }
    got.he_ce = locus_stats[locus][col::HeCe];
    got.f_ce = locus_stats[locus][col::FCe];
    got.he_cd = locus_stats[locus][col::HeCd];
    got.f_cd = locus_stats[locus][col::FCd];
    return got;
}

void expect_same(const Expected& got, const Expected& expected)
{
    EXPECT_TRUE(same_floats(got.ce, expected.ce)) << "Ce row";
    EXPECT_TRUE(same_floats(got.cd, expected.cd)) << "Cd row";
    EXPECT_TRUE(same_float(got.he_ce, expected.he_ce)) << "HeCe";
    EXPECT_TRUE(same_float(got.f_ce, expected.f_ce)) << "FCe";
    EXPECT_TRUE(same_float(got.he_cd, expected.he_cd)) << "HeCd";
    EXPECT_TRUE(same_float(got.f_cd, expected.f_cd)) << "FCd";
}

// Expected values are the floats themselves, in as many digits as it takes
// to name them: FCe 2.5033887e-06 prints as 2.50339e-06 with six digits,
// the Cd frequency of AAAA 0.039999973 as 0.03999997 with seven, and either
// shorter decimal would name another float.
TEST(ExpectedGenotypes, ClassRowsHeAndFOfWholeLoci)
{
    struct Case {
        const char* what;
        float alpha;
        std::vector<float> frequencies;
        float ho;
        Expected expected;
    };
    const std::vector<float> none(5, 0.0f);
    const Case cases[] = {
        {"two alleles at 0.5, Ho 0.5; the weight 0.66667 is not 2/3",
         default_alpha,
         {0.5f, 0.5f},
         0.5f,
         {{0, 0, 0.375f, 0.5f, 0.125f},
          {0, 0, 0.34000003f, 0.48000005f, 0.17999995f},
          0.50000125f,
          2.5033887e-06f,
          0.46666783f,
          -0.0714259f}},
        {"four alleles at 0.25, Ho 0",
         default_alpha,
         {0.25f, 0.25f, 0.25f, 0.25f},
         0.0f,
         {{0.09375f, 0.5625f, 0.140625f, 0.1875f, 0.015625f},
          {0.06000003f, 0.48000014f, 0.17999993f, 0.23999996f, 0.039999973f},
          0.74999857f,
          1.0f,
          0.69999903f,
          1.0f}},
        {"one allele: He 0 and F 0 whatever Ho is",
         default_alpha,
         {1.0f},
         minus_nan,
         {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"no allele: nothing drawn, He and F 0/0", default_alpha, {}, 0.25f, {none, none, minus_nan, minus_nan,
                                                                                minus_nan, minus_nan}},
        // Q = 9 * 0.25 + 0.25 = 2.5 and P = 0.25 * -16 = -4 give the Cd
        // sums 28.5, 2 * -20 and 2 * 6.25: He(Cd) is negative, and F is
        // still 1 - Ho / He.
        {"alpha -3",
         -3.0f,
         {0.5f, 0.5f},
         0.5f,
         {{0, 0, 0.375f, 0.5f, 0.125f}, {0, 0, 28.5f, -40.0f, 12.5f}, 0.50000125f, 2.5033887e-06f, -0.999905f,
          1.5000476f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int alleles = static_cast<int>(c.frequencies.size());
        OwnedMatrix<float> allele_table(1, alleles, 1, 2, unset);
        for (int k = 1; k <= alleles; ++k) {
            allele_table[k][allele::locus] = 1.0f;
            allele_table[k][allele::frequency] = c.frequencies[static_cast<std::size_t>(k - 1)];
        }
        OwnedMatrix<float> locus_stats(1, 1, 1, col::count, unset);
        locus_stats[1][col::A] = static_cast<float>(alleles);
        locus_stats[1][col::Ho] = c.ho;
        OwnedMatrix<float> ce_class_freq(1, 1, 1, 5, unset);
        OwnedMatrix<float> cd_class_freq(1, 1, 1, 5, unset);

        expected_genotypes(1, allele_table.m, locus_stats.m, ce_class_freq.m, cd_class_freq.m, c.alpha);
        expect_same(row_of(1, locus_stats, ce_class_freq, cd_class_freq), c.expected);
    }
}

// A row that only an untyped individual's letter claimed keeps the symbol
// '.' and frequency 0. The locus still finishes: its genotypes are told
// apart by allele row, and those with the free row weigh 0, so the locus
// gives what its two real alleles at 0.5 give.
TEST(ExpectedGenotypes, LocusWithAFreeAlleleRowFinishesWithEveryColumnSet)
{
    AlleleRun run({"ABAB", ".CCC", "BBAA"});
    run.count().sort();
    ASSERT_EQ(run.symbols(), ".AB");
    ASSERT_TRUE(same_floats(run.column(allele::frequency), {0.0f, 0.5f, 0.5f}));

    OwnedMatrix<float> observed_class_freq(1, 1, 1, 5, unset);
    observed_genotypes(run.individual_count, 1, run.genotypes.m, run.locus_stats.m, observed_class_freq.m);
    ASSERT_TRUE(same_float(run.stat(1, col::Ho), 0.66667f));

    OwnedMatrix<float> ce_class_freq(1, 1, 1, 5, unset);
    OwnedMatrix<float> cd_class_freq(1, 1, 1, 5, unset);
    expected_genotypes(1, run.allele_table.m, run.locus_stats.m, ce_class_freq.m, cd_class_freq.m, default_alpha);
    const Expected got = row_of(1, run.locus_stats, ce_class_freq, cd_class_freq);
    EXPECT_TRUE(same_floats(got.ce, {0, 0, 0.375f, 0.5f, 0.125f}));
    EXPECT_TRUE(same_floats(got.cd, {0, 0, 0.34000003f, 0.48000005f, 0.17999995f}));
    EXPECT_TRUE(same_float(got.he_ce, 0.50000125f));
    EXPECT_TRUE(same_float(got.he_cd, 0.46666783f));
    for (int column = 1; column <= col::count; ++column)
        EXPECT_NE(run.stat(1, column), unset) << "column " << column;
}

// Loci are found one after another and weighed in batches, a batch on
// other threads while the next is found. Over several batches of mixed
// loci (none, one, two and more alleles, and a large one that takes every
// thread to find), every thread count fills the same tables, bit for bit.
TEST(ExpectedGenotypes, EveryThreadCountFillsTheSameTablesOverManyBatches)
{
    constexpr int locus_count = 9000;
    const int pattern[] = {2, 2, 1, 2, 3, 2, 2, 0, 2, 6, 2, 2, 2, 1, 2, 4};
    std::vector<int> alleles(locus_count + 1);
    int allele_total = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        alleles[static_cast<std::size_t>(locus)] = locus == 4500 ? 14 : pattern[locus % 16];
        allele_total += alleles[static_cast<std::size_t>(locus)];
    }
    OwnedMatrix<float> allele_table(1, allele_total, 1, 2, unset);
    int row = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int a = alleles[static_cast<std::size_t>(locus)];
        for (int k = 1; k <= a; ++k) {
            allele_table[++row][allele::locus] = static_cast<float>(locus);
            allele_table[row][allele::frequency] = static_cast<float>(k) / static_cast<float>(a * (a + 1) / 2);
        }
    }
    struct Tables {
        OwnedMatrix<float> locus_stats{1, locus_count, 1, col::count, unset};
        OwnedMatrix<float> ce{1, locus_count, 1, 5, unset};
        OwnedMatrix<float> cd{1, locus_count, 1, 5, unset};
    };
    auto run = [&](int threads) {
        auto tables = std::make_unique<Tables>();
        for (int locus = 1; locus <= locus_count; ++locus) {
            tables->locus_stats[locus][col::A] = static_cast<float>(alleles[static_cast<std::size_t>(locus)]);
            tables->locus_stats[locus][col::Ho] = 0.5f;
        }
        expected_genotypes(locus_count, allele_table.m, tables->locus_stats.m, tables->ce.m, tables->cd.m,
                           default_alpha, AnalysisSettings{threads, nullptr});
        return tables;
    };
    const auto same_bits = [](const OwnedMatrix<float>& a, const OwnedMatrix<float>& b, int columns) {
        for (int locus = 1; locus <= locus_count; ++locus)
            for (int column = 1; column <= columns; ++column)
                if (std::memcmp(&a[locus][column], &b[locus][column], sizeof(float)) != 0)
                    return ::testing::AssertionFailure() << "locus " << locus << ", column " << column;
        return ::testing::AssertionSuccess();
    };
    const auto one = run(1);
    for (const int threads : {2, 4, 15}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const auto many = run(threads);
        EXPECT_TRUE(same_bits(one->locus_stats, many->locus_stats, col::count));
        EXPECT_TRUE(same_bits(one->ce, many->ce, 5));
        EXPECT_TRUE(same_bits(one->cd, many->cd, 5));
    }
    EXPECT_NE(one->locus_stats[4500][col::HeCe], unset);
}

}  // namespace
