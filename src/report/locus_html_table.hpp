#pragma once

#include <string>

#include "core/exact_summary.hpp"
#include "core/run_tables.hpp"

// The per-locus table of the tidy tables (PREFIX.loci.tsv) as an HTML table,
// one row per locus under the same column names: each cell shows its value
// rounded for reading and carries it in full, in the TSV's own spelling, as
// data-v (NA where undefined), which the page's script sorts by. With the
// exact tests, their columns follow.
void append_locus_html_table(std::string& out, const RunTables& tables, const ExactSummary* exact);

// The page's script: a click on a column heading of a locus table sorts its
// rows by that column (again: the other way), NA last. The page reads
// completely without it.
extern const char locus_table_sort_script[];
