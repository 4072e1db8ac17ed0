#pragma once

#include <cstdint>
#include <vector>

#include "core/vector_unit.hpp"

// The vector count of FewSymbolLoci, one source compiled by Highway for each
// vector width (few_symbol_loci_vector.cpp).

// What the count of several loci at once reads, four bytes a locus (see
// FewSymbolLoci): the symbols numbered 1 to 3 (each repeated in all four
// bytes; 0 for a number not given yet), all ones while the locus is counted
// here, the multiplier that turns its four numbers (as the bytes of a word,
// copy 1 lowest) into their number in base side in the word's top byte, its
// first counter, and where that number counts from (first_counter - side^3
// + 1, below the first counter).
//
// And what it writes: for each locus, the codes of two-letter genotypes it
// has counted (bit c for code c: copy i of letter 2 in bit i, of letter 1
// otherwise), and the ticks of such genotypes seen again, in 4-bit counts
// (codes 0 to 7 in the low word, 8 to 15 in the high), which the caller
// moves to the counters before a count can reach 16.
struct FewSymbolPlanes {
    const std::uint32_t* symbols[3];
    const std::uint32_t* counted;
    const std::uint32_t* multiplier;
    const std::uint32_t* first_counter;
    const std::uint32_t* typed_start;
    std::uint32_t* seen;
    std::uint32_t* ticks_low;
    std::uint32_t* ticks_high;
};

// Counts one row at loci first, first + 1, ... in groups of the unit's lanes
// of 32 bits, as long as every byte of a group's copies is a symbol its
// locus has numbered; returns the first locus not counted: that of a group
// that must go locus by locus, or where fewer loci than a group are left.
// A typed genotype counted for the first time at locus k joins keys[k].
using GroupCount = int (*)(const FewSymbolPlanes& planes, const unsigned char* copies, int first, int count,
                           std::int32_t* counters, std::vector<std::uint32_t>* keys);

struct GroupCounter {
    GroupCount count = nullptr;  // none for the basic unit
    int lanes = 0;               // loci a group
};

GroupCounter group_counter(VectorUnit unit);
