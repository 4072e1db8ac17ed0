#include "report/allele_section.hpp"

#include <string_view>

#include "report/report_file.hpp"

void write_allele_section(ReportFile& report, int allele_total, const CharVector& allele_symbols,
                          const FloatMatrix& allele_table, const LocusNames& names)
{
    report.write("\nI. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI\n\n");
    report.write("\tLocus\tAllele\tFrequency\n\n");
    for (int row = 1; row <= allele_total; ++row) {
        const auto locus = static_cast<std::size_t>(allele_table[row][allele::locus]);
        report.write("\t");
        report.write(names[locus]);
        report.write("\t  ");
        report.write(std::string_view(&allele_symbols[row], 1));
        report.write("\t");
        report.write_number(allele_table[row][allele::frequency], conversion::f6);
        report.write("\n");
    }
}
