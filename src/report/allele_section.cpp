/*
 * Writes the allele frequencies as tab-separated lines, each naming its locus again. The headings
 * go out first, then write_in_chunks formats blocks of rows, on several threads if allowed, and
 * keeps them in row order.
 */
#include "report/allele_section.hpp"

#include <string_view>

#include "report/chunked_writing.hpp"
#include "report/report_file.hpp"

namespace {

constexpr std::int64_t rows_per_chunk = 4096;

}  // namespace

void write_allele_section(ReportFile& report, int allele_total, const CharVector& allele_symbols,
                          const FloatMatrix& allele_table, const LocusNames& names, int threads)
{
    report.write("\nI. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI\n\n");
    report.write("\tLocus\tAllele\tFrequency\n\n");
    // Chunks count items from 0 but table rows start at 1: items 0 to 4095 are rows 1 to 4096,
    // hence the + 1 and the inclusive end.
    write_in_chunks(report, threads, allele_total, rows_per_chunk, [&](ReportText& text, std::int64_t first, std::int64_t end) {
        for (auto row = static_cast<int>(first) + 1; row <= end; ++row) {
            const auto locus = static_cast<std::size_t>(allele_table[row][allele::locus]);
            text.cell("\t");
            text.cell(names[locus]);
            text.cell("\t  ");
            text.cell(std::string_view(&allele_symbols[row], 1));
            text.cell("\t");
            text.number(allele_table[row][allele::frequency], conversion::f6);
            text.end_line();
        }
    });
}
