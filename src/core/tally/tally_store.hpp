#pragma once

#include <cstdint>
#include <vector>

#include "core/tally/genotype_tally.hpp"

// The tallies made for the allele counts, kept for the observed genotypes,
// which need the same ones: the groups of loci in the order they were
// tallied, for as long as they fit a budget (1/32 of the genotype matrix's
// size, at least 64 KiB), so that keeping them never grows a run's memory
// by much. Once a group does not fit, neither it nor any later group is
// kept, and the observed genotypes tally those loci again.
class TallyStore {
public:
    explicit TallyStore(std::int64_t budget_bytes) : budget_(budget_bytes) {}

    // The budget for a run whose genotype matrix holds these many symbols.
    static std::int64_t budget_for(int individual_count, int column_count);

    // Takes over a group if it still fits and follows the loci already
    // kept; otherwise leaves it alone.
    void offer(TallyGroup& group);

    // A store holding the tallies of every locus, made as the file was
    // read, whatever their size.
    static TallyStore of_every_locus(TallyGroup group);

    // The kept group that starts at first_locus, or null.
    const TallyGroup* group_at(int first_locus) const;
    // The one group of loci 1 .. locus_count, where the store holds it.
    const TallyGroup* every_locus(int locus_count) const;
    // Gives the kept tallies' memory back (a locus's tally is two small
    // lists: a panel of many loci has many), leaving the store empty.
    void release();

private:
    std::int64_t budget_;
    std::int64_t used_ = 0;
    bool closed_ = false;  // a group did not fit: later ones are not kept either
    std::vector<TallyGroup> groups_;
};
