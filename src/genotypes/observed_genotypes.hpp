#pragma once

#include <vector>

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

class TallyStore;
struct GenotypeTally;

// For every locus: G, the number of distinct observed genotypes of its
// typed individuals, their class frequencies (observed_class_freq) and Ho.
// Genotypes are the four symbols as written, unsorted: AABB and ABAB are
// two genotypes of one class. The tallies the allele counts kept, when
// given, are used instead of tallying those loci again.
// The individuals of each class, as whole numbers, go to class_counts when
// it is given (one entry per locus and one unused before them). Loci not
// kept are tallied on up to `threads` threads, each locus on its own.
void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq, const TallyStore* kept_tallies = nullptr,
                        ZeroedTable<ClassCounts>* class_counts = nullptr, int threads = 1);

// The observed class frequencies and Ho of one locus from its tally; returns
// the individuals of each class.
ClassCounts observed_classes(int locus, const GenotypeTally& tally, FloatMatrix& locus_stats,
                             FloatMatrix& observed_class_freq);
