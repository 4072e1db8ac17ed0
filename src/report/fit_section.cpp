/*
 * Writes section III as text: the headings, one line per locus with a cell for each model, and a
 * closing warning if needed. The lines are formatted in chunks, possibly on several threads, so
 * the chunk function only reads the shared tables and writes to the text it is handed. Single
 * cells pass through the same formatter.
 */
#include "report/fit_section.hpp"

#include <cstring>

#include "report/chunked_writing.hpp"
#include "report/report_file.hpp"

namespace {

// Indexed by category 1 to 6, hence the empty entry 0; both arrays must keep the same order.
constexpr const char* labels[] = {"", "P>0.05", "P<0.05", "P<0.025", "P<0.01", "P<0.005", "P<0.001"};
constexpr const char* starred_labels[] = {"", "P>0.05*", "P<0.05*", "P<0.025*", "P<0.01*", "P<0.005*", "P<0.001*"};
constexpr std::size_t label_width = 8;
constexpr std::int64_t loci_per_chunk = 2048;

void format_p_label(ReportText& text, const char* label)
{
    const std::size_t length = std::strlen(label);
    text.cell(label);
    // "P<0.05" gets two spaces and "P<0.025*" none. The literal holds eight spaces, so a larger
    // label_width needs a longer one.
    if (length < label_width)
        text.cell(std::string_view("        ", label_width - length));
}

void format_fit_cell(ReportText& text, const ModelFit& model)
{
    if (!model.tested) {
        text.cell(" -----\t");
        format_p_label(text, "-----");
        text.cell("\t");
        return;
    }
    text.number(model.chi_square, conversion::f6_2);
    text.cell("\t");
    format_p_label(text, model.counts_ok ? labels[model.category] : starred_labels[model.category]);
    text.cell("\t");
}

}  // namespace

void write_fit_cell(ReportFile& report, const ModelFit& model)
{
    ReportText text;
    format_fit_cell(text, model);
    report.write_prepared(text.bytes());
}

void write_fit_section(ReportFile& report, int locus_count, const FitTable& fit, const LocusNames& names, int threads)
{
    report.write("\n\n\nIII. GOODNESS OF FIT");
    report.write(" (observed-expected genotype frequencies)\n\n");
    report.write("\tChromosome(Ce)\t\tChromatid(Cd)\n");
    report.write("Locus\t ChiSq\t  P\t\t ChiSq\t  P\n\n");

    write_in_chunks(report, threads, locus_count, loci_per_chunk, [&](ReportText& text, std::int64_t first, std::int64_t end) {
        // Chunks count from 0 and exclude their end, loci count from 1: first 0 and end 2048 cover
        // loci 1 to 2048.
        for (std::int64_t locus = first + 1; locus <= end; ++locus) {
            const auto k = static_cast<std::size_t>(locus);
            text.cell(names[k]);
            text.cell("\t");
            format_fit_cell(text, fit.ce[k]);
            format_fit_cell(text, fit.cd[k]);
            text.end_line();
        }
    });

    if (!fit.all_counts_ok) {
        report.write("\n*Warning: one or more genotypic classes have expected");
        report.write(" values < 5.0");
    }
}
