/*
 * Lays out section II: the heading, the locus rows, then the Means and StDev rows and the note.
 * Locus rows are formatted into ReportText chunks, while the other parts go directly to the
 * ReportFile, whose write converts their line feeds. Means and spreads arrive ready in the
 * summary, so only their layout is decided here.
 */
#include "report/statistics_section.hpp"

#include "core/precision.hpp"
#include "report/chunked_writing.hpp"
#include "report/report_file.hpp"

namespace {

constexpr char placeholder[] = "-----";
constexpr std::int64_t loci_per_chunk = 2048;

void write_value(ReportFile& report, double value, NumberFormat format, const char* after)
{
    report.write_number(nan_with_sign_set(value), format);
    report.write(after);
}

// Does for a chunk what write_value does for the report. As cell copies its text unchanged,
// `after` must hold no line feed.
void format_value(ReportText& text, double value, NumberFormat format, const char* after)
{
    text.number(nan_with_sign_set(value), format);
    text.cell(after);
}

// One fixation-index cell: a placeholder where He is zero (F means nothing
// there), otherwise F with a sign position.
void format_f_cell(ReportText& text, float he, float f, const char* after)
{
    // Only an He of exactly zero gets the placeholder; a not-a-number He compares unequal, so F is
    // still formatted.
    if (he == 0.0f)
        text.cell(placeholder);
    else
        text.number(nan_with_sign_set(f), conversion::f3_signed);
    text.cell(after);
}

bool is_fixation(int column) { return column == col::FCe || column == col::FCd; }

void write_heading(ReportFile& report)
{
    report.write("\n\nII. POPULATION GENETIC STATISTICS\n\n");
    report.write("\t\t\t\t\t\tChromosome(Ce)\tChromatid(Cd)\n");
    report.write("Locus\tN\t  A\t Ai\t  G\t");
    report.write("  Ho\tHe(Ce)\t F(Ce)\tHe(Cd)\t F(Cd)\n\n");
}

// Blanks after a tab in a separator stand in front of the next column's number. The last cell
// passes an empty `after`, so the row ends without a tab.
void format_locus_row(ReportText& text, const std::string& name, const FloatMatrix::Row& s)
{
    text.cell(name);
    text.cell("\t");
    format_value(text, s[col::N], conversion::f0, "\t  ");
    format_value(text, s[col::A], conversion::f0, "\t");
    format_value(text, s[col::Ai], conversion::f3, "\t  ");
    format_value(text, s[col::G], conversion::f0_left, "\t");
    format_value(text, s[col::Ho], conversion::f3, "\t");
    format_value(text, s[col::HeCe], conversion::f3, "\t");
    format_f_cell(text, s[col::HeCe], s[col::FCe], "\t");
    format_value(text, s[col::HeCd], conversion::f3, "\t");
    format_f_cell(text, s[col::HeCd], s[col::FCd], "");
    text.end_line();
}

// Nothing follows the last value of the Means row, not even a tab.
void write_means_row(ReportFile& report, const LocusSummary& summary)
{
    report.write("\nMeans:\t");
    for (int column = 1; column <= col::count; ++column) {
        // Columns count from 1 and the array from 0, so column 1 reads means[0].
        const double mean = summary.means[static_cast<std::size_t>(column - 1)];
        write_value(report, mean, is_fixation(column) ? conversion::f3_signed : conversion::f3,
                    column < col::count ? "\t" : "");
    }
}

// Every cell of the StDev row is followed by a tab, except with one locus,
// where the row is nine placeholders and the last has none.
void write_stdev_row(ReportFile& report, int locus_count, const LocusSummary& summary)
{
    // The leading line feed ends the Means row, which writes none itself.
    report.write("\nStDev:\t");
    for (int column = 1; column <= col::count; ++column) {
        const char* after = locus_count == 1 && column == col::count ? "" : "\t";
        const auto& spread = summary.spreads[static_cast<std::size_t>(column - 1)];
        // A missing spread shows the placeholder, whereas a spread that is present but not a
        // number is formatted like any other value.
        if (!spread) {
            report.write(placeholder);
            report.write(after);
        } else {
            write_value(report, *spread, is_fixation(column) ? conversion::f3_signed : conversion::f3, after);
        }
    }
}

}  // namespace

void write_statistics_section(ReportFile& report, int locus_count, const FloatMatrix& locus_stats,
                              const LocusSummary& summary, float alpha, const LocusNames& names, int threads)
{
    write_heading(report);
    write_in_chunks(report, threads, locus_count, loci_per_chunk, [&](ReportText& text, std::int64_t first, std::int64_t end) {
        // A chunk's bounds count from 0 with `end` excluded, while loci count from 1: bounds 0 and
        // 2048 give loci 1 to 2048, and a chunk starting at 2048 begins with locus 2049.
        for (auto locus = static_cast<int>(first) + 1; locus <= end; ++locus)
            format_locus_row(text, names[static_cast<std::size_t>(locus)], locus_stats[locus]);
    });
    write_means_row(report, summary);
    write_stdev_row(report, locus_count, summary);
    report.write("\n\n*Note: for chromatid segregation, alpha = ");
    report.write_number(alpha, conversion::f3);
}
