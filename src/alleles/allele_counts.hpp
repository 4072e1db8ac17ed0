#pragma once

#include <cstdint>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/zeroed_table.hpp"

class TallyStore;

// Fills every locus's allele block with its alleles in order of first
// appearance among typed individuals (individual by individual, copy 1 to 4)
// and their copy counts, records N and Ai, and ends by turning the counts
// into frequencies. A '.' among copies 2 to 4 of a typed individual is a copy
// not scored: it is counted nowhere. The tallies of typed genotypes it
// makes on the way go to the store, when one is given, for the observed
// genotypes. The copies of each row, as whole numbers, go to copies when it
// is given (entries 1..allele_total). The loci are tallied and counted on
// up to `threads` threads, each locus on its own.
void count_alleles(int individual_count, int locus_count, int allele_total, const CharMatrix& genotypes,
                   FloatMatrix& allele_table, CharVector& allele_symbols, FloatMatrix& locus_stats,
                   TallyStore* kept_tallies = nullptr, ZeroedTable<std::int64_t>* copies = nullptr,
                   int threads = 1);
