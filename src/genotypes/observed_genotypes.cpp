#include "genotypes/observed_genotypes.hpp"

#include "core/run_tables.hpp"
#include "core/tally/genotype_tally.hpp"
#include "core/tally/tally_store.hpp"

void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq, const TallyStore* kept_tallies,
                        std::vector<ClassCounts>* class_counts)
{
    if (class_counts != nullptr)
        class_counts->assign(static_cast<std::size_t>(locus_count) + 1, ClassCounts{});
    for (int first_locus = 1; first_locus <= locus_count;) {
        const TallyGroup* group = kept_tallies != nullptr ? kept_tallies->group_at(first_locus) : nullptr;
        TallyGroup made;
        if (group == nullptr) {
            made = tally_genotypes(individual_count, locus_count, first_locus, genotypes);
            group = &made;
        }
        for (int locus = group->first_locus; locus <= group->last_locus; ++locus) {
            // The tally lists typed genotypes only, each once.
            const GenotypeTally& tally = group->of(locus);
            locus_stats[locus][col::G] = static_cast<float>(tally.keys.size());
            const ClassCounts counts = observed_classes(locus, tally, locus_stats, observed_class_freq);
            if (class_counts != nullptr)
                (*class_counts)[static_cast<std::size_t>(locus)] = counts;
        }
        first_locus = group->last_locus + 1;
    }
}
