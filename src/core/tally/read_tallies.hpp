#pragma once

#include <cstdint>
#include <vector>

#include "core/tally/genotype_tally.hpp"

// What a run that only counts needs of its genotypes, made while the file is
// read, so that the genotype matrix is never held whole: the tally of every
// locus (its typed genotypes in order of first appearance, with their
// carriers) and the letters met at it among all individuals, typed or not.
// Both are what the census and the tallies would make from the matrix.
struct ReadTallies {
    TallyGroup group;
    // Entry k for locus k: the letters as bits of symbol_bits.letter.
    std::vector<std::uint64_t> letters_met;
};
