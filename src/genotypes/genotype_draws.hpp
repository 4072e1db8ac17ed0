#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/offset_containers.hpp"
#include "genotypes/random.hpp"

// The machinery of one genotype draw: generator results scaled to allele
// rows, the rows of draw_alleles that the chromatid model reads, and the
// sorts of a drawn genotype.

// The allele row drawn for generator result t at a locus whose alleles are
// rows first_row .. first_row + alleles - 1: x = (t * k) * (A - 1) +
// first_row, k being 1/32767 in single precision, rounded to the nearer
// row, a fraction of exactly one half going down. The first and the last
// row get half the share of an inner row.
int allele_row_of_result(int t, int first_row, float alleles);

// The number of possible genotypes of A alleles, as the method computes it
// in 32-bit integers.
int possible_genotype_count(int alleles);

// The allele row, counted from a locus's first row, drawn for each of the
// generator's 32768 results.
using DrawTable = std::vector<unsigned char>;
DrawTable make_draw_table(int first_row, int alleles);

// The same rows in 32-bit integer arithmetic, for code that computes many
// at once: (t * k) * (A - 1) is t * M / 2^30 with M = 32769 (A - 1), and the
// rounding to the nearer row, a half going down, is (t * M + 2^29 - 1) >>
// 30. With t below 2^15 and M below 2^21 the product needs 36 bits, so M is
// split as Mh 2^11 + Ml and the sum taken in two parts that fit 32 bits.
struct DrawRowFactors {
    std::uint32_t high;  // Mh
    std::uint32_t low;   // Ml
    explicit constexpr DrawRowFactors(int alleles)
        : high((32769u * static_cast<std::uint32_t>(alleles - 1)) >> 11),
          low((32769u * static_cast<std::uint32_t>(alleles - 1)) & 0x7FFu)
    {
    }
};
constexpr std::uint32_t draw_row_in_integers(std::uint32_t t, DrawRowFactors m)
{
    const std::uint32_t p = t * m.high;
    const std::uint32_t q = t * m.low + ((1u << 29) - 1);
    return (p >> 19) + ((((p & 0x7FFFFu) << 11) + q) >> 30);
}

// Draws are exact in double precision while allele rows are numbered below
// 2^23: (t * scale) * (A - 1) is a multiple of 2^-30, so adding a row number
// below 2^23 needs at most 53 bits. There the row drawn, counted from the
// locus's first row, depends only on the result and A, and one table per A
// serves every locus; the enumeration's caller keeps them.
class DrawTableCache {
public:
    static constexpr int exact_row_limit = 1 << 23;

    // The table of a locus: shared by A while its rows stay below the limit,
    // its own beyond.
    const DrawTable& table_for(int first_row, int alleles);

private:
    std::array<DrawTable, 53> by_alleles_;
    DrawTable own_;
};

// Four generator steps at once: state_k = a^k state + c_k, so the four
// results of a genotype draw do not wait on each other.
struct FourSteps {
    std::uint32_t a[4];
    std::uint32_t c[4];
    constexpr FourSteps() : a(), c()
    {
        std::uint32_t ak = 1, ck = 0;
        for (int k = 0; k < 4; ++k) {
            ak = ak * lcg::multiplier;
            ck = ck * lcg::multiplier + lcg::increment;
            a[k] = ak;
            c[k] = ck;
        }
    }
};
inline constexpr FourSteps four_steps;

// Numbers a genotype by its sorted allele rows r0 <= r1 <= r2 <= r3 in the
// combinatorial number system of multisets: rank = r0 + C(r1+1, 2) +
// C(r2+2, 3) + C(r3+3, 4), which takes each of the C(A+3, 4) genotypes to one
// of 0 .. C(A+3, 4) - 1. The record of genotypes found is then one bit each.
struct GenotypeRanks {
    std::uint32_t second[52], third[52], fourth[52];
    constexpr GenotypeRanks() : second(), third(), fourth()
    {
        for (std::uint32_t r = 0; r < 52; ++r) {
            second[r] = (r + 1) * r / 2;
            third[r] = (r + 2) * (r + 1) * r / 6;
            fourth[r] = (r + 3) * (r + 2) * (r + 1) * r / 24;
        }
    }
};
inline constexpr GenotypeRanks genotype_ranks;

// draw_alleles, fmatrix [0..4][0..3]: rows 0..3 list the distinct alleles of
// one drawn genotype in order of first appearance. Its columns:
namespace draw_column {
constexpr int row = 0;        // the allele's row counted from 1 within the locus; 0 marks an empty row
constexpr int frequency = 1;  // its frequency
constexpr int copies = 2;     // its number of copies in the genotype
}  // namespace draw_column

void add_drawn_allele(int allele_row, int first_row, const FloatMatrix& allele_table, FloatMatrix& draw_alleles);
// draw_alleles rows 0..3 in ascending order of copies.
void sort_by_copies(FloatMatrix& draw_alleles);
// drawn_genotype positions 0..3 in ascending order as unsigned codes. The
// positions hold allele rows within the locus, whose order is the order of
// the alleles' symbols, since each block is sorted by symbol.
void sort_genotype_symbols(CharVector& drawn_genotype);
