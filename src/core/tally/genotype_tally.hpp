#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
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

// The genotype matrix as the tallies read it, with a bound on the symbols
// each locus can show: entry k for locus k (its letters, from the census,
// and '.'). A bound too low only costs speed.
struct TallySource {
    int individual_count;
    int locus_count;
    const CharMatrix* genotypes;
    const std::vector<std::uint32_t>* symbol_bounds;
};

// The bounds of the loci as the census found them: A + 1 (column A of the
// locus statistics, and '.').
std::vector<std::uint32_t> symbol_bounds_from_census(int locus_count, const FloatMatrix& locus_stats);

// Tallies the loci from first_locus on in passes over the individuals, each
// pass reading every row's stretch of its loci: a pass takes the loci whose
// tallies can together take no more than a share of the matrix's size (and
// about what the cache next to one core holds), whatever the genotypes turn
// out to be, and at least one locus. Several passes run at once on up to
// `threads` threads. `use` gets every finished pass, on the thread that made
// it (so for different loci at once); `in_order` then gets the passes on the
// calling thread in locus order, a few at a time, and may take them over.
// At any time the passes under way and those waiting for `in_order` take at
// most a 1/64 share of the matrix plus a few megabytes and, when a single
// locus needs more, one such locus per pass.
void tally_loci(const TallySource& source, int first_locus, int threads,
                const std::function<void(const TallyGroup&)>& use, const std::function<void(TallyGroup&)>& in_order);

// The key of the four copies at copies[0..3], and back.
inline std::uint32_t genotype_key(const char* copies)
{
    std::uint32_t key;
    std::memcpy(&key, copies, sizeof key);
    return key;
}
inline void genotype_symbols(std::uint32_t key, char* copies) { std::memcpy(copies, &key, sizeof key); }
