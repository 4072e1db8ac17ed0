/*
 * Builds the tab-separated allele, locus and summary tables as text. Each has a header function
 * and one that appends a population's rows to the caller's string, so several populations can
 * follow under one header. Headers and rows list their columns separately, so a column added to
 * one must be added to the other at the same place. Undefined numbers become NA.
 */
#include "report/tables.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "core/genotype_class.hpp"
#include "core/symbols.hpp"
#include "report/iso_date.hpp"
#include "report/table_cells.hpp"

namespace {

// Entry 0 is a filler, because genotype classes are numbered from 1.
constexpr const char* class_names[] = {"", "ABCD", "AABC", "AABB", "AAAB", "AAAA"};
// Indexed by the column number, which starts at 1; the order must be that of the columns in
// locus_stats.
constexpr const char* statistic_names[] = {"", "N", "A", "Ai", "G", "Ho", "He_Ce", "F_Ce", "He_Cd", "F_Cd"};

void tab(std::string& line) { line += '\t'; }

std::string joined(std::initializer_list<std::string> cells)
{
    std::string line;
    for (const std::string& cell : cells) {
        // The tab depends on the line having text, not on the cell's position, so the first cell
        // must not be empty.
        if (!line.empty())
            tab(line);
        line += cell;
    }
    return line + "\n";
}

// The F of a locus means nothing where its He is zero; the report shows a
// placeholder there.
float fixation_or_na(float he, float f) { return he == 0.0f ? std::numeric_limits<float>::quiet_NaN() : f; }

// Adds four cells in the header's order: chisq, df, p, min_expected. An untested model gets NA for
// the first two whatever is stored; the last two are written from the stored values, and are NA
// only if those are not finite.
void append_model(std::string& line, const ModelFit& model)
{
    tab(line);
    append_cell(line, model.tested ? model.chi_square : std::numeric_limits<double>::quiet_NaN());
    tab(line);
    // Fewer than one degree of freedom is shown as NA, even for a tested model.
    if (model.tested && model.df >= 1)
        append_cell(line, model.df);
    else
        append_na(line);
    tab(line);
    append_cell(line, model.p_value);
    tab(line);
    append_cell(line, model.min_expected);
}

// A model that was not tested drew no replicate: NA rather than 0.
void append_replicates(std::string& line, const ModelTest& test)
{
    tab(line);
    if (test.replicates > 0)
        append_cell(line, test.replicates);
    else
        append_na(line);
}

// The cells follow the end of the locus header: n_used, then G2 and p for ce and for cd, both
// replicate counts, and alpha with its lower and upper bounds.
void append_exact(std::string& line, const LocusExactResults& locus)
{
    tab(line);
    append_cell(line, locus.n_used);
    // The list holds pointers, so the two results are not copied into it.
    for (const ModelTest* test : {&locus.ce, &locus.cd}) {
        tab(line);
        append_cell(line, test->g_squared);
        tab(line);
        append_cell(line, test->p);
    }
    append_replicates(line, locus.ce);
    append_replicates(line, locus.cd);
    for (const double value : {locus.alpha.estimate, locus.alpha.lower, locus.alpha.upper}) {
        tab(line);
        append_cell(line, value);
    }
}

void append_counts(std::string& line, const FloatMatrix& counts, int locus)
{
    for (int c = 1; c <= genotype_class_count; ++c) {
        tab(line);
        append_cell(line, counts[locus][c]);
    }
}

}  // namespace

std::string table_comment_line(const TableContext& context)
{
    std::string line = "# fourfold " + context.program_version + "; input=" + context.input_name + "; alpha=";
    // An alpha that is not set is written as words, since no single value holds for the whole
    // table.
    if (context.alpha)
        append_cell(line, *context.alpha);
    else
        line += "estimated-per-population";
    // These settings appear only when exact tests were asked for, so the line's number of parts
    // varies.
    if (context.exact) {
        line += context.exact->resampling == Resampling::conditional ? "; exact=conditional" : "; exact=parametric";
        line += "; replicates=" + std::to_string(context.exact->replicates);
        line += "; seed=" + std::to_string(context.exact->seed);
    }
    return line + "; date=" + iso_8601(context.local_time, context.utc_offset_seconds) + "\n";
}

std::string allele_table_header()
{
    return joined({"population", "locus", "allele", "label", "count", "frequency"});
}

// Writes one line per allele row. Rows count from 1 and are the shared index into allele_table,
// allele_symbols and allele_copies, so the three must stay in step.
void append_allele_rows(std::string& text, const std::string& population, const RunTables& tables)
{
    for (int row = 1; row <= tables.allele_total; ++row) {
        // The locus number is itself a cell of the table; it is converted here to index the names
        // and labels.
        const auto locus = static_cast<std::size_t>(tables.allele_table[row][allele::locus]);
        const char symbol = tables.allele_symbols[row];
        text += population;
        tab(text);
        text += tables.input.names[locus];
        tab(text);
        text += symbol;
        tab(text);
        // A row that only untyped individuals' letters claimed has no letter
        // of its own, so no label either.
        if (symbol == '.')
            append_na(text);
        else
            text += tables.input.labels.label(static_cast<int>(locus), letter_number(static_cast<unsigned char>(symbol)));
        tab(text);
        append_cell(text, tables.allele_copies[static_cast<std::size_t>(row)]);
        tab(text);
        append_cell(text, tables.allele_table[row][allele::frequency]);
        text += '\n';
    }
}

