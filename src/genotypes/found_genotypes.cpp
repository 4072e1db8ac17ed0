#include "genotypes/found_genotypes.hpp"

#include <algorithm>
#include <bit>
#include <iterator>

#include "genotypes/genotype_draws.hpp"

namespace {

inline void order(unsigned& x, unsigned& y)
{
    const unsigned low = x < y ? x : y;
    const unsigned high = x < y ? y : x;
    x = low;
    y = high;
}

// The four rows of a draw in ascending order, by a network of five
// exchanges.
inline void sorted_rows(std::uint32_t drawn, unsigned& r0, unsigned& r1, unsigned& r2, unsigned& r3)
{
    r0 = drawn_row(drawn, 0);
    r1 = drawn_row(drawn, 1);
    r2 = drawn_row(drawn, 2);
    r3 = drawn_row(drawn, 3);
    order(r0, r1);
    order(r2, r3);
    order(r0, r2);
    order(r1, r3);
    order(r1, r2);
}

// Calls pair(x, y) once for each distinct pair of allele rows within the
// genotype of sorted rows r0 <= r1 <= r2 <= r3. Of its six pairs, one
// repeats an earlier one exactly when the rows that tell them apart are
// equal, which these weights (1 for a pair first met, else 0) spell out; the
// calls are made for all six, with their weights, so that no branch depends
// on the rows.
template <typename Pair>
inline void each_distinct_pair(unsigned r0, unsigned r1, unsigned r2, unsigned r3, Pair&& pair)
{
    const unsigned second_new = r2 != r1;
    const unsigned fourth_new = r3 != r2;
    const unsigned first_pair_new = r1 != r0;
    pair(r0, r1, 1u);
    pair(r0, r2, second_new);
    pair(r0, r3, fourth_new);
    pair(r1, r2, first_pair_new);
    pair(r1, r3, first_pair_new & fourth_new);
    pair(r2, r3, second_new);
}

}  // namespace

void FoundGenotypes::reset(int alleles, int count)
{
    count_ = count;
    found_ = 0;
    found_words_.assign((static_cast<std::size_t>(count) + 31) / 32, 0);
    const auto pair_count = static_cast<std::uint16_t>(alleles * (alleles + 1) / 2);
    missing_.assign(static_cast<std::size_t>(alleles) << pair_shift, pair_count);
    set_open_words(alleles);
}

void FoundGenotypes::join_scans(int alleles, const std::vector<FoundGenotypes>& scans)
{
    const FoundGenotypes& first = scans.front();
    count_ = first.count_;
    found_words_ = first.found_words_;
    for (std::size_t k = 1; k < scans.size(); ++k)
        for (std::size_t w = 0; w < found_words_.size(); ++w)
            found_words_[w] |= scans[k].found_words_[w];
    found_ = 0;
    for (const std::uint32_t word : found_words_)
        found_ += std::popcount(word);

    // The pairs of the genotypes still missing, counted afresh. Every
    // genotype by rank, in rank order: rank = r0 + C(r1 + 1, 2) + C(r2 + 2,
    // 3) + C(r3 + 3, 4) counts up as r0 runs fastest.
    missing_.assign(static_cast<std::size_t>(alleles) << pair_shift, 0);
    std::uint32_t rank = 0;
    for (unsigned r3 = 0; r3 < static_cast<unsigned>(alleles); ++r3)
        for (unsigned r2 = 0; r2 <= r3; ++r2)
            for (unsigned r1 = 0; r1 <= r2; ++r1)
                for (unsigned r0 = 0; r0 <= r1; ++r0, ++rank) {
                    if ((found_words_[rank >> 5] & (std::uint32_t{1} << (rank & 31))) != 0)
                        continue;
                    each_distinct_pair(r0, r1, r2, r3, [&](unsigned x, unsigned y, unsigned weight) {
                        std::uint16_t& xy = missing_[(x << pair_shift) | y];
                        xy = static_cast<std::uint16_t>(xy + weight);
                        if (x != y) {
                            std::uint16_t& yx = missing_[(y << pair_shift) | x];
                            yx = static_cast<std::uint16_t>(yx + weight);
                        }
                    });
                }
    set_open_words(alleles);
}

void FoundGenotypes::set_open_words(int alleles)
{
    std::fill(std::begin(open_), std::end(open_), 0u);
    for (int x = 0; x < alleles; ++x)
        for (int y = 0; y < alleles; ++y)
            if (missing_[(static_cast<std::size_t>(x) << pair_shift) | static_cast<std::size_t>(y)] != 0)
                open_[2 * x + y / 32] |= std::uint32_t{1} << (y % 32);
}

std::uint32_t FoundGenotypes::rank_of(std::uint32_t drawn)
{
    unsigned r0, r1, r2, r3;
    sorted_rows(drawn, r0, r1, r2, r3);
    return r0 + genotype_ranks.second[r1] + genotype_ranks.third[r2] + genotype_ranks.fourth[r3];
}

bool FoundGenotypes::admit(std::uint32_t drawn)
{
    unsigned r0, r1, r2, r3;
    sorted_rows(drawn, r0, r1, r2, r3);
    const std::uint32_t rank = r0 + genotype_ranks.second[r1] + genotype_ranks.third[r2] + genotype_ranks.fourth[r3];
    std::uint32_t& word = found_words_[rank >> 5];
    const std::uint32_t bit = std::uint32_t{1} << (rank & 31);
    if ((word & bit) != 0)
        return false;
    word |= bit;
    ++found_;

    // Each distinct pair within the new genotype has one missing genotype
    // fewer.
    auto fewer = [&](unsigned x, unsigned y, unsigned weight) {
        std::uint16_t& missing = missing_[(x << pair_shift) | y];
        missing = static_cast<std::uint16_t>(missing - weight);
        open_[2 * x + y / 32] &= ~(static_cast<std::uint32_t>(missing == 0) << (y % 32));
    };
    each_distinct_pair(r0, r1, r2, r3, [&](unsigned x, unsigned y, unsigned weight) {
        fewer(x, y, weight);
        fewer(y, x, weight & static_cast<unsigned>(x != y));
    });
    return true;
}
