#pragma once

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

// The goodness of fit of every locus: the observed and the expected class
// frequencies turned into counts (times N), and the chi-square of the
// observed against the expected counts of the five classes under each
// model, with its P category for 4 degrees of freedom and the flag of
// expected counts below 5. The class frequency tables are left as they are.
// The loci are fitted on up to `threads` threads, each on its own.
FitTable fit_genotype_classes(int locus_count, const FloatMatrix& observed_class_freq,
                              const FloatMatrix& ce_class_freq, const FloatMatrix& cd_class_freq,
                              const FloatMatrix& locus_stats, int threads = 1);

// 1 plus the number of critical values (9.488, 11.143, 13.277, 14.86,
// 18.467, held in single precision) that x is not below: 1 is P > 0.05,
// 6 is P < 0.001; a not-a-number x is below none of them.
int p_category(double x);
