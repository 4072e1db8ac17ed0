/*
 * Counts every locus's unordered genotypes, then runs both models' bootstrap tests and the
 * estimate of alpha on those counts, in parallel over the loci. Each task writes only the entries
 * of its own loci, in vectors sized before the threads start, so the loops take no lock on their
 * results. The pooled alpha draws on the counts of all loci and follows once the loop is done.
 */
#include "genotypes/exact_tests.hpp"

#include "core/parallel.hpp"

namespace {

constexpr std::int64_t loci_per_counting_chunk = 64;

}  // namespace

std::vector<UnorderedGenotypeCounts> count_all_unordered_genotypes(const GenotypeData& data,
                                                                   const AnalysisSettings& settings)
{
    const int locus_count = data.locus_count();
    std::vector<UnorderedGenotypeCounts> loci(static_cast<std::size_t>(locus_count) + 1);
    for_each_chunk(settings.threads, locus_count, loci_per_counting_chunk, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t k = first; k < end; ++k) {
            // Chunks are half-open ranges counted from 0, loci are counted from 1: the first
            // chunk, 0 to 64, covers loci 1 to 64.
            const int locus = static_cast<int>(k) + 1;
            loci[static_cast<std::size_t>(locus)] = count_unordered_genotypes(data, locus);
        }
    });
    return loci;
}

ExactResults exact_tests(const std::vector<UnorderedGenotypeCounts>& loci, double alpha,
                         const BootstrapSettings& bootstrap, const AnalysisSettings& settings)
{
    ExactResults results;
    results.loci.resize(loci.size());
    // Entry 0 is no locus, so 101 entries make 100 loci; an empty vector would give -1.
    const auto locus_count = static_cast<std::int64_t>(loci.size()) - 1;
    if (settings.progress != nullptr)
        settings.progress->start_phase("exact tests", locus_count);
    // One locus a chunk: the work of a locus varies a hundredfold with how
    // soon its bootstrap stops, and the threads take loci as they finish.
    for_each_chunk(settings.threads, locus_count, 1, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t k = first; k < end; ++k) {
            const int locus = static_cast<int>(k) + 1;
            const UnorderedGenotypeCounts& data = loci[static_cast<std::size_t>(locus)];
            LocusExactResults& out = results.loci[static_cast<std::size_t>(locus)];
            out.n_used = data.n_used;
            // The locus number goes in with the counts; nothing passed here tells which thread or
            // chunk the locus fell to.
            out.ce = bootstrap_test(data, SegregationModel::ce, alpha, bootstrap, locus);
            out.cd = bootstrap_test(data, SegregationModel::cd, alpha, bootstrap, locus);
            out.alpha = estimate_alpha(data);
            if (settings.progress != nullptr)
                settings.progress->advance();
        }
    });
    results.pooled_alpha = estimate_pooled_alpha(loci, settings.threads);
    return results;
}

ExactResults exact_tests(const GenotypeData& data, double alpha, const BootstrapSettings& bootstrap,
                         const AnalysisSettings& settings)
{
    return exact_tests(count_all_unordered_genotypes(data, settings), alpha, bootstrap, settings);
}
