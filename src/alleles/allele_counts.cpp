#include "alleles/allele_counts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "alleles/locus_blocks.hpp"
#include "core/genotype_class.hpp"
#include "core/parallel.hpp"
#include "core/precision.hpp"
#include "core/run_tables.hpp"
#include "core/symbols.hpp"
#include "core/tally/genotype_tally.hpp"
#include "core/tally/tally_store.hpp"

namespace {

// Loci counted at once on a thread, from tallies made as the file was read.
constexpr std::int64_t loci_per_chunk = 1024;

// A count of copies after `copies` more of them, each added as 1 in single
// precision the way counting copy by copy does: exact while the count stays
// within 2^24, where adding 1 to a float stops changing it.
float add_copies(float count, std::int64_t copies)
{
    constexpr std::int64_t float_whole_limit = std::int64_t{1} << 24;
    if (count >= 0.0f && count <= static_cast<float>(float_whole_limit) && count == std::trunc(count))
        return static_cast<float>(std::min(static_cast<std::int64_t>(count) + copies, float_whole_limit));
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


// Replaces every count of every block by its share of the block's total.
void allele_frequencies(int locus_count, const FloatMatrix& locus_stats, FloatMatrix& allele_table, int threads)
{
    for_each_locus_block(threads, locus_count, locus_stats, [&](int, int first_row, int alleles) {
        std::int64_t sum = 0;
        for (int row = first_row; row < first_row + alleles; ++row)
            sum += static_cast<std::int64_t>(allele_table[row][allele::frequency]);
        // A block whose counts are all 0 (only untyped individuals carry its
        // letters) gets 0/0, stored as not-a-number.
        for (int row = first_row; row < first_row + alleles; ++row)
            allele_table[row][allele::frequency] =
                to_single(static_cast<double>(allele_table[row][allele::frequency]) / static_cast<double>(sum));
    });
}

}  // namespace

void count_alleles(int individual_count, int locus_count, int allele_total, const CharMatrix& genotypes,
                   FloatMatrix& allele_table, CharVector& allele_symbols, FloatMatrix& locus_stats,
                   TallyStore* kept_tallies, ZeroedTable<std::int64_t>* copies, int threads)
{
    if (copies != nullptr)
        *copies = ZeroedTable<std::int64_t>(static_cast<std::size_t>(allele_total) + 1);

    // Each locus's block of rows starts after the blocks of the loci
    // before it, so every locus can be counted on its own.
    std::vector<int> first_rows(static_cast<std::size_t>(locus_count) + 2, 1);
    for (int locus = 1; locus <= locus_count; ++locus)
        first_rows[static_cast<std::size_t>(locus) + 1] =
            first_rows[static_cast<std::size_t>(locus)] + allele_count(locus_stats, locus);

    // Everything counted here follows from the tally of each locus's typed
    // genotypes, with the individuals carrying each: N is their total, the
    // copies of a letter are counted genotype by genotype, and the letters,
    // met genotype by genotype in order of first appearance and copy by copy
    // within each, come in the order they first appear among the
    // individuals (the first individual carrying a letter is the first to
    // carry its genotype).
    auto count_locus = [&](int locus, const GenotypeTally& tally) {
        const int first_row = first_rows[static_cast<std::size_t>(locus)];
        const int end_row = first_rows[static_cast<std::size_t>(locus) + 1];
        // A row no letter claims keeps the symbol '.'.
        for (int row = first_row; row < end_row; ++row)
            allele_symbols[row] = unscored_copy;
        // The row each letter has claimed in the block (as its place in the
        // block from 1, 0 while unclaimed), and the copies of each row: rows
        // are claimed from the front of the block, so the block lists the
        // alleles in the order they are first met. (A locus has at most 52
        // letters; kept this small, the tables cost little to clear for
        // each of a panel's many loci.)
        unsigned char place_of[256] = {};
        std::int64_t copies_of[letter_count + 1] = {};
        const int rows = std::min(end_row - first_row, letter_count);
        int claimed = 0;
        std::int64_t typed = 0;
        std::int64_t distinct_sum = 0;
        for (std::size_t k = 0; k < tally.keys.size(); ++k) {
            char symbols[4];
            genotype_symbols(tally.keys[k], symbols);
            const std::int64_t carriers = tally.counts[k];
            typed += carriers;
            distinct_sum += carriers * distinct_alleles(genotype_class(symbols[0], symbols[1], symbols[2], symbols[3]));
            for (const char copy : symbols) {
                const auto symbol = static_cast<unsigned char>(copy);
                if (symbol == unscored_copy)
                    continue;
                // The census counted every letter of the locus, so a free row
                // is always left for a new one.
                if (place_of[symbol] == 0 && claimed < rows) {
                    place_of[symbol] = static_cast<unsigned char>(++claimed);
                    allele_symbols[first_row + claimed - 1] = static_cast<char>(symbol);
                }
                copies_of[place_of[symbol]] += carriers;  // place 0 gathers a letter with no row
            }
        }
        for (int place = 1; place <= claimed; ++place) {
            const int row = first_row + place - 1;
            allele_table[row][allele::frequency] = add_copies(allele_table[row][allele::frequency], copies_of[place]);
            if (copies != nullptr)
                (*copies)[static_cast<std::size_t>(row)] = copies_of[place];
        }
        const float n = static_cast<float>(typed);
        locus_stats[locus][col::N] = n;
        locus_stats[locus][col::Ai] = to_single(static_cast<double>(distinct_sum) / static_cast<double>(n));
    };

    if (const TallyGroup* read = kept_tallies != nullptr ? kept_tallies->every_locus(locus_count) : nullptr) {
        // Tallied as the file was read.
        for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
            for (auto locus = static_cast<int>(first) + 1; locus <= static_cast<int>(end); ++locus)
                count_locus(locus, read->of(locus));
        });
        allele_frequencies(locus_count, locus_stats, allele_table, threads);
        return;
    }
    const std::vector<std::uint32_t> bounds = symbol_bounds_from_census(locus_count, locus_stats);
    const TallySource source{individual_count, locus_count, &genotypes, &bounds};
    tally_loci(
        source, 1, threads,
        [&](const TallyGroup& group) {
            for (int locus = group.first_locus; locus <= group.last_locus; ++locus)
                count_locus(locus, group.of(locus));
        },
        [&](TallyGroup& group) {
            if (kept_tallies != nullptr)
                kept_tallies->offer(group);
        });

    allele_frequencies(locus_count, locus_stats, allele_table, threads);
}

