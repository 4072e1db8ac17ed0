#include "genotypes/enumeration.hpp"

#include <algorithm>
#include <vector>

#include "core/precision.hpp"
#include "core/run_tables.hpp"
#include "genotypes/chromatid_model.hpp"
#include "genotypes/expected_classes.hpp"

namespace {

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

PossibleGenotypes::PossibleGenotypes(int count)
    : count(count), rows(cmatrix(1, count, 1, 4)), ce_products(fvector(1, count)), cd_probabilities(fvector(1, count))
{
}

std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             RandomGenerator& generator, const DrawTable& draw_table, DrawScratch& scratch,
                             PossibleGenotypes& possible)
{
    const int count = possible.count;
    if (count == 0)
        return 0;
    const unsigned char* const row_of = draw_table.data();
    FloatMatrix& draw_alleles = scratch.draw_alleles;
    CharVector& drawn_genotype = scratch.drawn_genotype;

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
    std::uint32_t state = generator.state();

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
        const std::uint32_t rank =
            r0 + genotype_ranks.second[r1] + genotype_ranks.third[r2] + genotype_ranks.fourth[r3];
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
        // after each step; its alleles enter draw_alleles in draw order too.
        for (int row = 0; row <= 3; ++row)
            for (int column = draw_column::row; column <= draw_column::copies; ++column)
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
            possible.rows[found][position + 1] = drawn_genotype[position];
        possible.ce_products[found] = product;
        sort_by_copies(draw_alleles);
        possible.cd_probabilities[found] = chromatid_probability(found, draw_alleles, possible.rows, alpha);
    }

    generator.set_state(state);
    return draws;
}

void expected_genotypes(int locus_count, const FloatMatrix& allele_table, FloatMatrix& locus_stats,
                        FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, float alpha, ProgressMeter* progress)
{
    // Which genotype a drawn genotype is follows from its allele rows, not
    // from their symbols: a row that only untyped individuals claimed keeps
    // the symbol '.', and telling rows apart by number lets such a locus
    // finish like any other. With a distinct letter on every row, as in
    // ordinary data, the two rules agree.
    RandomGenerator generator;
    DrawTableCache draw_tables;
    DrawScratch scratch;
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        PossibleGenotypes possible(possible_genotype_count(alleles));
        if (possible.count > 0)
            enumerate_locus(first_row, alleles, allele_table, alpha, generator,
                            draw_tables.table_for(first_row, alleles), scratch, possible);
        expected_class_stats(locus, possible, locus_stats, ce_class_freq, cd_class_freq);
        first_row += alleles;
        if (progress != nullptr)
            progress->advance();
    }
}
