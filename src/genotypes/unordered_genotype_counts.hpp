#pragma once

#include <vector>

#include "core/run_tables.hpp"
#include "genotypes/unordered_genotype.hpp"

// The data of one locus as the exact tests and the estimate of alpha see
// it: the individuals whose four copies are all scored (an individual with
// a '.' among copies 2 to 4 is left out, since its genotype is not known as
// a multiset), their unordered genotypes and their allele frequencies.
struct UnorderedGenotypeCounts {
    int n_used = 0;
    // The letters met among those individuals, in letter order (A-Z, then
    // a-z); allele number k of the genotypes below is letters[k].
    std::vector<unsigned char> letters;
    // Allele frequencies of the n_used individuals: copies / (4 n_used).
    std::vector<double> frequencies;
    // The distinct genotypes met, in rank order, with their numbers of
    // individuals.
    std::vector<UnorderedGenotype> genotypes;
    std::vector<int> counts;

    int allele_count() const { return static_cast<int>(letters.size()); }
};

// Locus number `locus` (1 .. data.locus_count()) of the genotypes read.
UnorderedGenotypeCounts count_unordered_genotypes(const GenotypeData& data, int locus);
