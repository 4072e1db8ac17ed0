/*
 * Turns generator results into allele rows, directly or through tables with one entry per result,
 * and gathers the four alleles of a drawn genotype into rows that can then be sorted.
 */
#include "genotypes/genotype_draws.hpp"

#include <cmath>

#include "core/run_tables.hpp"
#include "core/shell_sort.hpp"

namespace {

// 1/32767 rounded to single precision: exactly 32769 * 2^-30, a little less
// than 1/32767, so a scaled result never reaches the top of its range.
const double random_scale = static_cast<float>(1.0 / 32767.0);

}  // namespace

int allele_row_of_result(int t, int first_row, float alleles)
{
    // With five alleles from row 1, t = 4095 gives x of about 1.4999 and row 1, while t = 4096
    // gives about 1.50002 and row 2.
    const double x = (t * random_scale) * static_cast<double>(alleles - 1.0f) + first_row;
    const double whole = std::floor(x);
    const double row = (x - whole > 0.5) ? std::ceil(x) : whole;
    return static_cast<int>(row);
}

int possible_genotype_count(int alleles)
{
    int p = 1;
    // Four alleles give 7 * 6 * 5 * 4 / 24 = 35. The product fits a 32-bit int up to 213 alleles.
    for (int j = alleles + 3; j >= alleles; --j)
        p *= j;
    return p / 24;
}

DrawTable make_draw_table(int first_row, int alleles)
{
    DrawTable table(lcg::output_count);
    for (int t = 0; t < lcg::output_count; ++t)
        table[static_cast<std::size_t>(t)] =
            static_cast<unsigned char>(allele_row_of_result(t, first_row, static_cast<float>(alleles)) - first_row);
    return table;
}

const DrawTable& DrawTableCache::table_for(int first_row, int alleles)
{
    if (first_row + alleles > exact_row_limit) {
        // The reference returned holds this table only until the next call that goes beyond the
        // limit.
        own_ = make_draw_table(first_row, alleles);
        return own_;
    }
    DrawTable& table = by_alleles_[static_cast<std::size_t>(alleles)];
    // Filled on first use without a lock, so threads must not share one cache unguarded. Row 0
    // serves as the start because the offsets are the same for every first row below the limit.
    if (table.empty())
        table = make_draw_table(0, alleles);
    return table;
}

void add_drawn_allele(int allele_row, int first_row, const FloatMatrix& allele_table, FloatMatrix& draw_alleles)
{
    const auto within = static_cast<float>(allele_row - first_row + 1);
    for (int row = 0; row < 4; ++row) {
        const auto entry = draw_alleles[row];
        if (entry[draw_column::row] == within) {
            entry[draw_column::copies] += 1.0f;
            return;
        }
        // Rows fill from the top, so the first empty one ends the search. The caller must clear
        // the rows before a new genotype, or its alleles would add to the old copies.
        if (entry[draw_column::row] == 0.0f) {
            entry[draw_column::row] = within;
            entry[draw_column::frequency] = allele_table[allele_row][allele::frequency];
            entry[draw_column::copies] = 1.0f;
            return;
        }
    }
}

void sort_by_copies(FloatMatrix& draw_alleles)
{
    shell_sort(
        4, [&](int i, int j) { return draw_alleles[i][draw_column::copies] > draw_alleles[j][draw_column::copies]; },
        [&](int i, int j) {
            // Whole rows change places, so each frequency stays with its allele. Empty rows have
            // no copies and come first: copies 3, 1, 0, 0 end as 0, 0, 1, 3.
            for (int column = draw_column::row; column <= draw_column::copies; ++column) {
                const float value = draw_alleles[i][column];
                draw_alleles[i][column] = draw_alleles[j][column];
                draw_alleles[j][column] = value;
            }
        });
}

void sort_genotype_symbols(CharVector& drawn_genotype)
{
    shell_sort(
        4,
        [&](int i, int j) {
            return static_cast<unsigned char>(drawn_genotype[i]) > static_cast<unsigned char>(drawn_genotype[j]);
        },
        [&](int i, int j) {
            const char value = drawn_genotype[i];
            drawn_genotype[i] = drawn_genotype[j];
            drawn_genotype[j] = value;
        });
}
