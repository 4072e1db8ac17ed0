#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "input/reader_options.hpp"

// A table of microsatellite allele sizes, one row per individual (CSV or
// TSV, the separator found from the header line): the individual's name
// in the first column, columns named by ignore_columns skipped wherever
// they stand, the population column named by pop_column (when given), then
// the loci, either
// - four columns per locus, the header giving the locus name four times,
//   once followed by three blank names, or as one stem with the suffixes
//   a-d (or A-D), _1-_4 or .1-.4; or
// - one column per locus, each genotype written 152/156/160/160.
// 0, NA, -9 or an empty cell is a copy not scored; a genotype with no
// scored copy is missing, one with some scored copies stays typed with the
// unscored copies last (or is missing with partial_missing). In the
// one-column form a genotype of another number of copies is refused, or
// missing and counted with other_ploidy_missing. At each locus the distinct
// sizes of the genotypes kept become A, B, C, ... in increasing numeric
// order (at most 52), labelled with the size.
// The file at path is named name in messages.
GenotypeData read_sizes(const std::string& path, const std::string& name, const ReaderOptions& options);
