/*
 * Builds the complete report page as one string, with its style sheet and script inline. The
 * header gives the facts of the run and a table of populations, each linked to its section; the
 * sections follow in the same order, with figures, exact tests where present, and the per-locus
 * table. Names taken from the input are escaped wherever they enter the markup.
 */
#include "report/html_page.hpp"

#include <cmath>

#include "report/figure_frame.hpp"
#include "report/html_text.hpp"
#include "report/iso_date.hpp"
#include "report/locus_html_table.hpp"
#include "report/locus_strip.hpp"
#include "report/page_figures.hpp"
#include "report/page_style.hpp"
#include "report/table_cells.hpp"

namespace {

// Alleles met in typed individuals: the allele rows with a letter of their
// own (a row kept for a letter seen only in untyped individuals has none).
int alleles_seen(const RunTables& tables)
{
    int count = 0;
    // Allele rows count from 1, and each comparison adds 0 or 1: the symbols A, B and '.' give 2.
    for (int row = 1; row <= tables.allele_total; ++row)
        count += tables.allele_symbols[row] != '.';
    return count;
}

// A null pointer means that the population has no exact results, and it must be tested before
// alpha is read. Callers may pass *exact to append_estimate only after this returns true.
bool has_estimate(const ExactSummary* exact) { return exact != nullptr && std::isfinite(exact->alpha); }

void append_estimate(std::string& out, const ExactSummary& exact)
{
    append_fixed(out, exact.alpha, 4);
    out += " (95% interval ";
    append_fixed(out, exact.alpha_lower, 4);
    out += " to ";
    append_fixed(out, exact.alpha_upper, 4);
    out += ')';
}

// The header's links and the sections' ids both come from here and must use the same k. Numbering
// by position, from population-1, keeps ids unique whatever the populations are called.
std::string section_id(std::size_t k) { return "population-" + std::to_string(k + 1); }

bool only_everyone(std::span<const PageSection> sections)
{
    // The size is tested first, so an empty span is never indexed. A single population with
    // another name still gets its name in the heading.
    return sections.size() == 1 && sections[0].population == "all";
}

void append_header(std::string& out, const PageContext& context, std::span<const PageSection> sections)
{
    out += "<header><h1>fourfold: ";
    append_escaped(out, context.input_name);
    out += "</h1><table class=\"facts\"><tbody><tr><th>input</th><td>";
    append_escaped(out, context.input_name);
    out += "</td></tr><tr><th>date</th><td>";
    out += iso_8601(context.local_time, context.utc_offset_seconds);
    out += "</td></tr><tr><th>program</th><td>fourfold ";
    append_escaped(out, context.program_version);
    out += "</td></tr><tr><th>alpha</th><td>";
    // A set alpha is one value for the whole run; an empty one means that each population has its
    // own.
    if (context.alpha)
        append_cell(out, *context.alpha);
    else
        out += "estimated for each population";
    out += " (the double-reduction coefficient of the chromatid model Cd)</td></tr></tbody></table>";

    bool estimates = false;
    // One population with an estimate is enough to add the column. The others then get a
    // not-available cell, so that every row has as many cells as the heading.
    for (const PageSection& section : sections)
        estimates = estimates || has_estimate(section.exact);
    out += "<table class=\"facts counts\"><thead><tr><th>population</th><th>individuals</th><th>loci</th>"
           "<th>alleles</th>";
    if (estimates)
        out += "<th>alpha estimate</th>";
    out += "</tr></thead><tbody>";
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const PageSection& section = sections[k];
        const RunTables& tables = *section.tables;
        out += "<tr><td><a href=\"#" + section_id(k) + "\">";
        append_escaped(out, section.population);
        out += "</a></td><td>" + std::to_string(tables.input.individual_count) + "</td><td>" +
               std::to_string(tables.locus_count()) + "</td><td>" + std::to_string(alleles_seen(tables)) + "</td>";
        if (estimates) {
            out += "<td>";
            if (has_estimate(section.exact))
                append_estimate(out, *section.exact);
            else
                append_na(out);
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</tbody></table><p class=\"note\">Alleles: those met in typed individuals, summed over loci. "
           "Hover over a mark of a figure for its locus and value; click a column heading of a table to "
           "sort it.</p></header>";
}

void append_section(std::string& out, const PageSection& section, std::size_t k, bool named)
{
    const RunTables& tables = *section.tables;
    out += "<section id=\"" + section_id(k) + "\" data-population=\"";
    append_escaped(out, section.population);
    out += "\"><h2>";
    if (named) {
        out += "Population ";
        append_escaped(out, section.population);
    } else {
        out += "All individuals";
    }
    out += "</h2>";
    if (has_estimate(section.exact)) {
        out += "<p>alpha estimated from the data: ";
        append_estimate(out, *section.exact);
        out += "</p>";
    }
    out += "<h3>Genotype classes per locus</h3>";
    // The overview is added only for locus counts that detailed() turns down; the class panels
    // follow in either case.
    if (!detailed(tables.locus_count()))
        append_p_overview(out, tables);
    append_class_panels(out, tables, section.exact);
    out += "<h3>Heterozygosity, fixation index and allele frequencies</h3><div class=\"figures\">";
    append_heterozygosity_figure(out, tables);
    append_fixation_figure(out, tables);
    append_allele_figure(out, tables);
    out += "</div>";
    // This depends on exact results being there, not on a finite alpha, so the P value histogram
    // can appear without an estimate. The pointer is tested because append_exact_figures takes a
    // reference, while the panels and the table accept the pointer as it is.
    if (section.exact != nullptr) {
        out += "<h3>Exact tests and the estimate of alpha</h3><div class=\"figures\">";
        append_exact_figures(out, *section.exact);
        out += "</div>";
    }
    out += "<h3>Per-locus table</h3>";
    append_locus_html_table(out, tables, section.exact);
    out += "</section>";
}

}  // namespace

std::string html_page(const PageContext& context, std::span<const PageSection> sections)
{
    std::string out;
    // Starts with 64 KiB to save the early reallocations; the string still grows beyond that.
    out.reserve(1 << 16);
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/><title>fourfold: ";
    append_escaped(out, context.input_name);
    out += "</title><style>";
    out += page_style_sheet;
    out += "</style></head><body>";
    append_header(out, context, sections);
    const bool named = !only_everyone(sections);
    for (std::size_t k = 0; k < sections.size(); ++k)
        append_section(out, sections[k], k, named);
    // The script stands at the end of the body, so every table is already in the document when it
    // runs.
    out += "<script>";
    out += locus_table_sort_script;
    out += "</script></body></html>\n";
    return out;
}
