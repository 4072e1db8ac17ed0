#include "genotypes/observed_genotypes.hpp"

#include <cstdint>
#include <vector>

#include "run/analysis_tables.hpp"
#include "run/genotype_tally.hpp"

void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes,
                        CharMatrix& distinct_genotypes, IntVector& genotype_counts, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq, const TallyStore* kept_tallies)
{
    // Between loci only the rows the last list used are cleared again, so
    // that every row past a locus's list reads "...." with count 0.
    for (int row = 1; row <= individual_count; ++row) {
        for (int copy = 1; copy <= 4; ++copy)
            distinct_genotypes[row][copy] = '.';
        genotype_counts[row] = 0;
    }
    int rows_in_use = 0;

    std::vector<GenotypeTally> tallies;
    for (int first_locus = 1; first_locus <= locus_count;) {
        int last_locus = first_locus;
        const std::vector<GenotypeTally>* group =
            kept_tallies != nullptr ? kept_tallies->group_at(first_locus, last_locus) : nullptr;
        if (group == nullptr) {
            last_locus = tally_genotypes(individual_count, locus_count, first_locus, genotypes, tallies);
            group = &tallies;
        }
        for (int locus = first_locus; locus <= last_locus; ++locus) {
            const GenotypeTally& tally = (*group)[static_cast<std::size_t>(locus - first_locus)];
            for (int row = 1; row <= rows_in_use; ++row) {
                for (int copy = 1; copy <= 4; ++copy)
                    distinct_genotypes[row][copy] = '.';
                genotype_counts[row] = 0;
            }
            // Rows fill from the front in order of first appearance.
            const int listed = static_cast<int>(tally.keys.size());
            for (int row = 1; row <= listed; ++row) {
                genotype_symbols(tally.keys[static_cast<std::size_t>(row - 1)], &distinct_genotypes[row][1]);
                genotype_counts[row] = tally.counts[static_cast<std::size_t>(row - 1)];
            }
            rows_in_use = listed;

            int g = 0;
            for (int row = 1; row <= listed; ++row)
                if (is_allele_letter(static_cast<unsigned char>(distinct_genotypes[row][1])))
                    ++g;
            locus_stats[locus][col::G] = static_cast<float>(g);

            // The rows past the list hold no genotype and count for nothing.
            observed_classes(locus, listed, distinct_genotypes, genotype_counts, locus_stats, observed_class_freq);
        }
        first_locus = last_locus + 1;
    }
}