// Column names are put together as quantity and model, such as chisq_ce, or as kind and class,
// such as obs_ABCD. The outer loops run over model and kind, so all of ce comes before cd and all
// observed counts before the expected ones, as append_locus_rows writes them.
std::string locus_table_header(bool with_exact_tests)
{
    std::string line = "population\tlocus";
    for (int column = 1; column <= col::count; ++column)
        line += std::string("\t") + statistic_names[column];
    for (const char* model : {"ce", "cd"})
        for (const char* quantity : {"chisq", "df", "p", "min_expected"})
            line += std::string("\t") + quantity + "_" + model;
    for (const char* kind : {"obs", "exp_ce", "exp_cd"})
        for (int c = 1; c <= genotype_class_count; ++c)
            line += std::string("\t") + kind + "_" + class_names[c];
    // This switch must agree with whether append_locus_rows is given exact results; otherwise
    // header and rows differ by ten columns.
    if (with_exact_tests)
        line += "\tn_used\tG2_ce\tp_boot_ce\tG2_cd\tp_boot_cd\treplicates_ce\treplicates_cd\talpha_hat\talpha_lo\talpha_hi";
    return line + "\n";
}

// Joins one locus's values from several tables into one line. All of them, including exact->loci
// when given, are indexed by the locus number from 1. A null `exact` leaves its cells out
// altogether instead of filling them with NA.
void append_locus_rows(std::string& text, const std::string& population, const RunTables& tables,
                       const ExactResults* exact)
{
    for (int locus = 1; locus <= tables.locus_count(); ++locus) {
        const auto s = tables.locus_stats[locus];
        const auto k = static_cast<std::size_t>(locus);
        text += population;
        tab(text);
        text += tables.input.names[k];
        for (int column = 1; column <= col::count; ++column) {
            tab(text);
            // Each He column stands directly before its F column, so column - 1 finds the He that
            // decides whether F is defined. Reordering the columns would break this.
            if (column == col::FCe || column == col::FCd)
                append_cell(text, fixation_or_na(s[column - 1], s[column]));
            else
                append_cell(text, s[column]);
        }
        append_model(text, tables.fit.ce[k]);
        append_model(text, tables.fit.cd[k]);
        for (int c = 1; c <= genotype_class_count; ++c) {
            tab(text);
            append_cell(text, tables.observed_class_counts[k][static_cast<std::size_t>(c)]);
        }
        append_counts(text, tables.fit.ce_counts, locus);
        append_counts(text, tables.fit.cd_counts, locus);
        if (exact != nullptr)
            append_exact(text, exact->loci[k]);
        text += '\n';
    }
}

std::string summary_table_header() { return joined({"population", "quantity", "value"}); }

// Writes one line per quantity: the means, then the spreads, then the pooled alpha if there is
// one.
void append_summary_rows(std::string& text, const std::string& population, const RunTables& tables,
                         const AlphaEstimate* pooled_alpha)
{
    // Both name lists follow the column order but count from 0, so means[6], pooled_F_Ce, belongs
    // to column 7. Each needs a name for every column up to col::count.
    static constexpr const char* means[] = {"mean_N",     "mean_A",      "mean_Ai",    "mean_G",     "mean_Ho",
                                            "mean_He_Ce", "pooled_F_Ce", "mean_He_Cd", "pooled_F_Cd"};
    static constexpr const char* spreads[] = {"sd_N",     "sd_A",       "sd_Ai",    "sd_G",      "sd_Ho",
                                              "sd_He_Ce", "sd_FHe_Ce", "sd_He_Cd", "sd_FHe_Cd"};
    for (std::size_t j = 0; j < col::count; ++j) {
        text += population + "\t" + means[j] + "\t";
        append_cell(text, tables.summary.means[j]);
        text += '\n';
    }
    for (std::size_t j = 0; j < col::count; ++j) {
        text += population + "\t" + spreads[j] + "\t";
        const auto& spread = tables.summary.spreads[j];
        // A missing spread still gets its line, with NA, so each population has the same spread
        // rows.
        if (spread)
            append_cell(text, *spread);
        else
            append_na(text);
        text += '\n';
    }
    // Null means no pooled estimate, and its three rows are left out; an estimate or bound that is
    // present but not finite keeps its row and shows NA.
    if (pooled_alpha == nullptr)
        return;
    const std::pair<const char*, double> rows[] = {{"alpha_hat_pooled", pooled_alpha->estimate},
                                                   {"alpha_lo_pooled", pooled_alpha->lower},
                                                   {"alpha_hi_pooled", pooled_alpha->upper}};
    for (const auto& [quantity, value] : rows) {
        text += population + "\t" + quantity + "\t";
        append_cell(text, value);
        text += '\n';
    }
}
