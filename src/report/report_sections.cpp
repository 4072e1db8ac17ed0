/*
 * Writes the three sections one after another, each from its own tables of the same run, with the
 * locus names and thread count shared. The order of the calls is the order in the report.
 */
#include "report/report_sections.hpp"

#include "report/allele_section.hpp"
#include "report/fit_section.hpp"
#include "report/report_file.hpp"
#include "report/statistics_section.hpp"

void write_report_sections(ReportFile& report, const RunTables& tables, float alpha, int threads)
{
    const LocusNames& names = tables.input.names;
    write_allele_section(report, tables.allele_total, tables.allele_symbols, tables.allele_table, names, threads);
    write_statistics_section(report, tables.locus_count(), tables.locus_stats, tables.summary, alpha, names, threads);
    write_fit_section(report, tables.locus_count(), tables.fit, names, threads);
}
