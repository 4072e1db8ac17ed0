#pragma once

#include <cstdint>
#include <vector>

#include "core/offset_containers.hpp"

// A of every locus: the number of different allele letters among all copies
// of the locus, over every individual, typed or not (an untyped individual's
// letters still get a row, which the counting then leaves free). Returns
// the total over all loci, which sizes allele_symbols and allele_table.
// Runs of loci are spread over up to `threads` threads; the result is the
// same for any number.
int census_alleles(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                   int threads = 1);

// The same from the letters met at every locus (entry k for locus k, as
// bits of symbol_bits.letter), where the reader gathered them.
int census_from_letters(int locus_count, const std::vector<std::uint64_t>& letters_met, FloatMatrix& locus_stats,
                        int threads = 1);

// Lays out one block of A rows per locus in allele_table, loci in order: each
// row gets its locus number in column 1 and a count of 0 in column 2.
void label_allele_rows(int locus_count, FloatMatrix& allele_table, const FloatMatrix& locus_stats,
                       int threads = 1);
