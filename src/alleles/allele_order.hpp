#pragma once

#include "run/analysis_tables.hpp"
#include "storage/offset_containers.hpp"

class ReportFile;

// Puts the alleles of every locus in order of their symbol codes ('.' first,
// then A-Z, then a-z), moving each frequency with its symbol. The order is
// permanent: the expected-genotype analyses see the sorted blocks.
void sort_alleles(int locus_count, CharVector& allele_symbols, FloatMatrix& allele_table,
                  const FloatMatrix& locus_stats);

// Shell sort with the halving gap sequence over symbols[0..n-1], applying
// every exchange to values[0..n-1] too. Equal symbols are never exchanged.
void shell_sort_symbols(int n, CharVector& symbols, FloatVector& values);

// Section I of the report: its heading, then one line per allele row.
void write_frequency_header(ReportFile& report);
void write_allele_frequencies(ReportFile& report, int allele_total, const CharVector& allele_symbols,
                              const FloatMatrix& allele_table, const LocusNames& names);
