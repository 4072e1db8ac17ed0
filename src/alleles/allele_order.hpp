#pragma once

#include <cstdint>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/zeroed_table.hpp"

// Puts the alleles of every locus in order of their symbol codes ('.' first,
// then A-Z, then a-z), moving each frequency (and whole-number count, when
// given) with its symbol. The order is permanent: the expected-genotype
// analyses see the sorted blocks. Blocks are sorted on up to `threads`
// threads, each on its own.
void sort_alleles(int locus_count, CharVector& allele_symbols, FloatMatrix& allele_table,
                  const FloatMatrix& locus_stats, ZeroedTable<std::int64_t>* copies = nullptr, int threads = 1);
