#include "alleles/allele_order.hpp"

#include "alleles/census.hpp"
#include "report/report_file.hpp"

void shell_sort_symbols(int n, CharVector& symbols, FloatVector& values)
{
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i - gap;
                 j >= 0 && static_cast<unsigned char>(symbols[j]) > static_cast<unsigned char>(symbols[j + gap]);
                 j -= gap) {
                const char symbol = symbols[j];
                symbols[j] = symbols[j + gap];
                symbols[j + gap] = symbol;
                const float value = values[j];
                values[j] = values[j + gap];
                values[j + gap] = value;
            }
        }
    }
}

void sort_alleles(int locus_count, CharVector& allele_symbols, FloatMatrix& allele_table,
                  const FloatMatrix& locus_stats)
{
    int first_row = 1;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const int n = allele_count(locus_stats, locus);
        CharVector symbols = cvector(0, n);
        FloatVector values = fvector(0, n);
        for (int k = 0; k < n; ++k) {
            symbols[k] = allele_symbols[first_row + k];
            values[k] = allele_table[first_row + k][allele::frequency];
        }
        shell_sort_symbols(n, symbols, values);
        for (int k = 0; k < n; ++k) {
            allele_symbols[first_row + k] = symbols[k];
            allele_table[first_row + k][allele::frequency] = values[k];
        }
        release_cvector(symbols, 0, n);
        release_fvector(values, 0, n);
        first_row += n;
    }
}

void write_frequency_header(ReportFile& report)
{
    report.write("\nI. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI\n\n");
    report.write("\tLocus\tAllele\tFrequency\n\n");
}

void write_allele_frequencies(ReportFile& report, int allele_total, const CharVector& allele_symbols,
                              const FloatMatrix& allele_table, const LocusNames& names)
{
    for (int row = 1; row <= allele_total; ++row) {
        const auto locus = static_cast<std::size_t>(allele_table[row][allele::locus]);
        report.write("\t");
        report.write(names[locus]);
        report.write("\t  ");
        report.write(std::string_view(&allele_symbols[row], 1));
        report.write("\t");
        report.write_number(allele_table[row][allele::frequency], fmt::f6);
        report.write("\n");
    }
}
