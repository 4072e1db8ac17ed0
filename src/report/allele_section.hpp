#pragma once

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

class ReportFile;

// Section I of the report: its heading, then one line per allele row, loci
// in order and each locus's alleles in symbol order, formatted on up to
// `threads` threads.
void write_allele_section(ReportFile& report, int allele_total, const CharVector& allele_symbols,
                          const FloatMatrix& allele_table, const LocusNames& names, int threads = 1);
