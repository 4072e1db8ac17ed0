#pragma once

#include <cstdint>
#include <vector>

#include "genotypes/random.hpp"

// A panel of SNP markers is a long run of loci of at most two alleles: at
// most five genotypes each, found in some 25 draws. One draw after another,
// the loci of such a run would be found on one thread, each starting where
// the one before left the generator. Here the draws of the run are made
// first, on every thread, each draw's four allele rows (0 or 1) kept as four
// bits; the loci are then read off those bits in order, one after another,
// which takes a few operations a draw. On several threads the span of
// draws a locus would take from each draw on is measured too, on every
// thread, so that the loci are found one step a locus, and their genotypes
// read off after, on every thread.
//
// counts: each locus's possible genotypes, 0 (no allele), 1 (one allele)
// or 5 (two alleles), its rows below the exact row limit so that the table
// of two alleles is the one of every locus of two. The loci's genotypes
// are added to the end of drawn, locus after locus (its count of them, in
// order of discovery, as pack_drawn has them): one list for the run, since
// a list a locus would cost the run's one thread an allocation a locus.
// The generator is left where finding the loci one after another
// (discover_locus) would leave it. Returns the draws taken.
std::int64_t discover_two_allele_run(const unsigned char* two_allele_table, const std::vector<int>& counts,
                                     RandomGenerator& generator, int threads, std::vector<std::uint32_t>& drawn);
