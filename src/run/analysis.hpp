#pragma once

#include "core/analysis_settings.hpp"
#include "core/run_tables.hpp"

// The analyses of one run, in their fixed order, over the genotypes the
// reader left in tables.input.

// The allele census: A of every locus, and the allele tables it sizes,
// laid out one block per locus. Done before alpha is asked for, on up to
// `threads` threads.
void take_allele_census(RunTables& tables, int threads = 1);

// Everything else: allele counts and frequencies in symbol order, observed
// genotypes and Ho, the enumeration of possible genotypes with He and F,
// the goodness of fit and the summary over loci.
void analyse(RunTables& tables, float alpha, const AnalysisSettings& settings = {});
