#pragma once

#include <cstdint>
#include <limits>

#include "genotypes/replicate_random.hpp"
#include "genotypes/segregation_probability.hpp"
#include "genotypes/unordered_genotype_counts.hpp"

// How the replicates of an exact test are drawn.
enum class Resampling {
    // The data's allele counts held fixed, the copies arranged anew (see
    // conditional_replicates.hpp): P values true to their level in sparse
    // tables too.
    conditional,
    // Samples drawn from the model at the estimated frequencies, their own
    // frequencies estimated again (the parametric bootstrap); kept so that
    // P values made this way can be made again.
    parametric,
};

struct BootstrapSettings {
    int replicates = 10000;  // B, at least 1
    std::uint64_t seed = default_bootstrap_seed;
    Resampling resampling = Resampling::conditional;
};

// One model's exact test at one locus. NaN stands for a value that does not
// exist: no individual used, or Cd at an alpha outside 0..1.
struct ModelTest {
    double g_squared = std::numeric_limits<double>::quiet_NaN();
    double p = std::numeric_limits<double>::quiet_NaN();
    int replicates = 0;  // replicates drawn
};

// The replicates at least as extreme as observed after which the
// sequential test stops.
constexpr int bootstrap_stop_count = 20;

// G2 of the locus's genotype counts against the model at their own allele
// frequencies, and its P value by Monte Carlo: replicate samples of n_used
// individuals, either arranged anew from the data's copies
// (Resampling::conditional) or drawn from the model at those frequencies
// (Resampling::parametric), each replicate's frequencies estimated again
// from its own genotypes and its G2 computed the same way (conditional
// replicates keep the data's frequencies). A replicate counts as extreme
// when its G2 reaches the
// observed G2 less 1e-9 * max(1, G2), so that a replicate equal to the data
// is not lost to rounding. The test stops (Besag and Clifford's sequential
// P value) when 20 extreme replicates are found, with P = 20 / replicates
// drawn; otherwise after B replicates, k of them extreme, with P =
// (k + 1) / (B + 1). A genotype met that the model cannot make gives an
// infinite G2 that no replicate reaches: P = 1 / (B + 1). The random stream
// is the locus's own (locus is its number in the file).
ModelTest bootstrap_test(const UnorderedGenotypeCounts& data, SegregationModel model, double alpha,
                         const BootstrapSettings& settings, int locus);

// G2 of genotype counts against the model at the given frequencies.
double model_g_squared(SegregationModel model, const std::vector<UnorderedGenotype>& genotypes,
                       const std::vector<int>& counts, const double* frequencies, double m);
