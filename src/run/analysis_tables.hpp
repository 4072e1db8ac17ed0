#pragma once

#include <string>
#include <vector>

#include "storage/offset_containers.hpp"

// Columns of LocusStats, one row per locus; counts are whole-valued floats.
namespace col {
constexpr int N = 1;     // individuals typed at the locus
constexpr int A = 2;     // distinct allele letters at the locus
constexpr int Ai = 3;    // mean distinct alleles per typed individual
constexpr int G = 4;     // distinct observed genotypes
constexpr int Ho = 5;    // observed heterozygosity
constexpr int HeCe = 6;  // expected heterozygosity, chromosome segregation
constexpr int FCe = 7;   // fixation index, chromosome segregation
constexpr int HeCd = 8;  // expected heterozygosity, chromatid segregation
constexpr int FCd = 9;   // fixation index, chromatid segregation
constexpr int count = 9;
}  // namespace col

// Columns of AlleleTable, rows parallel to AlleleSymbols.
namespace allele {
constexpr int locus = 1;      // number of the locus owning the row
constexpr int frequency = 2;  // first the copy count, then the frequency
}  // namespace allele

// Locus names as the header of the genotype file gives them, whole; entry k
// is locus k (entry 0 is unused so that loci count from 1 like every table).
using LocusNames = std::vector<std::string>;

// An individual is typed at a locus when its first copy there is scored.
inline bool is_typed(const CharMatrix& genotypes, int individual, int locus)
{
    return genotypes[individual][4 * locus - 3] != '.';
}

inline bool is_allele_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
