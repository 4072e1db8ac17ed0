#include "report/fit_section.hpp"

#include <string>

#include "report/report_file.hpp"

namespace {

constexpr const char* labels[] = {"", "P>0.05", "P<0.05", "P<0.025", "P<0.01", "P<0.005", "P<0.001"};
constexpr const char* starred_labels[] = {"", "P>0.05*", "P<0.05*", "P<0.025*", "P<0.01*", "P<0.005*", "P<0.001*"};
constexpr std::size_t label_width = 8;

void write_p_label(ReportFile& report, const char* label)
{
    std::string padded(label);
    if (padded.size() < label_width)
        padded.append(label_width - padded.size(), ' ');
    report.write(padded);
}

}  // namespace

void write_fit_cell(ReportFile& report, const ModelFit& model)
{
    if (!model.tested) {
        report.write(" -----\t");
        write_p_label(report, "-----");
        report.write("\t");
        return;
    }
    report.write_number(model.chi_square, conversion::f6_2);
    report.write("\t");
    write_p_label(report, model.counts_ok ? labels[model.category] : starred_labels[model.category]);
    report.write("\t");
}

void write_fit_section(ReportFile& report, int locus_count, const FitTable& fit, const LocusNames& names)
{
    report.write("\n\n\nIII. GOODNESS OF FIT");
    report.write(" (observed-expected genotype frequencies)\n\n");
    report.write("\tChromosome(Ce)\t\tChromatid(Cd)\n");
    report.write("Locus\t ChiSq\t  P\t\t ChiSq\t  P\n\n");

    for (int locus = 1; locus <= locus_count; ++locus) {
        const auto k = static_cast<std::size_t>(locus);
        report.write(names[k]);
        report.write("\t");
        write_fit_cell(report, fit.ce[k]);
        write_fit_cell(report, fit.cd[k]);
        report.write("\n");
    }

    if (!fit.all_counts_ok) {
        report.write("\n*Warning: one or more genotypic classes have expected");
        report.write(" values < 5.0");
    }
}
