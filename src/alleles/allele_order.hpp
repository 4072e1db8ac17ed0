#pragma once

#include "core/offset_containers.hpp"

// Puts the alleles of every locus in order of their symbol codes ('.' first,
// then A-Z, then a-z), moving each frequency with its symbol. The order is
// permanent: the expected-genotype analyses see the sorted blocks.
void sort_alleles(int locus_count, CharVector& allele_symbols, FloatMatrix& allele_table,
                  const FloatMatrix& locus_stats);
