#pragma once

#include <string>

#include "core/run_tables.hpp"

// The name a reader sees for allele row `row` of the allele table: the
// letter the analyses use. Readers of other file formats keep each letter's
// original label (a VCF allele, a fragment size); where the tables carry
// one, this is the one place that shows it instead.
std::string allele_label(const RunTables& tables, int row);

// The letter alone, for marks too small for a label.
char allele_letter(const RunTables& tables, int row);
