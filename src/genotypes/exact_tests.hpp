#pragma once

#include <vector>

#include "core/analysis_settings.hpp"
#include "core/run_tables.hpp"
#include "genotypes/alpha_estimate.hpp"
#include "genotypes/bootstrap_test.hpp"
#include "genotypes/unordered_genotype_counts.hpp"

// The exact genotype-level tests of a run and the estimates of alpha, for
// every locus and pooled over loci. Every value is the same for any number
// of threads and any order in which the loci are taken.

struct LocusExactResults {
    int n_used = 0;
    ModelTest ce;
    ModelTest cd;         // at the run's alpha; NaN where alpha lies outside 0..1
    AlphaEstimate alpha;  // NaN where the locus does not inform alpha
};

struct ExactResults {
    std::vector<LocusExactResults> loci;  // entry k for locus k; entry 0 unused
    AlphaEstimate pooled_alpha;           // NaN where no locus informs alpha
};

// The unordered genotype counts of every locus, entry k for locus k (entry
// 0 is empty).
std::vector<UnorderedGenotypeCounts> count_all_unordered_genotypes(const GenotypeData& data,
                                                                   const AnalysisSettings& settings);

// Both models' bootstrap tests at the run's alpha (under Cd), each locus's
// estimate of alpha and the pooled one, from counts made by
// count_all_unordered_genotypes (loci numbered by their entries). A run
// that takes the pooled estimate as its alpha computes it first with
// estimate_pooled_alpha and passes it here.
ExactResults exact_tests(const std::vector<UnorderedGenotypeCounts>& loci, double alpha,
                         const BootstrapSettings& bootstrap, const AnalysisSettings& settings);

// The same from the genotypes read.
ExactResults exact_tests(const GenotypeData& data, double alpha, const BootstrapSettings& bootstrap,
                         const AnalysisSettings& settings);
