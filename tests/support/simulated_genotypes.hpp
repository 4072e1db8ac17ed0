#pragma once

// Genotype matrices for the exact tests: small ones written out by hand and
// large ones drawn under either segregation model, as the reader would
// leave them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_tables.hpp"
#include "genotypes/segregation_probability.hpp"

// One string per individual, four symbols per locus.
GenotypeData genotype_data(const std::vector<std::string>& individuals);

// n individuals at loci whose allele frequencies (letters A, B, ... in
// order) are given, drawn the way the model makes them: under Ce four
// independent copies; under Cd two gametes, each with probability
// m = 3 alpha / (2 + alpha) one allele drawn and doubled, else two
// independent ones. The same arguments always give the same genotypes.
GenotypeData simulate_genotypes(SegregationModel model, double alpha,
                                const std::vector<std::vector<double>>& locus_frequencies, int n,
                                std::uint64_t seed);
