/*
 * Hands the stretch to a wide scan where the source and unit allow one, and otherwise tests draws
 * singly, passing those with an open pair to take_draw.
 */
#include "genotypes/draw_scan.hpp"

using namespace draw_scan_detail;

void scan_draws(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
                std::int64_t end, std::vector<Discovery>& discoveries, VectorUnit unit)
{
    if (found.complete())
        return;
    if (source.rows_in_integers)
        if (const WideScan wide = wide_scan(unit))
            return wide(found, source, state, first, end, discoveries);

    // One draw at a time; most stop at the pair test.
    const unsigned char* const row_of = source.row_of;
    const std::uint16_t* const pair_counts = found.pair_counts();
    for (std::int64_t n = first; n < end; ++n) {
        const unsigned d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])];
        const unsigned d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])];
        if (pair_counts[(d0 << FoundGenotypes::pair_shift) | d1] != 0 &&
            take_draw(found, row_of, state, n, discoveries))
            return;
        // The fourth result's state is where the next draw starts, so this step is taken for
        // rejected draws too, keeping state and n together.
        state = four_steps.a[3] * state + four_steps.c[3];
    }
}
