/*
 * Writes section III directly from the genotype class tables. It first multiplies the frequencies
 * by each locus's N, then sums a chi-square per model over the classes, and prints each sum with
 * its P category or a placeholder. The conversion overwrites the caller's tables, so a second call
 * with the same tables would multiply by N again.
 */
#include "report/goodness_of_fit.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "report/report_file.hpp"
#include "run/genotype_class.hpp"
#include "run/precision.hpp"

namespace {

// The limits must ascend, and their number is tied to the labels: five limits give categories 1 to
// 6.
constexpr float critical_values[] = {9.488f, 11.143f, 13.277f, 14.86f, 18.467f};

constexpr const char* labels[] = {"", "P>0.05", "P<0.05", "P<0.025", "P<0.01", "P<0.005", "P<0.001"};
constexpr const char* starred_labels[] = {"", "P>0.05*", "P<0.05*", "P<0.025*", "P<0.01*", "P<0.005*", "P<0.001*"};

// Expected counts below this make the chi-square approximation doubtful.
constexpr double smallest_sound_count = 5.0;

void frequencies_to_counts(int locus_count, FloatMatrix& table, const FloatMatrix& locus_stats)
{
    // The product is formed in double and then brought back to single: a frequency of 0.25 with N
    // = 40 becomes a count of 10.
    for (int locus = 1; locus <= locus_count; ++locus)
        for (int c = 1; c <= genotype_class_count; ++c)
            table[locus][c] = to_single(static_cast<double>(table[locus][c]) * locus_stats[locus][col::N]);
}

}  // namespace

int p_category(double x)
{
    // x = 12 reaches 9.488 and 11.143 but not 13.277, which gives category 3, "P<0.025".
    int category = 1;
    for (float critical : critical_values)
        if (!(x < critical))
            ++category;
    return category;
}

void write_p_label(ReportFile& report, const char* label)
{
    std::string padded(label);
    if (padded.size() < 8)
        padded.append(8 - padded.size(), ' ');
    report.write(padded);
}

// category must be 1 to 6, as p_category returns it, because it indexes the label arrays directly.
void write_fit_cell(ReportFile& report, double x, int category, int counts_ok)
{
    report.write_number(nan_with_sign_set(x), fmt::f6_2);
    report.write("\t");
    write_p_label(report, counts_ok ? labels[category] : starred_labels[category]);
    report.write("\t");
}

namespace {

void write_model_cell(ReportFile& report, double x, bool no_data, bool counts_ok)
{
    if (no_data || !std::isfinite(x)) {
        // The placeholder has the same tabs as a real cell, so the next column stays in place.
        report.write(" -----\t");
        write_p_label(report, "-----");
        report.write("\t");
        return;
    }
    write_fit_cell(report, x, p_category(x), counts_ok);
}

}  // namespace

void write_goodness_of_fit(ReportFile& report, int locus_count, FloatMatrix& observed_class_freq,
                           FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, const FloatMatrix& locus_stats,
                           const LocusNames& names)
{
    // Chi-square needs counts: 12 observed against 10 expected gives 0.4, but as frequencies with
    // N = 40, 0.3 against 0.25, only 0.01.
    frequencies_to_counts(locus_count, observed_class_freq, locus_stats);
    frequencies_to_counts(locus_count, ce_class_freq, locus_stats);
    frequencies_to_counts(locus_count, cd_class_freq, locus_stats);

    report.write("\n\n\nIII. GOODNESS OF FIT");
    report.write(" (observed-expected genotype frequencies)\n\n");
    report.write("\tChromosome(Ce)\t\tChromatid(Cd)\n");
    report.write("Locus\t ChiSq\t  P\t\t ChiSq\t  P\n\n");

    bool all_counts_ok = true;
    for (int locus = 1; locus <= locus_count; ++locus) {
        report.write(names[static_cast<std::size_t>(locus)]);
        report.write("\t");
        double chi_ce = 0.0;
        double chi_cd = 0.0;
        bool ce_counts_ok = true;
        bool cd_counts_ok = true;
        for (int c = 1; c <= genotype_class_count; ++c) {
            const double observed = observed_class_freq[locus][c];
            const double expected_ce = ce_class_freq[locus][c];
            const double expected_cd = cd_class_freq[locus][c];
            // The negated tests also catch NaN: such an expected count is marked as too small
            // here, then enters the sum below and makes it NaN, so the cell shows the placeholder.
            if (!(expected_ce >= smallest_sound_count))
                ce_counts_ok = false;
            if (!(expected_cd >= smallest_sound_count))
                cd_counts_ok = false;
            // A class expected nowhere (or, for alpha out of range, at a
            // negative count) adds nothing to the sum.
            if (!(expected_ce <= 0.0))
                chi_ce += ((observed - expected_ce) * (observed - expected_ce)) / expected_ce;
            if (!(expected_cd <= 0.0))
                chi_cd += ((observed - expected_cd) * (observed - expected_cd)) / expected_cd;
        }
        // Either model is enough to bring the warning. A locus with N = 0 does so too, as its
        // expected counts are not 5 or more.
        if (!ce_counts_ok || !cd_counts_ok)
            all_counts_ok = false;
        // A locus where nobody is typed has nothing to test, and a sum that
        // is not finite (an alpha of -2 divides by zero) is no test result:
        // neither gets a P category, which would read as a passed or a
        // highly significant test.
        const bool no_data = locus_stats[locus][col::N] == 0.0f;
        write_model_cell(report, chi_ce, no_data, ce_counts_ok);
        write_model_cell(report, chi_cd, no_data, cd_counts_ok);
        report.write("\n");
    }

    if (!all_counts_ok) {
        report.write("\n*Warning: one or more genotypic classes have expected");
        report.write(" values < 5.0");
    }
}
