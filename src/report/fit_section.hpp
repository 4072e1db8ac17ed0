#pragma once

#include "core/run_tables.hpp"

class ReportFile;

// Section III of the report: for every locus, the chi-square of the observed
// against the expected genotype-class counts under each model, with its P
// category for 4 degrees of freedom, and the closing warning where some
// expected count is below 5. The loci's lines are formatted on up to
// `threads` threads.
void write_fit_section(ReportFile& report, int locus_count, const FitTable& fit, const LocusNames& names,
                       int threads = 1);

// One model's cell: the chi-square ("%6.2lf"), a tab, its P label (with an
// asterisk when some expected count is below 5) padded to eight characters
// ("%-8s"), a tab; or both placeholders where the model has no result.
void write_fit_cell(ReportFile& report, const ModelFit& model);
