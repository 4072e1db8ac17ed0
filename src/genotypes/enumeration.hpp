#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/analysis_settings.hpp"
#include "core/offset_containers.hpp"
#include "genotypes/genotype_draws.hpp"
#include "genotypes/locus_discovery.hpp"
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
// generator runs through all loci, from its first state, so the discovery
// goes locus after locus (each locus's draws split over the threads); the
// weighing of the genotypes found and their sums are each locus's own work
// and go over the threads locus by locus. The progress meter of the
// settings, when given, moves on by one a locus.
void expected_genotypes(int locus_count, const FloatMatrix& allele_table, FloatMatrix& locus_stats,
                        FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, float alpha,
                        const AnalysisSettings& settings = {});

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

// The working tables of the draws: DrawAlleles [0..4][0..3] and
// DrawnGenotype [0..4].
struct DrawScratch {
    FloatMatrix draw_alleles = fmatrix(0, 4, 0, 3);
    CharVector drawn_genotype = cvector(0, 4);
};

// Fills `possible` from the genotypes of a locus in order of discovery
// (discover_locus), its alleles being allele rows first_row .. first_row + A
// - 1: each genotype's rows, its Ce product (multiplied in draw order with
// single-precision rounding after each step) and its Cd probability. Only
// the genotypes drawn[first] .. drawn[end - 1] (rows first + 1 .. end) when
// a range is given: each genotype is weighed on its own, so parts of a
// locus can be weighed at once.
void weigh_genotypes(int first_row, const FloatMatrix& allele_table, float alpha, std::span<const std::uint32_t> drawn,
                     DrawScratch& scratch, PossibleGenotypes& possible, std::size_t first = 0,
                     std::size_t end = SIZE_MAX);

// Enumerates one locus whose alleles are allele rows first_row ..
// first_row + alleles - 1 into found, which holds possible_genotype_count
// rows, drawing allele rows through row_of with the generator. Returns the
// number of genotype draws taken (four generator results each).
std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             RandomGenerator& generator, const DrawTable& row_of, DrawScratch& scratch,
                             PossibleGenotypes& found, const ScanMachine& machine = {});
