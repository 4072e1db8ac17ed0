#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/offset_containers.hpp"

// The distinct genotypes of the typed individuals at one locus, in order of
// first appearance, with the number of individuals carrying each. A
// genotype is its four symbols as written (AABB and ABAB are two), held as
// one 32-bit key: the four bytes in memory order, never 0 since symbols are
// letters or '.'.
struct GenotypeTally {
    std::vector<std::uint32_t> keys;
    std::vector<std::int32_t> counts;
};

// Tallies the loci from first_locus on, as many as share one pass over the
// individuals (each row read whole, rather than the whole matrix once per
// locus): at least one, and more while their tallies together fit about one
// core's cache and a small share of the matrix's size. Returns the last
// locus tallied; tallies[k] is locus first_locus + k.
int tally_genotypes(int individual_count, int locus_count, int first_locus, const CharMatrix& genotypes,
                    std::vector<GenotypeTally>& tallies);

// The tallies made for the allele counts, kept for the observed genotypes,
// which need the same ones: the groups of loci in the order they were
// tallied, for as long as they fit a budget (1/64 of the genotype matrix's
// size, at least 64 KiB), so that keeping them never grows a run's memory
// by much. Loci of few alleles, whose tallies are a few genotypes each, are
// always kept; what does not fit is tallied again.
class TallyStore {
public:
    explicit TallyStore(std::int64_t budget_bytes) : budget_(budget_bytes) {}

    // The budget for a run whose genotype matrix holds these many symbols.
    static std::int64_t budget_for(int individual_count, int column_count);

    // Takes over the tallies of loci first_locus..last_locus if they still
    // fit and follow the loci already kept; otherwise leaves them alone.
    void offer(int first_locus, int last_locus, std::vector<GenotypeTally>& tallies);

    // The kept group that starts at first_locus, or null; sets last_locus.
    const std::vector<GenotypeTally>* group_at(int first_locus, int& last_locus) const;

private:
    struct Group {
        int first_locus;
        int last_locus;
        std::vector<GenotypeTally> tallies;
    };
    std::int64_t budget_;
    std::int64_t used_ = 0;
    bool closed_ = false;  // a group did not fit: later ones are not kept either
    std::vector<Group> groups_;
};

// The key of the four copies at copies[0..3], and back.
inline std::uint32_t genotype_key(const char* copies)
{
    std::uint32_t key;
    std::memcpy(&key, copies, sizeof key);
    return key;
}
inline void genotype_symbols(std::uint32_t key, char* copies) { std::memcpy(copies, &key, sizeof key); }
