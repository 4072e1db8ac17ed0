#pragma once

#include <limits>
#include <vector>

// What the exact genotype tests and the estimate of alpha leave for the
// writers to show, as plain values: the analyses fill it, the page draws it.
// Every value that could not be found is not-a-number.

struct LocusExactSummary {
    int n_used = 0;  // individuals with all four copies scored
    double g2_ce = std::numeric_limits<double>::quiet_NaN();
    double p_ce = std::numeric_limits<double>::quiet_NaN();  // bootstrap P under chromosome segregation
    double g2_cd = std::numeric_limits<double>::quiet_NaN();
    double p_cd = std::numeric_limits<double>::quiet_NaN();  // bootstrap P under chromatid segregation
    int replicates_ce = 0;  // replicates drawn; 0 where there was no test
    int replicates_cd = 0;
    double alpha = std::numeric_limits<double>::quiet_NaN();  // the locus's own estimate
    double alpha_lower = std::numeric_limits<double>::quiet_NaN();
    double alpha_upper = std::numeric_limits<double>::quiet_NaN();
};

// The pooled log-likelihood of alpha (summed over loci, the allele
// frequencies held fixed) at points of a grid over the range searched.
struct AlphaProfile {
    std::vector<double> alpha;
    std::vector<double> log_likelihood;  // parallel to alpha
};

struct ExactSummary {
    // The pooled estimate and its 95% likelihood-ratio interval.
    double alpha = std::numeric_limits<double>::quiet_NaN();
    double alpha_lower = std::numeric_limits<double>::quiet_NaN();
    double alpha_upper = std::numeric_limits<double>::quiet_NaN();
    // The pooled log-likelihood at the estimate, and the drop from it that
    // bounds the interval (half the 95% point of chi-square with 1 df).
    double log_likelihood_at_estimate = std::numeric_limits<double>::quiet_NaN();
    double interval_drop = 3.841458820694124 / 2.0;
    AlphaProfile profile;  // empty where none was computed
    // Entry k for locus k (entry 0 unused); empty where the tests did not run
    // (an estimate of alpha alone).
    std::vector<LocusExactSummary> loci;
};
