#pragma once

#include "storage/offset_containers.hpp"

class TallyStore;

// For every locus: the distinct observed genotypes of its typed individuals,
// in order of first appearance, with the number of individuals carrying
// each (DistinctGenotypes, GenotypeCounts), and G, their number. Genotypes
// are the four symbols as written, unsorted: AABB and ABAB are two genotypes
// of one class. Hands each finished locus to observed_classes.
// The tallies the allele counts kept, when given, are used instead of
// tallying those loci again.
void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes,
                        CharMatrix& distinct_genotypes, IntVector& genotype_counts, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq, const TallyStore* kept_tallies = nullptr);

// The observed class frequencies and Ho of one locus from its list of
// distinct genotypes.
void observed_classes(int locus, int individual_count, const CharMatrix& distinct_genotypes,
                      const IntVector& genotype_counts, FloatMatrix& locus_stats, FloatMatrix& observed_class_freq);
