#include "alleles/allele_counts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "alleles/census.hpp"
#include "run/analysis_tables.hpp"
#include "run/genotype_class.hpp"
#include "run/precision.hpp"

int distinct_in_genotype(int locus, int individual, const CharMatrix& genotypes)
{
    const auto row = genotypes[individual];
    const int first = 4 * locus - 3;
    return distinct_alleles(genotype_class(row[first], row[first + 1], row[first + 2], row[first + 3]));
}

namespace {

// A count of copies after `copies` more of them, each added as 1 in single
// precision the way counting copy by copy does: exact while the count stays
// within 2^24, where adding 1 to a float stops changing it.
float add_copies(float count, std::int64_t copies)
{
    constexpr float float_whole_limit = 16777216.0f;  // 2^24
    if (count >= 0.0f && count <= float_whole_limit && count == std::trunc(count))
        return static_cast<float>(std::min(static_cast<std::int64_t>(count) + copies, std::int64_t{16777216}));
    // Any other starting value (never one the run gives) one copy at a time,
    // until a step no longer changes it.
    for (; copies > 0; --copies) {
        const float next = count + 1.0f;
        if (next == count || std::isnan(next))
            break;
        count = next;
    }
    return count;
}

}  // namespace

void count_alleles(int individual_count, int locus_count, int allele_total, const CharMatrix& genotypes,
                   FloatMatrix& allele_table, CharVector& allele_symbols, FloatMatrix& locus_stats)
{
    for (int row = 1; row <= allele_total; ++row)
        allele_symbols[row] = '.';

    // What each locus has counted so far. The individuals are taken in file
    // order and each row whole, every locus in turn (the matrix is read once
    // from front to back), which meets the copies of every single locus in
    // the same order as going through that locus alone.
    struct LocusCount {
        // Copies of each symbol, one counter per copy position so that the
        // four copies of a genotype do not wait on each other; a position
        // counts at most one copy per individual, so 32 bits suffice.
        std::uint32_t copies[4][256];
        // The row each letter has claimed in the block, 0 while unclaimed:
        // rows are claimed from the front of the block, so the block lists
        // the alleles in the order they are first met.
        int row_of[256];
        int next_free;
        int end_row;
        int typed;
        int distinct_sum;
    };
    std::vector<LocusCount> loci(static_cast<std::size_t>(locus_count) + 1);
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        LocusCount& count = loci[static_cast<std::size_t>(locus)];
        std::memset(count.copies, 0, sizeof count.copies);
        std::fill(std::begin(count.row_of), std::end(count.row_of), 0);
        count.next_free = first_row;
        count.end_row = first_row + allele_count(locus_stats, locus);
        count.typed = 0;
        count.distinct_sum = 0;
        first_row = count.end_row;
    }

    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(genotypes[individual].data());
        for (int locus = 1; locus <= locus_count; ++locus, copies += 4) {
            if (copies[0] == '.')
                continue;  // not typed
            LocusCount& count = loci[static_cast<std::size_t>(locus)];
            ++count.typed;
            count.distinct_sum += distinct_alleles(genotype_class(copies[0], copies[1], copies[2], copies[3]));
            for (int copy = 0; copy < 4; ++copy) {
                const unsigned char symbol = copies[copy];
                ++count.copies[copy][symbol];
                if (count.row_of[symbol] == 0 && symbol != '.' && count.next_free < count.end_row) {
                    // The census counted every letter of the locus, so a free
                    // row is always left for a new one.
                    count.row_of[symbol] = count.next_free++;
                    allele_symbols[count.row_of[symbol]] = static_cast<char>(symbol);
                }
            }
        }
    }

    for (int locus = 1; locus <= locus_count; ++locus) {
        const LocusCount& count = loci[static_cast<std::size_t>(locus)];
        for (int symbol = 0; symbol < 256; ++symbol) {
            const int row = count.row_of[symbol];
            if (row == 0)
                continue;
            std::int64_t copies = 0;
            for (int copy = 0; copy < 4; ++copy)
                copies += count.copies[copy][symbol];
            allele_table[row][allele::frequency] = add_copies(allele_table[row][allele::frequency], copies);
        }
        const float n = static_cast<float>(count.typed);
        locus_stats[locus][col::N] = n;
        locus_stats[locus][col::Ai] = to_single(static_cast<double>(count.distinct_sum) / static_cast<double>(n));
    }

    allele_frequencies(locus_count, locus_stats, allele_table);
}

void allele_frequencies(int locus_count, const FloatMatrix& locus_stats, FloatMatrix& allele_table)
{
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int alleles = allele_count(locus_stats, locus);
        std::int64_t sum = 0;
        for (int row = first_row; row < first_row + alleles; ++row)
            sum += static_cast<std::int64_t>(allele_table[row][allele::frequency]);
        // A block whose counts are all 0 (only untyped individuals carry its
        // letters) gets 0/0, stored as not-a-number.
        for (int row = first_row; row < first_row + alleles; ++row)
            allele_table[row][allele::frequency] =
                to_single(static_cast<double>(allele_table[row][allele::frequency]) / static_cast<double>(sum));
        first_row += alleles;
    }
}
