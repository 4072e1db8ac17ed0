#pragma once

#include "core/run_tables.hpp"

class ReportFile;

// Sections I, II and III of the report from the tables of a finished
// analysis, in order, after the header line; the lines of loci and alleles
// formatted on up to `threads` threads, the bytes the same for any number.
void write_report_sections(ReportFile& report, const RunTables& tables, float alpha, int threads = 1);
