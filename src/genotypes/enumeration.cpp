#include "genotypes/enumeration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "alleles/census.hpp"
#include "genotypes/chromatid_model.hpp"
#include "genotypes/expected_classes.hpp"
#include "genotypes/random.hpp"
#include "run/analysis_tables.hpp"
#include "run/precision.hpp"

namespace {

// 1/32767 rounded to single precision: exactly 32769 * 2^-30, a little less
// than 1/32767, so a scaled result never reaches the top of its range.
const double random_scale = static_cast<float>(1.0 / 32767.0);

// Draws of allele rows are exact in double precision while the rows are
// numbered below 2^23: (t * scale) * (A - 1) is a multiple of 2^-30, so
// adding a row number below 2^23 needs at most 53 bits. There the row
// drawn, counted from the locus's first row, depends only on the generator
// result and A, and one table per A serves every locus.
constexpr int exact_row_limit = 1 << 23;

// The allele row (counted from the first row of the locus) drawn for each
// of the generator's 32768 results.
std::vector<unsigned char> draw_table(int first_row, int alleles)
{
    std::vector<unsigned char> table(32768);
    for (int t = 0; t < 32768; ++t)
        table[static_cast<std::size_t>(t)] =
            static_cast<unsigned char>(allele_row_of_result(t, first_row, static_cast<float>(alleles)) - first_row);
    return table;
}

const std::vector<unsigned char>& cached_draw_table(int alleles)
{
    static std::array<std::vector<unsigned char>, 53> tables;
    auto& table = tables[static_cast<std::size_t>(alleles)];
    if (table.empty())
        table = draw_table(0, alleles);
    return table;
}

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
constexpr FourSteps four_steps;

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
constexpr GenotypeRanks ranks;

// Pairs of allele rows x, y index a table at (x << pair_shift) | y: rows
// are below 64.
constexpr unsigned pair_shift = 6;

inline void order(unsigned& x, unsigned& y)
{
    const unsigned low = x < y ? x : y;
    const unsigned high = x < y ? y : x;
    x = low;
    y = high;
}

}  // namespace

int allele_row_of_result(int t, int first_row, float alleles)
{
    const double x = (t * random_scale) * static_cast<double>(alleles - 1.0f) + first_row;
    const double whole = std::floor(x);
    const double row = (x - whole > 0.5) ? std::ceil(x) : whole;
    return static_cast<int>(row);
}

int possible_genotype_count(int alleles)
{
    int p = 1;
    for (int j = alleles + 3; j >= alleles; --j)
        p *= j;
    return p / 24;
}

void add_drawn_allele(int allele_row, int first_row, const FloatMatrix& allele_table, FloatMatrix& draw_alleles)
{
    const auto within = static_cast<float>(allele_row - first_row + 1);
    for (int row = 0; row < 4; ++row) {
        const auto entry = draw_alleles[row];
        if (entry[0] == within) {
            entry[2] += 1.0f;
            return;
        }
        if (entry[0] == 0.0f) {
            entry[0] = within;
            entry[1] = allele_table[allele_row][allele::frequency];
            entry[2] = 1.0f;
            return;
        }
    }
}

void sort_by_copies(FloatMatrix& draw_alleles)
{
    for (int gap = 2; gap > 0; gap /= 2) {
        for (int i = gap; i <= 3; ++i) {
            for (int j = i - gap; j >= 0 && draw_alleles[j][2] > draw_alleles[j + gap][2]; j -= gap) {
                for (int column = 0; column <= 2; ++column) {
                    const float value = draw_alleles[j][column];
                    draw_alleles[j][column] = draw_alleles[j + gap][column];
                    draw_alleles[j + gap][column] = value;
                }
            }
        }
    }
}

void sort_genotype_symbols(CharVector& drawn_genotype)
{
    for (int gap = 2; gap > 0; gap /= 2) {
        for (int i = gap; i <= 3; ++i) {
            for (int j = i - gap; j >= 0 && static_cast<unsigned char>(drawn_genotype[j]) >
                                                static_cast<unsigned char>(drawn_genotype[j + gap]);
                 j -= gap) {
                const char value = drawn_genotype[j];
                drawn_genotype[j] = drawn_genotype[j + gap];
                drawn_genotype[j + gap] = value;
            }
        }
    }
}

