#include "run/table_files.hpp"

#include "report/output_file.hpp"

namespace {

// Each table replaces an earlier one of its name whole or not at all.
void save_text(const std::string& name, const std::string& text)
{
    OutputFile file("table");
    file.open(name, FileIdentity{});
    file.write(text);
    file.finish();
}

}  // namespace

TableFiles::TableFiles(std::string prefix, TableContext context, bool with_exact_tests)
    : prefix_(std::move(prefix))
{
    const std::string comment = table_comment_line(context);
    alleles_ = comment + allele_table_header();
    loci_ = comment + locus_table_header(with_exact_tests);
    summary_ = comment + summary_table_header();
}

void TableFiles::add(const std::string& population, const RunTables& tables, const ExactResults* exact,
                     const AlphaEstimate* pooled_alpha)
{
    append_allele_rows(alleles_, population, tables);
    append_locus_rows(loci_, population, tables, exact);
    append_summary_rows(summary_, population, tables, pooled_alpha);
}

void TableFiles::save() const
{
    save_text(prefix_ + ".alleles.tsv", alleles_);
    save_text(prefix_ + ".loci.tsv", loci_);
    save_text(prefix_ + ".summary.tsv", summary_);
}
