#pragma once

#include <cstdint>
#include <vector>

// The genotypes of one locus met so far in its draws, as a scan keeps them:
// one bit per genotype by its rank (GenotypeRanks), and for each pair of
// allele rows the number of genotypes containing it still missing.
//
// Late in a locus nearly every draw repeats a genotype already found, and
// the ones still missing (four copies of the first or the last allele, and
// their near kin) all share a few pairs of alleles. A draw whose first two
// alleles form a pair with none missing can only repeat a known genotype,
// and its last two alleles need not be looked at. A genotype containing a
// given pair is that pair plus any other pair, so every pair starts with
// C(A + 1, 2) missing genotypes. The count of the pair x, y stands at
// [x][y] and at [y][x], so that the two rows drawn index it in either order
// without a comparison; the same facts stand as bits, pair x, y at bit
// y % 32 of word 2 x + y / 32 of open_words(), for scans that test many
// draws at once.
class FoundGenotypes {
public:
    // Pairs of allele rows x, y index the pair counts at (x << pair_shift) |
    // y: rows are below 64.
    static constexpr unsigned pair_shift = 6;
    static constexpr int open_word_count = 128;

    // Nothing met yet at a locus of these many alleles and possible
    // genotypes.
    void reset(int alleles, int count);

    // The record of several scans together, each made from one copy of this
    // record over its own draws: a genotype is met if any scan met it. The
    // pair counts are counted afresh from the genotypes still missing.
    void join_scans(int alleles, const std::vector<FoundGenotypes>& scans);

    // The rank of a drawn genotype (its rows sorted), which indexes
    // found_words().
    static std::uint32_t rank_of(std::uint32_t drawn);
    // The number of words of found_words().
    std::size_t word_count() const { return found_words_.size(); }

    // A drawn genotype, its four allele rows packed in draw order (byte k
    // the row of draw k); true if it had not been met, and it is now.
    bool admit(std::uint32_t drawn);

    bool pair_open(unsigned d0, unsigned d1) const { return missing_[(d0 << pair_shift) | d1] != 0; }
    const std::uint16_t* pair_counts() const { return missing_.data(); }
    const std::uint32_t* open_words() const { return open_; }
    // The genotypes met, bit rank % 32 of word rank / 32.
    const std::uint32_t* found_words() const { return found_words_.data(); }

    int found() const { return found_; }
    bool complete() const { return found_ == count_; }

private:
    void set_open_words(int alleles);

    int count_ = 0;
    int found_ = 0;
    std::vector<std::uint32_t> found_words_;
    std::vector<std::uint16_t> missing_;
    std::uint32_t open_[open_word_count] = {};
};

// The four allele rows of a draw, packed as admit() takes them.
inline std::uint32_t pack_drawn(unsigned d0, unsigned d1, unsigned d2, unsigned d3)
{
    return d0 | (d1 << 8) | (d2 << 16) | (d3 << 24);
}
inline unsigned drawn_row(std::uint32_t drawn, int position) { return (drawn >> (8 * position)) & 0xFFu; }