std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             FloatMatrix& draw_alleles, CharVector& drawn_genotype, CharMatrix& possible_genotypes,
                             FloatVector& ce_products, FloatVector& cd_probabilities)
{
    const int count = possible_genotype_count(alleles);
    if (count == 0)
        return 0;

    std::vector<unsigned char> own_table;
    if (first_row + alleles > exact_row_limit)
        own_table = draw_table(first_row, alleles);
    const unsigned char* row_of = own_table.empty() ? cached_draw_table(alleles).data() : own_table.data();

    std::vector<std::uint64_t> found_bits((static_cast<std::size_t>(count) + 63) / 64, 0);

    // Late in a locus nearly every draw repeats a genotype already found,
    // and the ones still missing (four copies of the first or the last
    // allele, and their near kin) all share a few pairs of alleles. So each
    // pair of allele rows keeps the number of missing genotypes that contain
    // it; a draw whose first two alleles form a pair with none missing can
    // only repeat a known genotype, and its last two alleles are never
    // looked at (the generator still moves on by all four results). A
    // genotype containing a given pair is that pair plus any other pair, so
    // every pair starts with C(A + 1, 2) missing genotypes. The count of
    // the pair x, y stands at [x][y] and at [y][x], so that the two rows
    // drawn index it in either order without a comparison.
    const auto pair_count = static_cast<std::uint16_t>(alleles * (alleles + 1) / 2);
    std::vector<std::uint16_t> missing_with_pair(static_cast<std::size_t>(alleles) << pair_shift, pair_count);
    std::uint16_t* const missing = missing_with_pair.data();

    int found = 0;
    std::int64_t draws = 0;
    std::uint32_t state = random_state();

    while (found < count) {
        // The allele rows in the order they were drawn.
        unsigned d0, d1;
        for (;;) {
            ++draws;
            d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])];
            d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])];
            if (missing[(d0 << pair_shift) | d1] != 0)
                break;
            state = four_steps.a[3] * state + four_steps.c[3];
        }
        const std::uint32_t s2 = four_steps.a[2] * state + four_steps.c[2];
        const std::uint32_t s3 = four_steps.a[3] * state + four_steps.c[3];
        state = s3;
        const unsigned d2 = row_of[lcg::output(s2)];
        const unsigned d3 = row_of[lcg::output(s3)];

        unsigned r0 = d0, r1 = d1, r2 = d2, r3 = d3;
        order(r0, r1);
        order(r2, r3);
        order(r0, r2);
        order(r1, r3);
        order(r1, r2);
        const std::uint32_t rank = r0 + ranks.second[r1] + ranks.third[r2] + ranks.fourth[r3];
        std::uint64_t& word = found_bits[rank >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (rank & 63);
        if ((word & bit) != 0)
            continue;
        word |= bit;

        // Each distinct pair within the new genotype has one missing
        // genotype fewer.
        const unsigned rows[4] = {r0, r1, r2, r3};
        unsigned pairs[6];
        int distinct_pairs = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                const unsigned pair = (rows[i] << pair_shift) | rows[j];
                if (std::find(pairs, pairs + distinct_pairs, pair) != pairs + distinct_pairs)
                    continue;
                pairs[distinct_pairs++] = pair;
                --missing[pair];
                if (rows[i] != rows[j])
                    --missing[(rows[j] << pair_shift) | rows[i]];
            }

        // A genotype met for the first time: its Ce product is the one of
        // this draw, multiplied in draw order with single-precision rounding
        // after each step; its alleles enter DrawAlleles in draw order too.
        for (int row = 0; row <= 3; ++row)
            for (int column = 0; column <= 2; ++column)
                draw_alleles[row][column] = 0.0f;
        float product = 1.0f;
        const unsigned drawn[4] = {d0, d1, d2, d3};
        for (int position = 0; position < 4; ++position) {
            const int allele_row = first_row + static_cast<int>(drawn[position]);
            add_drawn_allele(allele_row, first_row, allele_table, draw_alleles);
            drawn_genotype[position] = static_cast<char>(drawn[position]);
            product = to_single(static_cast<double>(product) * allele_table[allele_row][allele::frequency]);
        }
        sort_genotype_symbols(drawn_genotype);

        ++found;
        for (int position = 0; position < 4; ++position)
            possible_genotypes[found][position + 1] = drawn_genotype[position];
        ce_products[found] = product;
        sort_by_copies(draw_alleles);
        cd_probabilities[found] = chromatid_probability(found, draw_alleles, possible_genotypes, alpha);
    }

    set_random_state(state);
    return draws;
}

void expected_genotypes(int locus_count, const FloatMatrix& allele_table, const CharVector& /*allele_symbols*/,
                        FloatMatrix& locus_stats, FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq,
                        float alpha)
{
    // Which genotype a drawn genotype is follows from its allele rows, not
    // from their symbols: a row that only untyped individuals claimed keeps
    // the symbol '.', and telling rows apart by number lets such a locus
    // finish like any other. With a distinct letter on every row, as in
    // ordinary data, the two rules agree.
    FloatMatrix draw_alleles = fmatrix(0, 4, 0, 3);
    CharVector drawn_genotype = cvector(0, 4);

    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        const int count = possible_genotype_count(alleles);

        CharMatrix possible_genotypes = cmatrix(1, count, 1, 4);
        FloatVector ce_products = fvector(1, count);
        FloatVector cd_probabilities = fvector(1, count);
        enumerate_locus(first_row, alleles, allele_table, alpha, draw_alleles, drawn_genotype, possible_genotypes,
                        ce_products, cd_probabilities);
        expected_class_stats(locus, count, possible_genotypes, ce_products, cd_probabilities, locus_stats,
                             ce_class_freq, cd_class_freq);
        release_cmatrix(possible_genotypes, 1, count, 1, 4);
        release_fvector(ce_products, 1, count);
        release_fvector(cd_probabilities, 1, count);

        first_row += alleles;
    }

    release_fmatrix(draw_alleles, 0, 4, 0, 3);
    release_cvector(drawn_genotype, 0, 4);
}
