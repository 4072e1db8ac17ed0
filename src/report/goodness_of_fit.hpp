#pragma once

#include "run/analysis_tables.hpp"
#include "storage/offset_containers.hpp"

class ReportFile;

// Section III of the report: for every locus, the chi-square of the observed
// against the expected genotype-class counts under each model, with its P
// category for 4 degrees of freedom. Turns the three class tables from
// frequencies into counts first, in place.
void write_goodness_of_fit(ReportFile& report, int locus_count, FloatMatrix& observed_class_freq,
                           FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, const FloatMatrix& locus_stats,
                           const LocusNames& names);

// 1 plus the number of critical values (9.488, 11.143, 13.277, 14.86,
// 18.467, held in single precision) that x is not below: 1 is P > 0.05,
// 6 is P < 0.001; a not-a-number x is below none of them.
int p_category(double x);

// One model's cell: the chi-square, a tab, its P label (with an asterisk
// when some expected count is below 5) padded to eight characters, a tab.
void write_fit_cell(ReportFile& report, double x, int category, int counts_ok);
void write_p_label(ReportFile& report, const char* label);
