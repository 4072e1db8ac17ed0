/*
 * Turns per-locus allele counts into first rows, so that chunks of loci can run in parallel
 * without waiting for the sums of the chunks before them.
 */
#include "alleles/locus_blocks.hpp"

#include <cstdint>
#include <vector>

#include "core/parallel.hpp"
#include "core/run_tables.hpp"

namespace {

constexpr int loci_per_chunk = 1024;

}  // namespace

void for_each_locus_block(int threads, int locus_count, const FloatMatrix& locus_stats,
                          const std::function<void(int locus, int first_row, int alleles)>& do_locus)
{
    // Where each run of loci starts, found first on this thread (a sum a
    // locus); the runs then go over the threads.
    const auto chunks = static_cast<std::size_t>((locus_count + loci_per_chunk - 1) / loci_per_chunk);
    std::vector<int> first_rows(chunks);
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        // Loci count from 1 and runs from 0: locus 1025 gives (1025 - 1) / 1024 = 1, so it opens
        // the second run.
        if ((locus - 1) % loci_per_chunk == 0)
            first_rows[static_cast<std::size_t>((locus - 1) / loci_per_chunk)] = first_row;
        first_row += allele_count(locus_stats, locus);
    }
    for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        // Holds only while the chunks start at multiples of loci_per_chunk, the size both passes
        // share.
        int row = first_rows[static_cast<std::size_t>(first / loci_per_chunk)];
        for (auto locus = static_cast<int>(first) + 1; locus <= static_cast<int>(end); ++locus) {
            const int alleles = allele_count(locus_stats, locus);
            do_locus(locus, row, alleles);
            row += alleles;
        }
    });
}
