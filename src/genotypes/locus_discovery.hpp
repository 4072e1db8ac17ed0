#pragma once

#include <cstdint>
#include <vector>

#include "core/vector_unit.hpp"
#include "genotypes/draw_scan.hpp"
#include "genotypes/found_genotypes.hpp"
#include "genotypes/random.hpp"

// How the draws of one locus are scanned: on how many threads, with which
// vector unit. The genotypes found, their order, the number of draws and
// the generator's state afterwards are the same for every choice.
struct ScanMachine {
    int threads = 1;
    VectorUnit unit = widest_vector_unit();
};

// Draws genotypes with the generator from where it stands until all `count`
// genotypes of the locus have come up, and leaves the generator just after
// the draw that brought the last one, as drawing them one after another
// would. `drawn` receives every genotype once, in order of discovery, as its
// four allele rows in draw order (pack_drawn). Returns the number of draws.
//
// On several threads the draws are split into consecutive stretches, each
// started at its own state by a leap of the generator and scanned against a
// copy of the record that holds only genotypes drawn before it; the
// stretches' finds are then merged in draw order, so a genotype counts at its
// first draw over the whole sequence. `found` is the working record (its
// contents on entry do not matter).
std::int64_t discover_locus(const DrawSource& source, int count, RandomGenerator& generator,
                            const ScanMachine& machine, FoundGenotypes& found, std::vector<std::uint32_t>& drawn);
