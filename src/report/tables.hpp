#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/run_tables.hpp"
#include "genotypes/exact_tests.hpp"

// The tidy tables written beside the report, for R, Python and
// spreadsheets: one header row, tab-separated cells without padding, LF line
// ends with a final one, NA for undefined values, numbers in their shortest
// exact form. Each begins with one comment line:
//   # fourfold VERSION; input=NAME; alpha=X; date=YYYY-MM-DDTHH:MM:SS+HH:MM
// (alpha=estimated-per-population where each population has its own), with
// "; exact=R; replicates=B; seed=S" before the date where the exact tests
// ran, so that their P values can be made again.
// Rows are appended to a text held by the caller; a run with populations
// appends the rows of each population in turn under one header.

struct TableContext {
    std::string program_version;
    std::string input_name;
    // The alpha of the analysis; none where each population was analysed at
    // its own estimate (the comment then says so).
    std::optional<float> alpha;
    std::tm local_time{};
    long utc_offset_seconds = 0;
    // The exact tests' settings, where they ran.
    std::optional<BootstrapSettings> exact;
};

std::string table_comment_line(const TableContext& context);

// PREFIX.alleles.tsv: population, locus, allele, label, count, frequency.
std::string allele_table_header();
void append_allele_rows(std::string& text, const std::string& population, const RunTables& tables);

// PREFIX.loci.tsv: population, locus, the nine statistics, then per model
// chisq, df, p, min_expected, and the observed and expected class counts;
// with the exact tests, n_used, G2_ce, p_boot_ce, G2_cd, p_boot_cd,
// replicates_ce, replicates_cd, alpha_hat, alpha_lo, alpha_hi.
std::string locus_table_header(bool with_exact_tests);
void append_locus_rows(std::string& text, const std::string& population, const RunTables& tables,
                       const ExactResults* exact = nullptr);

// PREFIX.summary.tsv, long form: population, quantity, value; the Means and
// StDev rows of the report, and the pooled estimate of alpha where one was
// made (alpha_hat_pooled, alpha_lo_pooled, alpha_hi_pooled).
std::string summary_table_header();
void append_summary_rows(std::string& text, const std::string& population, const RunTables& tables,
                         const AlphaEstimate* pooled_alpha = nullptr);
