#include "report/statistics_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "report/report_file.hpp"
#include "run/precision.hpp"

namespace {

void write_value(ReportFile& report, double value, NumberFormat format, const char* after)
{
    report.write_number(nan_with_sign_set(value), format);
    report.write(after);
}

// One fixation-index cell: a placeholder where He is zero (F means nothing
// there), otherwise F with a sign position.
void write_f_cell(ReportFile& report, float he, float f, const char* after, int& zero_he)
{
    if (he == 0.0f) {
        report.write("-----");
        ++zero_he;
    } else {
        report.write_number(nan_with_sign_set(f), fmt::f3_signed);
    }
    report.write(after);
}

// Running sum of a column, rounded to single precision after each addition.
void add_to(float& sum, float value) { sum = to_single(static_cast<double>(sum) + value); }

}  // namespace

void write_statistics_header(ReportFile& report)
{
    report.write("\n\nII. POPULATION GENETIC STATISTICS\n\n");
    report.write("\t\t\t\t\t\tChromosome(Ce)\tChromatid(Cd)\n");
    report.write("Locus\tN\t  A\t Ai\t  G\t");
    report.write("  Ho\tHe(Ce)\t F(Ce)\tHe(Cd)\t F(Cd)\n\n");
}

void write_statistics_table(ReportFile& report, int locus_count, const FloatMatrix& locus_stats, float alpha,
                            const LocusNames& names)
{
    write_statistics_header(report);

    float sum_n = 0, sum_a = 0, sum_ai = 0, sum_g = 0, sum_ho = 0, sum_he_ce = 0, sum_he_cd = 0;
    int zero_he_ce = 0;
    int zero_he_cd = 0;
    for (int locus = 1; locus <= locus_count; ++locus) {
        const auto s = locus_stats[locus];
        report.write(names[static_cast<std::size_t>(locus)]);
        report.write("\t");
        write_value(report, s[col::N], fmt::f0, "\t  ");
        write_value(report, s[col::A], fmt::f0, "\t");
        write_value(report, s[col::Ai], fmt::f3, "\t  ");
        write_value(report, s[col::G], fmt::f0_left, "\t");
        write_value(report, s[col::Ho], fmt::f3, "\t");
        write_value(report, s[col::HeCe], fmt::f3, "\t");
        write_f_cell(report, s[col::HeCe], s[col::FCe], "\t", zero_he_ce);
        write_value(report, s[col::HeCd], fmt::f3, "\t");
        write_f_cell(report, s[col::HeCd], s[col::FCd], "\n", zero_he_cd);

        add_to(sum_n, s[col::N]);
        add_to(sum_a, s[col::A]);
        add_to(sum_ai, s[col::Ai]);
        add_to(sum_g, s[col::G]);
        add_to(sum_ho, s[col::Ho]);
        add_to(sum_he_ce, s[col::HeCe]);
        add_to(sum_he_cd, s[col::HeCd]);
    }

    // The means multiply by the single-precision reciprocal of the number of
    // loci (so a sum of 60 over three loci shows 20.000 from slightly above
    // 20); the F cells are ratio estimates pooled over loci.
    report.write("\nMeans:\t");
    const double r = to_single(1.0 / static_cast<double>(static_cast<float>(locus_count)));
    for (float sum : {sum_n, sum_a, sum_ai, sum_g, sum_ho, sum_he_ce})
        write_value(report, sum * r, fmt::f3, "\t");
    write_value(report, 1.0 - static_cast<double>(sum_ho) / sum_he_ce, fmt::f3_signed, "\t");
    write_value(report, sum_he_cd * r, fmt::f3, "\t");
    write_value(report, 1.0 - static_cast<double>(sum_ho) / sum_he_cd, fmt::f3_signed, "");

    report.write("\nStDev:\t");
    if (locus_count == 1) {
        report.write("-----\t-----\t-----\t-----\t-----\t");
        report.write("-----\t-----\t-----\t-----");
    } else {
        write_stdev_row(report, locus_count, locus_stats, zero_he_ce, zero_he_cd);
    }

    report.write("\n\n*Note: for chromatid segregation, alpha = ");
    report.write_number(alpha, fmt::f3);
}

void write_stdev_row(ReportFile& report, int locus_count, const FloatMatrix& locus_stats, int zero_he_ce,
                     int zero_he_cd)
{
    // Two passes in double precision: the mean first, then the squared
    // deviations from it. The one-pass form (sum of squares less the square
    // of the sum over m) cancels when the loci hold close values, and gave
    // a not-a-number or a false spread where every locus has the same N.
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(locus_count));
    for (int column = 1; column <= col::count; ++column) {
        const bool fixation = column == col::FCe || column == col::FCd;
        const NumberFormat format = fixation ? fmt::f3_signed : fmt::f3;
        // The F columns spread F times He over the loci whose He is not
        // zero: a locus without expected heterozygosity has no F to weigh.
        values.clear();
        for (int locus = 1; locus <= locus_count; ++locus) {
            const double x = locus_stats[locus][column];
            if (!fixation) {
                values.push_back(x);
                continue;
            }
            const double he = locus_stats[locus][column - 1];
            if (he != 0.0)
                values.push_back(x * he);
        }
        int m = locus_count;
        if (column == col::FCe)
            m -= zero_he_ce;
        if (column == col::FCd)
            m -= zero_he_cd;
        if (m < 2) {
            report.write("-----\t");
            continue;
        }
        if (!std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); })) {
            write_value(report, std::numeric_limits<double>::quiet_NaN(), format, "\t");
            continue;
        }
        double sum = 0.0;
        for (const double x : values)
            sum += x;
        const double mean = sum / m;
        double squares = 0.0;
        for (const double x : values)
            squares += (x - mean) * (x - mean);
        write_value(report, to_single(std::sqrt(squares / (m - 1))), format, "\t");
    }
}
