#include "genotypes/found_genotypes.hpp"


#include "genotypes/genotype_draws.hpp"

namespace {

inline void order(unsigned& x, unsigned& y)
{
    const unsigned low = x < y ? x : y;
    const unsigned high = x < y ? y : x;
    x = low;
    y = high;
}

}  // namespace

void FoundGenotypes::reset(int alleles, int count)
{
    count_ = count;
    found_ = 0;
    found_words_.assign((static_cast<std::size_t>(count) + 31) / 32, 0);
    const auto pair_count = static_cast<std::uint16_t>(alleles * (alleles + 1) / 2);
    missing_.assign(static_cast<std::size_t>(alleles) << pair_shift, pair_count);
    std::fill(std::begin(open_), std::end(open_), 0u);
    for (int x = 0; x < alleles; ++x)
        for (int y = 0; y < alleles; ++y)
            open_[2 * x + y / 32] |= std::uint32_t{1} << (y % 32);
}

bool FoundGenotypes::admit(std::uint32_t drawn)
{
    unsigned r0 = drawn_row(drawn, 0), r1 = drawn_row(drawn, 1), r2 = drawn_row(drawn, 2), r3 = drawn_row(drawn, 3);
    order(r0, r1);
    order(r2, r3);
    order(r0, r2);
    order(r1, r3);
    order(r1, r2);
    const std::uint32_t rank = r0 + genotype_ranks.second[r1] + genotype_ranks.third[r2] + genotype_ranks.fourth[r3];
    std::uint32_t& word = found_words_[rank >> 5];
    const std::uint32_t bit = std::uint32_t{1} << (rank & 31);
    if ((word & bit) != 0)
        return false;
    word |= bit;
    ++found_;

    // Each distinct pair within the new genotype has one missing genotype
    // fewer. Of the six pairs of the sorted rows, one repeats an earlier one
    // exactly when the rows that tell them apart are equal, which these
    // weights (1 for a pair first met, else 0) spell out.
    const unsigned second_new = r2 != r1;
    const unsigned fourth_new = r3 != r2;
    const unsigned first_pair_new = r1 != r0;
    auto fewer = [&](unsigned x, unsigned y, unsigned weight) {
        std::uint16_t& missing = missing_[(x << pair_shift) | y];
        missing = static_cast<std::uint16_t>(missing - weight);
        open_[2 * x + y / 32] &= ~(static_cast<std::uint32_t>(missing == 0) << (y % 32));
    };
    auto pair_fewer = [&](unsigned x, unsigned y, unsigned weight) {
        fewer(x, y, weight);
        fewer(y, x, weight & static_cast<unsigned>(x != y));
    };
    pair_fewer(r0, r1, 1);
    pair_fewer(r0, r2, second_new);
    pair_fewer(r0, r3, fourth_new);
    pair_fewer(r1, r2, first_pair_new);
    pair_fewer(r1, r3, first_pair_new & fourth_new);
    pair_fewer(r2, r3, second_new);
    return true;
}
