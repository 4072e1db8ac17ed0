// The Means and StDev rows over many loci: the columns' spreads made on
// several threads are those made on one, bit for bit, a spread that is
// missing or not a number included.

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

#include "core/offset_containers.hpp"
#include "genotypes/locus_summary.hpp"

namespace {

std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(LocusSummary, EveryThreadCountGivesTheSameRows)
{
    const int loci = 5'000;
    FloatMatrix stats = fmatrix(1, loci, 1, col::count);
    for (int locus = 1; locus <= loci; ++locus)
        for (int column = 1; column <= col::count; ++column)
            stats[locus][column] = static_cast<float>(((locus * 37 + column * 11) % 101) / 7.0);
    // Loci without heterozygosity under Ce (their F is left out of the
    // spread), and a column holding a value that is not a number.
    for (int locus = 1; locus <= loci; locus += 9)
        stats[locus][col::HeCe] = 0.0f;
    stats[loci / 2][col::Ai] = std::numeric_limits<float>::quiet_NaN();

    const LocusSummary one = summarise_loci(loci, stats, 1);
    ASSERT_TRUE(one.spreads[col::Ai - 1].has_value());
    EXPECT_TRUE(std::isnan(*one.spreads[col::Ai - 1]));
    for (const int threads : {2, 4, 9}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const LocusSummary many = summarise_loci(loci, stats, threads);
        for (int column = 1; column <= col::count; ++column) {
            const auto k = static_cast<std::size_t>(column - 1);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(many.means[k]), std::bit_cast<std::uint64_t>(one.means[k]));
            ASSERT_EQ(many.spreads[k].has_value(), one.spreads[k].has_value()) << "column " << column;
            if (one.spreads[k]) {
                EXPECT_EQ(bits_of(*many.spreads[k]), bits_of(*one.spreads[k])) << "column " << column;
            }
        }
    }
}

}  // namespace
