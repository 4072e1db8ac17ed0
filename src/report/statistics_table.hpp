#pragma once

#include "run/analysis_tables.hpp"
#include "storage/offset_containers.hpp"

class ReportFile;

// Section II of the report: a row of the nine statistics per locus, the
// Means row (pooled fixation indices), the StDev row and a note of alpha.
void write_statistics_table(ReportFile& report, int locus_count, const FloatMatrix& locus_stats, float alpha,
                            const LocusNames& names);
void write_statistics_header(ReportFile& report);
// The standard deviation over loci of each column; the fixation indices are
// weighted by He and counted only over loci whose He is not zero.
void write_stdev_row(ReportFile& report, int locus_count, const FloatMatrix& locus_stats, int zero_he_ce,
                     int zero_he_cd);
