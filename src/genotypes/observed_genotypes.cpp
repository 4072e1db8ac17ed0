#include "genotypes/observed_genotypes.hpp"

#include "core/parallel.hpp"
#include "core/run_tables.hpp"
#include "core/tally/genotype_tally.hpp"
#include "core/tally/tally_store.hpp"

namespace {

// Kept loci observed at once on a thread.
constexpr std::int64_t loci_per_chunk = 1024;

}  // namespace

void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq, const TallyStore* kept_tallies,
                        ZeroedTable<ClassCounts>* class_counts, int threads)
{
    if (class_counts != nullptr)
        *class_counts = ZeroedTable<ClassCounts>(static_cast<std::size_t>(locus_count) + 1);
    // Every locus on its own, from its tally, which lists typed genotypes
    // only, each once.
    auto observe_loci = [&](const TallyGroup& group, int first_locus, int last_locus) {
        for (int locus = first_locus; locus <= last_locus; ++locus) {
            const GenotypeTally& tally = group.of(locus);
            locus_stats[locus][col::G] = static_cast<float>(tally.keys.size());
            const ClassCounts counts = observed_classes(locus, tally, locus_stats, observed_class_freq);
            if (class_counts != nullptr)
                (*class_counts)[static_cast<std::size_t>(locus)] = counts;
        }
    };
    auto observe = [&](const TallyGroup& group) { observe_loci(group, group.first_locus, group.last_locus); };

    // The loci whose tallies were kept, then the others tallied again.
    int first_locus = 1;
    while (first_locus <= locus_count) {
        const TallyGroup* kept = kept_tallies != nullptr ? kept_tallies->group_at(first_locus) : nullptr;
        if (kept == nullptr)
            break;
        // A kept group can hold every locus (tallied as the file was read).
        for_each_chunk(threads, kept->last_locus - kept->first_locus + 1, loci_per_chunk,
                       [&](std::int64_t first, std::int64_t end) {
                           observe_loci(*kept, kept->first_locus + static_cast<int>(first),
                                        kept->first_locus + static_cast<int>(end) - 1);
                       });
        first_locus = kept->last_locus + 1;
    }
    if (first_locus > locus_count)
        return;
    const std::vector<std::uint32_t> bounds = symbol_bounds_from_census(locus_count, locus_stats);
    const TallySource source{individual_count, locus_count, &genotypes, &bounds};
    tally_loci(source, first_locus, threads, observe, [](TallyGroup&) {});
}
