#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "input/reader_options.hpp"

// A dosage matrix, as dosage callers and genotyping arrays give it: CSV or
// TSV (the separator found from the header line), one row per marker. The
// header names the marker column first, then optionally columns named
// chrom/chr/chromosome and pos/position (any case), which are skipped, then
// one column per individual. A marker's cells are either
// - dosages: 0 to 4 copies of the alternative allele B, the rest being the
//   reference allele A (so 1 is AAAB); or
// - genotype strings of four allele letters such as AAGG (the form some
//   association tools read): the distinct letters of the marker's row, in
//   byte order, become A, B, C, ... and keep the letters as their labels;
// with NA, an empty cell, '.' or -9 for a missing genotype. A string of
// another length than 4 is another ploidy: refused, or missing and counted
// with other_ploidy_missing.
// The file at path is named name in messages.
GenotypeData read_dosage(const std::string& path, const std::string& name, const ReaderOptions& options);
