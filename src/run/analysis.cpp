#include "run/analysis.hpp"

#include <system_error>
#include <thread>

#include "alleles/allele_counts.hpp"
#include "alleles/allele_order.hpp"
#include "alleles/census.hpp"
#include "core/tally/tally_store.hpp"
#include "genotypes/enumeration.hpp"
#include "genotypes/goodness_of_fit.hpp"
#include "genotypes/locus_summary.hpp"
#include "genotypes/observed_genotypes.hpp"

void take_allele_census(RunTables& tables, int threads)
{
    const GenotypeData& input = tables.input;
    const int locus_count = input.locus_count();
    tables.locus_stats = fmatrix(1, locus_count, 1, col::count);
    tables.allele_total =
        input.tallies ? census_from_letters(locus_count, input.tallies->letters_met, tables.locus_stats, threads)
                      : census_alleles(input.individual_count, locus_count, input.genotypes, tables.locus_stats,
                                       threads);
    tables.allele_symbols = cvector(1, tables.allele_total);
    tables.allele_table = fmatrix(1, tables.allele_total, 1, allele::column_count);
    label_allele_rows(locus_count, tables.allele_table, tables.locus_stats, threads);
}

void analyse(RunTables& tables, float alpha, const AnalysisSettings& settings)
{
    const GenotypeData& input = tables.input;
    const int locus_count = input.locus_count();
    tables.observed_class_freq = fmatrix(1, locus_count, 1, genotype_class_count);
    tables.ce_class_freq = fmatrix(1, locus_count, 1, genotype_class_count);
    tables.cd_class_freq = fmatrix(1, locus_count, 1, genotype_class_count);

    ProgressMeter unseen;
    ProgressMeter& progress = settings.progress != nullptr ? *settings.progress : unseen;

    // The allele counts and the observed genotypes start from the same
    // tallies of each locus's genotypes; what fits is made once, or all of
    // them were made as the file was read.
    // With threads to spare, the kept tallies (two small lists a locus, a
    // panel has hundreds of thousands) are given back on a thread of their
    // own while the enumeration goes on, and it is joined as the analysis
    // ends. Where it cannot be started they go at once.
    std::jthread releasing;
    progress.start_phase("allele counts and observed genotypes", 0);
    {
        TallyStore kept_tallies =
            tables.input.tallies
                ? TallyStore::of_every_locus(std::move(tables.input.tallies->group))
                : TallyStore(TallyStore::budget_for(input.individual_count, input.column_count));
        tables.input.tallies.reset();
        count_alleles(input.individual_count, locus_count, tables.allele_total, input.genotypes, tables.allele_table,
                      tables.allele_symbols, tables.locus_stats, &kept_tallies, &tables.allele_copies,
                      settings.threads);
        sort_alleles(locus_count, tables.allele_symbols, tables.allele_table, tables.locus_stats,
                     &tables.allele_copies, settings.threads);
        observed_genotypes(input.individual_count, locus_count, input.genotypes, tables.locus_stats,
                           tables.observed_class_freq, &kept_tallies, &tables.observed_class_counts,
                           settings.threads);
        // (On one thread they go as this block ends.)
        if (settings.threads > 1) {
            try {
                releasing = std::jthread([kept = std::move(kept_tallies)]() mutable { kept.release(); });
            } catch (const std::system_error&) {
                // The tallies went with the thread's work, freed here.
            }
        }
    }
    progress.start_phase("expected genotypes, loci", locus_count);
    expected_genotypes(locus_count, tables.allele_table, tables.locus_stats, tables.ce_class_freq,
                       tables.cd_class_freq, alpha, settings);

    tables.fit = fit_genotype_classes(locus_count, tables.observed_class_freq, tables.ce_class_freq,
                                      tables.cd_class_freq, tables.locus_stats, settings.threads);
    tables.summary = summarise_loci(locus_count, tables.locus_stats, settings.threads);
}
