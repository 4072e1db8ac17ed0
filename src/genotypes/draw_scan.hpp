#pragma once

#include <cstdint>
#include <vector>

#include "core/vector_unit.hpp"
#include "genotypes/found_genotypes.hpp"
#include "genotypes/genotype_draws.hpp"

// The scan of one stretch of a locus's draws for genotypes not met before:
// each draw is four generator results, scaled to allele rows; a draw whose
// genotype is new to the scan's record is entered there and listed.

// A genotype met for the first time: its draw, counted from the locus's
// first draw (0), and its four allele rows in draw order (pack_drawn).
struct Discovery {
    std::int64_t draw;
    std::uint32_t drawn;
};

// How a locus's generator results become allele rows: through its table
// (DrawTable), and, where the table is the one of the locus's number of
// alleles counted from row 0 (DrawTableCache gives such a table below its
// row limit), also by draw_row_in_integers, which wide scans use.
struct DrawSource {
    const unsigned char* row_of;
    int alleles;
    bool rows_in_integers;
};

// Scans draws first .. end - 1, draw `first` starting from generator state
// `state`, and lists in discoveries, in draw order, those whose genotype the
// record `found` did not hold yet (which it then does). Stops early once the
// record is complete. The vector unit only decides how many draws are
// looked at together; the outcome is the same for each.
void scan_draws(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
                std::int64_t end, std::vector<Discovery>& discoveries, VectorUnit unit);

namespace draw_scan_detail {

// Draw n in full from its state: the pair test, then its last two rows and
// the record. True once the record is complete.
inline bool take_draw(FoundGenotypes& found, const unsigned char* row_of, std::uint32_t state, std::int64_t n,
                      std::vector<Discovery>& discoveries)
{
    const unsigned d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])];
    const unsigned d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])];
    if (!found.pair_open(d0, d1))
        return false;
    const unsigned d2 = row_of[lcg::output(four_steps.a[2] * state + four_steps.c[2])];
    const unsigned d3 = row_of[lcg::output(four_steps.a[3] * state + four_steps.c[3])];
    const std::uint32_t drawn = pack_drawn(d0, d1, d2, d3);
    if (!found.admit(drawn))
        return false;
    discoveries.push_back(Discovery{n, drawn});
    return found.complete();
}

// A wide scan, for sources whose rows come in integers, with the same
// contract as scan_draws.
using WideScan = void (*)(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
                          std::int64_t end, std::vector<Discovery>& discoveries);

// The wide scan of `unit` (one the processor has): AVX2's 8 lanes or
// AVX-512's 16; none (nullptr) for narrower units, which scan draw by draw.
WideScan wide_scan(VectorUnit unit);

}  // namespace draw_scan_detail
