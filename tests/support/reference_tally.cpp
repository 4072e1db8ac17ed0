/*
 * Walks the matrix once per call: one function gathers equal genotypes under their key, the other
 * sets a bit for each letter it meets, and neither keeps anything between calls.
 */
#include "support/reference_tally.hpp"

#include <map>

GenotypeTally reference_tally(const CharMatrix& genotypes, int individual_count, int locus)
{
    GenotypeTally tally;
    std::map<std::uint32_t, std::size_t> row_of;
    for (int i = 1; i <= individual_count; ++i) {
        // Columns count from 1, four to a locus: locus 2 starts at 4 * 2 - 3 = 5.
        const char* copies = &genotypes[i][4 * locus - 3];
        if (copies[0] == '.')
            continue;
        const std::uint32_t key = genotype_key(copies);
        // A key seen before keeps its first row, so keys and counts stay in step.
        const auto [at, is_new] = row_of.emplace(key, tally.keys.size());
        if (is_new) {
            tally.keys.push_back(key);
            tally.counts.push_back(0);
        }
        ++tally.counts[at->second];
    }
    return tally;
}

std::uint64_t reference_letters(const CharMatrix& genotypes, int individual_count, int locus)
{
    std::uint64_t letters = 0;
    for (int i = 1; i <= individual_count; ++i)
        for (int column = 4 * locus - 3; column <= 4 * locus; ++column) {
            const char c = genotypes[i][column];
            if (c >= 'A' && c <= 'Z')
                letters |= std::uint64_t{1} << (c - 'A');
            else if (c >= 'a' && c <= 'z')
                letters |= std::uint64_t{1} << (c - 'a' + 26);
        }
    return letters;
}
