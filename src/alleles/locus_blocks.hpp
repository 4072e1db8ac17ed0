#pragma once

#include <functional>

#include "core/offset_containers.hpp"

// The allele table holds each locus's alleles in a block of rows, after
// the blocks of the loci before it (locus_stats gives each block's size).
// Calls do_locus(locus, first_row, alleles) for every locus, runs of loci
// on up to `threads` threads: each locus's work must touch its own block
// and row of the tables alone.
void for_each_locus_block(int threads, int locus_count, const FloatMatrix& locus_stats,
                          const std::function<void(int locus, int first_row, int alleles)>& do_locus);
