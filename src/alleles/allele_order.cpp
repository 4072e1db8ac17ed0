/*
 * Reorders each locus's block of rows in place, handing the shared shell sort one callback that
 * compares two rows and one that exchanges them across the parallel tables.
 */
#include "alleles/allele_order.hpp"

#include <utility>

#include "alleles/locus_blocks.hpp"
#include "core/run_tables.hpp"
#include "core/shell_sort.hpp"

void sort_alleles(int locus_count, CharVector& allele_symbols, FloatMatrix& allele_table,
                  const FloatMatrix& locus_stats, ZeroedTable<std::int64_t>* copies, int threads)
{
    // Each block is sorted in place; equal symbols (rows only untyped
    // individuals claimed keep '.') are never exchanged.
    for_each_locus_block(threads, locus_count, locus_stats, [&](int, int first_row, int n) {
        shell_sort(
            n,
            [&](int i, int j) {
                // Compared as unsigned codes, so the order does not depend on whether char is
                // signed: B, a, A (66, 97, 65) becomes A, B, a.
                return static_cast<unsigned char>(allele_symbols[first_row + i]) >
                       static_cast<unsigned char>(allele_symbols[first_row + j]);
            },
            [&](int i, int j) {
                const char symbol = allele_symbols[first_row + i];
                allele_symbols[first_row + i] = allele_symbols[first_row + j];
                allele_symbols[first_row + j] = symbol;
                // The locus column stays put, since label_allele_rows gives every row of a block
                // the same number.
                const float value = allele_table[first_row + i][allele::frequency];
                allele_table[first_row + i][allele::frequency] = allele_table[first_row + j][allele::frequency];
                allele_table[first_row + j][allele::frequency] = value;
                // Indexed by the same rows as the symbols, so a count left behind here would end
                // up beside another letter.
                if (copies != nullptr)
                    std::swap((*copies)[static_cast<std::size_t>(first_row + i)],
                              (*copies)[static_cast<std::size_t>(first_row + j)]);
            });
    });
}
