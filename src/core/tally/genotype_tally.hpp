#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/offset_containers.hpp"

// The distinct genotypes of the typed individuals at one locus, in order of
// first appearance, with the number of individuals carrying each. A
// genotype is its four symbols as written (AABB and ABAB are two), held as
// one 32-bit key: the four bytes in memory order, never 0 since symbols are
// letters or '.'. The allele counts and the observed genotypes both start
// from these tallies.
struct GenotypeTally {
    std::vector<std::uint32_t> keys;
    std::vector<std::int32_t> counts;
};

// The tallies of the loci first_locus..last_locus, made in one pass.
struct TallyGroup {
    int first_locus = 1;
    int last_locus = 0;
    std::vector<GenotypeTally> tallies;

    const GenotypeTally& of(int locus) const { return tallies[static_cast<std::size_t>(locus - first_locus)]; }
};

// Tallies the loci from first_locus on, as many as share one pass over the
// individuals (each row read whole, rather than the whole matrix once per
// locus): at least one, and more while their tallies together fit about one
// core's cache and a small share of the matrix's size.
TallyGroup tally_genotypes(int individual_count, int locus_count, int first_locus, const CharMatrix& genotypes);

// The key of the four copies at copies[0..3], and back.
inline std::uint32_t genotype_key(const char* copies)
{
    std::uint32_t key;
    std::memcpy(&key, copies, sizeof key);
    return key;
}
inline void genotype_symbols(std::uint32_t key, char* copies) { std::memcpy(copies, &key, sizeof key); }
