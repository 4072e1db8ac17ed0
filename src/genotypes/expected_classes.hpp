#pragma once

#include "core/offset_containers.hpp"

struct PossibleGenotypes;

// Condenses the possible genotypes of a locus into its expected class
// frequencies under chromosome segregation (ce_class_freq: the summed products
// of allele frequencies times the number of orders of the class's copies)
// and chromatid segregation (cd_class_freq: the summed probabilities), the two
// expected heterozygosities and the two fixation indices.
void expected_class_stats(int locus, const PossibleGenotypes& possible, FloatMatrix& locus_stats,
                          FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq);
