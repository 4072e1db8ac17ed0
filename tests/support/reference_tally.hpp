#pragma once

#include <cstdint>

#include "core/offset_containers.hpp"
#include "core/tally/genotype_tally.hpp"

// The tallies as their definitions read, for checking the program's own:
// individual by individual (rows 1 .. individual_count of the matrix), one
// locus at a time.

// The typed genotypes of the locus (copy 1 scored) in order of first
// appearance, with their carriers.
GenotypeTally reference_tally(const CharMatrix& genotypes, int individual_count, int locus);

// The letters among all copies of the locus, typed or not: bit 0 to 25 for
// A to Z, 26 to 51 for a to z.
std::uint64_t reference_letters(const CharMatrix& genotypes, int individual_count, int locus);
