#pragma once

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

class ReportFile;

// Section II of the report: a row of the nine statistics per locus, the
// Means row, the StDev row and a note of alpha; the loci's rows formatted
// on up to `threads` threads.
void write_statistics_section(ReportFile& report, int locus_count, const FloatMatrix& locus_stats,
                              const LocusSummary& summary, float alpha, const LocusNames& names,
                              int threads = 1);
