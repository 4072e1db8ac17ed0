/*
 * Tallies one locus in two passes over the individuals, both skipping anyone with an unscored
 * copy. The first collects the letters present as a bit mask, from which alleles get consecutive
 * numbers; the second turns each individual's letters into those numbers, sorts them and counts
 * the genotype by rank. The counters are then read back into the lists of the result.
 */
#include "genotypes/unordered_genotype_counts.hpp"

#include <cstdint>

#include "core/symbols.hpp"

UnorderedGenotypeCounts count_unordered_genotypes(const GenotypeData& data, int locus)
{
    // Loci count from 1 and take four columns each, so locus 3 starts at column 8.
    const int first_column = 4 * (locus - 1);
    auto copies_of = [&](int individual) {
        return reinterpret_cast<const unsigned char*>(data.genotypes[individual].data()) + first_column;
    };
    auto all_scored = [](const unsigned char* copies) {
        return copies[0] != unscored_copy && copies[1] != unscored_copy && copies[2] != unscored_copy &&
               copies[3] != unscored_copy;
    };

    // First pass: who is used and which letters they carry, so that the
    // alleles can be numbered in letter order before any genotype is.
    UnorderedGenotypeCounts result;
    std::uint64_t letters_met = 0;
    for (int individual = 1; individual <= data.individual_count; ++individual) {
        const unsigned char* copies = copies_of(individual);
        if (!all_scored(copies))
            continue;
        ++result.n_used;
        letters_met |= letters_of_genotype(copies);
    }
    std::uint8_t number_of_letter[letter_count] = {};
    for (int letter = 0; letter < letter_count; ++letter)
        if ((letters_met >> letter) & 1u) {
            // The number is the list's size before the push, so it matches the letter's index: A,
            // C and T become 0, 1 and 2.
            number_of_letter[letter] = static_cast<std::uint8_t>(result.letters.size());
            result.letters.push_back(letter_of_number(letter));
        }
    const int alleles = result.allele_count();
    if (result.n_used == 0)
        return result;

    // Second pass: one counter per possible genotype (at most 341,055, for
    // 52 alleles), read back in rank order.
    std::vector<int> by_rank(unordered_genotype_count(alleles), 0);
    std::vector<long long> copies_of_allele(static_cast<std::size_t>(alleles), 0);
    for (int individual = 1; individual <= data.individual_count; ++individual) {
        const unsigned char* copies = copies_of(individual);
        // Must be the same test as in the first pass: a letter not met there would be counted as
        // allele 0.
        if (!all_scored(copies))
            continue;
        std::uint8_t number[4];
        for (int copy = 0; copy < 4; ++copy) {
            number[copy] = number_of_letter[letter_number(copies[copy])];
            ++copies_of_allele[number[copy]];
        }
        // Ranks hold for ascending copies only: 0,1,0,1 is sorted to 0,0,1,1, rank 2.
        ++by_rank[genotype_rank(sorted_genotype(number[0], number[1], number[2], number[3]))];
    }
    std::uint32_t rank = 0;
    for_each_unordered_genotype(alleles, [&](const UnorderedGenotype& g) {
        // The rank advances for empty genotypes too, which keeps it in step with the enumeration.
        if (const int count = by_rank[rank++]; count > 0) {
            result.genotypes.push_back(g);
            result.counts.push_back(count);
        }
    });
    const double copies_in_all = 4.0 * result.n_used;
    for (const long long copies : copies_of_allele)
        result.frequencies.push_back(static_cast<double>(copies) / copies_in_all);
    return result;
}
