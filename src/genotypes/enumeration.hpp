#pragma once

#include <cstdint>

#include "core/offset_containers.hpp"
#include "core/progress.hpp"
#include "genotypes/genotype_draws.hpp"
#include "genotypes/random.hpp"

// For every locus, every genotype its A alleles can form (C(A+3, 4) of
// them), each with its product of allele frequencies (chromosome
// segregation) and its chromatid-segregation probability, condensed by
// expected_class_stats into the expected class frequencies, He and F.
//
// The genotypes are found by random draws of four alleles each, recorded
// the first time they come up, until all have been met. The generator, the
// scaling of its output and the order of discovery fix the order of every
// single-precision sum downstream, so they are reproduced exactly. One
// generator runs through all loci, from its first state.
// The progress meter, when given, moves on by one a locus.
void expected_genotypes(int locus_count, const FloatMatrix& allele_table, FloatMatrix& locus_stats,
                        FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, float alpha,
                        ProgressMeter* progress = nullptr);

// The possible genotypes of one locus in order of discovery: rows
// [1..count][1..4] of four allele rows counted from 0 within the locus, in
// ascending order, with their Ce products and Cd probabilities.
struct PossibleGenotypes {
    explicit PossibleGenotypes(int count);

    int count;
    CharMatrix rows;
    FloatVector ce_products;
    FloatVector cd_probabilities;
};

// The working tables of the draws: draw_alleles [0..4][0..3] and
// drawn_genotype [0..4].
struct DrawScratch {
    FloatMatrix draw_alleles = fmatrix(0, 4, 0, 3);
    CharVector drawn_genotype = cvector(0, 4);
};

// Enumerates one locus whose alleles are allele rows first_row ..
// first_row + alleles - 1 into found, which holds possible_genotype_count
// rows, drawing allele rows through row_of with the generator. Returns the
// number of genotype draws taken (four generator results each).
std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             RandomGenerator& generator, const DrawTable& row_of, DrawScratch& scratch,
                             PossibleGenotypes& found);
