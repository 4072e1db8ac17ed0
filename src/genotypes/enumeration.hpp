#pragma once

#include <cstdint>

#include "storage/offset_containers.hpp"

// For every locus, every genotype its A alleles can form (C(A+3, 4) of
// them), each with its product of allele frequencies (chromosome
// segregation) and its chromatid-segregation probability, condensed by
// expected_class_stats into the expected class frequencies, He and F.
//
// The genotypes are found by random draws of four alleles each, recorded
// the first time they come up, until all have been met. The generator, the
// scaling of its output and the order of discovery fix the order of every
// single-precision sum downstream, so they are reproduced exactly.
void expected_genotypes(int locus_count, const FloatMatrix& allele_table, const CharVector& allele_symbols,
                        FloatMatrix& locus_stats, FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq,
                        float alpha);

// The allele row drawn for generator result t at a locus whose alleles are
// rows first_row .. first_row + alleles - 1: x = (t * k) * (A - 1) +
// first_row, k being 1/32767 in single precision, rounded to the nearer
// row, a fraction of exactly one half going down. The first and the last
// row get half the share of an inner row.
int allele_row_of_result(int t, int first_row, float alleles);

// The number of possible genotypes of A alleles, as the method computes it
// in 32-bit integers.
int possible_genotype_count(int alleles);

// Enumerates one locus whose alleles are allele rows first_row ..
// first_row + alleles - 1: fills PossibleGenotypes[1..count] (each row the
// four allele rows of a genotype, counted from 0 within the locus, in
// ascending order), CeProducts and CdProbabilities, in order of discovery.
// Returns the number of genotype draws taken (four generator results each).
std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             FloatMatrix& draw_alleles, CharVector& drawn_genotype, CharMatrix& possible_genotypes,
                             FloatVector& ce_products, FloatVector& cd_probabilities);

// DrawAlleles rows 0..3 list the distinct alleles of one drawn genotype in
// order of first appearance: column 0 the allele's row counted from 1 within
// the locus (0 marks an empty row), column 1 its frequency, column 2 its
// number of copies.
void add_drawn_allele(int allele_row, int first_row, const FloatMatrix& allele_table, FloatMatrix& draw_alleles);
// Shell sort of DrawAlleles rows 0..3 by copies, ascending, gaps 2 then 1.
void sort_by_copies(FloatMatrix& draw_alleles);
// The same sort over DrawnGenotype positions 0..3 as unsigned codes. The
// positions hold allele rows within the locus, whose order is the order of
// the alleles' symbols, since each block is sorted by symbol.
void sort_genotype_symbols(CharVector& drawn_genotype);
