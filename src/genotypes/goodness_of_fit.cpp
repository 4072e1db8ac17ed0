#include "genotypes/goodness_of_fit.hpp"

#include <cmath>
#include <limits>

#include "core/genotype_class.hpp"
#include "core/parallel.hpp"
#include "core/precision.hpp"
#include "genotypes/chi_square_tail.hpp"

namespace {

// The chi-square critical values for 4 degrees of freedom at P = 0.05,
// 0.025, 0.01, 0.005 and 0.001, held and compared in single precision, so
// that 9.488, 11.143, 14.86 and 18.467 lie slightly below their decimals and
// 13.277 slightly above.
constexpr float critical_values[] = {9.488f, 11.143f, 13.277f, 14.86f, 18.467f};

// Expected counts below this make the chi-square approximation doubtful.
constexpr double smallest_sound_count = 5.0;

// Loci a thread fits at once.
constexpr std::int64_t loci_per_chunk = 2048;

// Each class's count, locus by locus over the threads (a table of fresh
// memory, slow to touch on one thread).
FloatMatrix counts_of(int locus_count, const FloatMatrix& frequencies, const FloatMatrix& locus_stats, int threads)
{
    FloatMatrix counts = fmatrix(1, locus_count, 1, genotype_class_count);
    for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        for (int locus = static_cast<int>(first) + 1; locus <= end; ++locus)
            for (int c = 1; c <= genotype_class_count; ++c)
                counts[locus][c] = to_single(static_cast<double>(frequencies[locus][c]) * locus_stats[locus][col::N]);
    });
    return counts;
}

}  // namespace

int p_category(double x)
{
    int category = 1;
    for (const float critical : critical_values)
        if (!(x < critical))
            ++category;
    return category;
}

FitTable fit_genotype_classes(int locus_count, const FloatMatrix& observed_class_freq,
                              const FloatMatrix& ce_class_freq, const FloatMatrix& cd_class_freq,
                              const FloatMatrix& locus_stats, int threads)
{
    FitTable fit;
    fit.observed_counts = counts_of(locus_count, observed_class_freq, locus_stats, threads);
    fit.ce_counts = counts_of(locus_count, ce_class_freq, locus_stats, threads);
    fit.cd_counts = counts_of(locus_count, cd_class_freq, locus_stats, threads);
    fit.ce = ModelFits(static_cast<std::size_t>(locus_count) + 1);
    fit.cd = ModelFits(static_cast<std::size_t>(locus_count) + 1);

    // Each locus on its own, over the threads.
    for_each_chunk(threads, locus_count, loci_per_chunk, [&](std::int64_t first, std::int64_t end) {
        for (int locus = static_cast<int>(first) + 1; locus <= end; ++locus) {
            ModelFit& ce = fit.ce.make(static_cast<std::size_t>(locus));
            ModelFit& cd = fit.cd.make(static_cast<std::size_t>(locus));
            for (int c = 1; c <= genotype_class_count; ++c) {
                const double observed = fit.observed_counts[locus][c];
                const double expected_ce = fit.ce_counts[locus][c];
                const double expected_cd = fit.cd_counts[locus][c];
                if (!(expected_ce >= smallest_sound_count))
                    ce.counts_ok = false;
                if (!(expected_cd >= smallest_sound_count))
                    cd.counts_ok = false;
                // A class expected nowhere (or, for alpha out of range, at a
                // negative count) adds nothing to the sum.
                if (!(expected_ce <= 0.0))
                    ce.chi_square += ((observed - expected_ce) * (observed - expected_ce)) / expected_ce;
                if (!(expected_cd <= 0.0))
                    cd.chi_square += ((observed - expected_cd) * (observed - expected_cd)) / expected_cd;
            }
            // A locus where nobody is typed has nothing to test, and a sum that
            // is not finite (an alpha of -2 divides by zero) is no test result:
            // neither gets a P category, which would read as a passed or a
            // highly significant test.
            const bool no_data = locus_stats[locus][col::N] == 0.0f;
            for (ModelFit* model : {&ce, &cd}) {
                model->chi_square = nan_with_sign_set(model->chi_square);
                model->category = p_category(model->chi_square);
                model->tested = !no_data && std::isfinite(model->chi_square);
            }
            // Degrees of freedom and P from the classes the model expects at
            // all: a class expected nowhere adds nothing to the sum and takes
            // no degree of freedom.
            const FloatMatrix* expected_of[] = {&fit.ce_counts, &fit.cd_counts};
            ModelFit* model_of[] = {&ce, &cd};
            for (int m = 0; m < 2; ++m) {
                ModelFit& model = *model_of[m];
                int classes = 0;
                float smallest = std::numeric_limits<float>::quiet_NaN();
                for (int c = 1; c <= genotype_class_count; ++c) {
                    const float expected = (*expected_of[m])[locus][c];
                    if (!(expected > 0.0f))
                        continue;
                    ++classes;
                    if (!(expected >= smallest))
                        smallest = expected;
                }
                model.df = classes - 1;
                model.min_expected = smallest;
                model.p_value = model.tested && model.df >= 1 ? chi_square_upper_tail(model.chi_square, model.df)
                                                              : std::numeric_limits<double>::quiet_NaN();
            }
        }
    });
    for (int locus = 1; locus <= locus_count; ++locus)
        if (!fit.ce[static_cast<std::size_t>(locus)].counts_ok || !fit.cd[static_cast<std::size_t>(locus)].counts_ok)
            fit.all_counts_ok = false;
    return fit;
}
