#pragma once

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

// The Means and StDev rows of the statistics over loci.
//
// Means: each column's sum, rounded to single precision after every
// addition, times the single-precision reciprocal of the number of loci
// (so a sum of 60 over three loci gives slightly above 20); the F cells are
// ratio estimates pooled over loci, 1 - (sum of Ho) / (sum of He).
//
// StDev: in double precision, the mean first and then the squared
// deviations from it, in locus order, rounded to single precision at the
// end. The F columns spread F times He over the loci whose He is not zero.
// A column with fewer than two values has no spread; one holding a value
// that is not a number or infinite has a not-a-number spread. Each
// column's spread is one chain of sums in locus order; the columns go
// over up to `threads` threads, which changes nothing but the time.
LocusSummary summarise_loci(int locus_count, const FloatMatrix& locus_stats, int threads = 1);
