/*
 * Opens three output files at construction but gathers their rows as text in memory, and writes
 * only in save. Populations appear in the order of the add calls, and save comes once, after the
 * last of them.
 */
#include "run/table_files.hpp"

TableFiles::Table::Table(const std::string& name, FileIdentity input) : file("table") { file.open(name, input); }

TableFiles::TableFiles(const std::string& prefix, FileIdentity input, const TableContext& context,
                       bool with_exact_tests)
    : context_(context), alleles_(prefix + ".alleles.tsv", input), loci_(prefix + ".loci.tsv", input),
      summary_(prefix + ".summary.tsv", input)
{
    // The headers go in first because add only appends.
    alleles_.text = allele_table_header();
    loci_.text = locus_table_header(with_exact_tests);
    summary_.text = summary_table_header();
}

void TableFiles::add(const std::string& population, const RunTables& tables, const ExactResults* exact,
                     const AlphaEstimate* pooled_alpha)
{
    append_allele_rows(alleles_.text, population, tables);
    append_locus_rows(loci_.text, population, tables, exact);
    append_summary_rows(summary_.text, population, tables, pooled_alpha);
}

void TableFiles::save()
{
    // Built here rather than in the constructor, since set_alpha may change context_ until now.
    const std::string comment = table_comment_line(context_);
    for (Table* table : {&alleles_, &loci_, &summary_}) {
        table->file.write(comment);
        table->file.write(table->text);
        table->file.finish();
    }
}
