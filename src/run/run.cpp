#include "run/run.hpp"

#include "alleles/allele_counts.hpp"
#include "alleles/allele_order.hpp"
#include "alleles/census.hpp"
#include "genotypes/enumeration.hpp"
#include "genotypes/observed_genotypes.hpp"
#include "input/genotype_file.hpp"
#include "report/goodness_of_fit.hpp"
#include "report/report_file.hpp"
#include "report/statistics_table.hpp"
#include "run/analysis_tables.hpp"
#include "run/console.hpp"
#include "run/dialogue.hpp"
#include "run/genotype_tally.hpp"

int run_fourfold(Console& console)
{
    float alpha = default_alpha;
    int individual_count = 0;
    int column_count = 0;

    GenotypeInput input;
    struct CloseInput {
        GenotypeInput& input;
        ~CloseInput() { close_genotype_file(input); }
    } close_input{input};

    scan_genotype_file(console, input, individual_count, column_count);
    const int locus_count = column_count / 4;

    CharMatrix genotypes = cmatrix(1, individual_count, 1, column_count);
    CharMatrix distinct_genotypes = cmatrix(1, individual_count, 1, 4);
    FloatMatrix locus_stats = fmatrix(1, locus_count, 1, col::count);
    FloatMatrix observed_class_freq = fmatrix(1, locus_count, 1, 5);
    FloatMatrix ce_class_freq = fmatrix(1, locus_count, 1, 5);
    FloatMatrix cd_class_freq = fmatrix(1, locus_count, 1, 5);
    IntVector genotype_counts = ivector(1, individual_count);

    LocusNames names;
    read_genotype_file(input, individual_count, column_count, genotypes, names);

    int allele_total = 0;
    census_alleles(individual_count, locus_count, genotypes, locus_stats, allele_total);
    CharVector allele_symbols = cvector(1, allele_total);
    FloatMatrix allele_table = fmatrix(1, allele_total, 1, 2);
    label_allele_rows(column_count, allele_table, locus_stats);

    ReportFile report;
    report_dialogue(console, alpha, input, report);

    // Section I: the heading goes out before the counting, the rows after
    // the alleles are put in symbol order.
    write_frequency_header(report);
    // The allele counts and the observed genotypes start from the same
    // tallies of each locus's genotypes; what fits is made once.
    TallyStore kept_tallies(TallyStore::budget_for(individual_count, column_count));
    count_alleles(individual_count, locus_count, allele_total, genotypes, allele_table, allele_symbols, locus_stats,
                  &kept_tallies);
    sort_alleles(locus_count, allele_symbols, allele_table, locus_stats);
    write_allele_frequencies(report, allele_total, allele_symbols, allele_table, names);

    observed_genotypes(individual_count, locus_count, genotypes, distinct_genotypes, genotype_counts, locus_stats,
                       observed_class_freq, &kept_tallies);
    kept_tallies = TallyStore(0);
    expected_genotypes(locus_count, allele_table, allele_symbols, locus_stats, ce_class_freq, cd_class_freq, alpha);

    write_statistics_table(report, locus_count, locus_stats, alpha, names);
    write_goodness_of_fit(report, locus_count, observed_class_freq, ce_class_freq, cd_class_freq, locus_stats,
                          names);

    release_cmatrix(genotypes, 1, individual_count, 1, column_count);
    release_cmatrix(distinct_genotypes, 1, individual_count, 1, 4);
    release_fmatrix(locus_stats, 1, locus_count, 1, col::count);
    release_fmatrix(allele_table, 1, allele_total, 1, 2);
    release_fmatrix(observed_class_freq, 1, locus_count, 1, 5);
    release_fmatrix(ce_class_freq, 1, locus_count, 1, 5);
    release_fmatrix(cd_class_freq, 1, locus_count, 1, 5);
    release_cvector(allele_symbols, 1, allele_total);
    release_ivector(genotype_counts, 1, individual_count);

    report.close();
    return 0;
}
