/*
 * Takes one population from its genotypes to its results. The tables are filled step by step,
 * first by the census and then by the analyses, while one set of unordered genotype counts serves
 * the alpha estimate, the exact tests and the page summary. Alpha must be settled before the
 * analyses and the exact tests, since both take it.
 */
#include "run/population_analysis.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/failure.hpp"
#include "core/precision.hpp"
#include "genotypes/alpha_profile.hpp"
#include "run/analysis.hpp"

namespace {

// Points of the pooled log-likelihood drawn on the page.
constexpr int profile_points = 101;

// Prints the estimate after rounding to single precision, which is the value the analysis then
// uses; the interval's ends are not rounded that way.
std::string alpha_estimate_line(const std::string& label, const AlphaEstimate& pooled)
{
    char text[200];
    std::snprintf(text, sizeof text, "fourfold: %salpha estimated from the data: %.6f (95%% likelihood-ratio interval "
                  "%.6f to %.6f)",
                  label.c_str(), static_cast<double>(to_single(pooled.estimate)), pooled.lower, pooled.upper);
    return text;
}

// At least one of pooled and exact must hold a value, because exact is dereferenced when pooled is
// empty. The caller checks this.
ExactSummary page_summary(const std::vector<UnorderedGenotypeCounts>& unordered,
                          const std::optional<AlphaEstimate>& pooled, const std::optional<ExactResults>& exact)
{
    ExactSummary summary;
    const AlphaEstimate& estimate = pooled ? *pooled : exact->pooled_alpha;
    summary.alpha = estimate.estimate;
    summary.alpha_lower = estimate.lower;
    summary.alpha_upper = estimate.upper;
    // An estimate that is NaN or infinite has no point on the likelihood curve, so the likelihood
    // and the profile keep their initial values.
    if (std::isfinite(estimate.estimate)) {
        summary.log_likelihood_at_estimate = pooled_alpha_log_likelihood(unordered, estimate.estimate);
        summary.profile = pooled_alpha_profile(unordered, profile_points);
    }
    if (!exact)
        return summary;
    summary.loci.resize(exact->loci.size());
    // Loci are numbered from 1. With a vector of size 4, entries 1 to 3 are copied and entry 0
    // stays as constructed, so both vectors share the same index.
    for (std::size_t k = 1; k < exact->loci.size(); ++k) {
        const LocusExactResults& from = exact->loci[k];
        LocusExactSummary& to = summary.loci[k];
        to.n_used = from.n_used;
        to.g2_ce = from.ce.g_squared;
        to.p_ce = from.ce.p;
        to.replicates_ce = from.ce.replicates;
        to.g2_cd = from.cd.g_squared;
        to.p_cd = from.cd.p;
        to.replicates_cd = from.cd.replicates;
        to.alpha = from.alpha.estimate;
        to.alpha_lower = from.alpha.lower;
        to.alpha_upper = from.alpha.upper;
    }
    return summary;
}

}  // namespace

PopulationResults analyse_population(const std::string& name, bool one_of_several, GenotypeData data,
                                     const std::string& input_name, const PopulationSettings& settings,
                                     ProgressDisplay& display)
{
    PopulationResults results;
    results.name = name;
    results.alpha = settings.alpha;
    RunTables& tables = results.tables;
    tables.input = std::move(data);
    ProgressMeter unseen;
    // With no meter in the settings, a local one takes the phase changes, which spares each call
    // below a null check.
    ProgressMeter& meter = settings.analysis.progress != nullptr ? *settings.analysis.progress : unseen;
    meter.start_phase("allele census", 0);
    take_allele_census(tables, settings.analysis.threads);

    // The exact tests and the estimate of alpha work on the unordered
    // genotypes of the individuals whose four copies are all scored.
    std::vector<UnorderedGenotypeCounts> unordered;
    // Counted once here and reused below; the vector stays empty when neither the exact tests nor
    // the estimate is asked for.
    if (settings.exact || settings.estimate_alpha)
        unordered = count_all_unordered_genotypes(tables.input, settings.analysis);
    const std::string label = one_of_several ? name + ": " : "";
    if (settings.estimate_alpha) {
        meter.start_phase("estimating alpha", 0);
        results.pooled_alpha = estimate_pooled_alpha(unordered, settings.analysis.threads);
        // A NaN estimate stops the run here, before it could reach the analyses as alpha.
        if (std::isnan(results.pooled_alpha->estimate))
            throw Failure(exit_status::input_problem,
                          "fourfold: " + input_name + ": " + label +
                              "alpha cannot be estimated: no locus shows two alleles among the individuals whose "
                              "four copies are all scored");
        // Replaces the alpha from the settings, so everything below uses this population's own
        // estimate.
        results.alpha = to_single(results.pooled_alpha->estimate);
        display.print_line(alpha_estimate_line(label, *results.pooled_alpha));
    }

    analyse(tables, results.alpha, settings.analysis);
    if (settings.exact)
        results.exact = exact_tests(unordered, results.alpha, settings.bootstrap, settings.analysis);
    if (settings.keep_for_page && (results.exact || results.pooled_alpha))
        results.page_summary = page_summary(unordered, results.pooled_alpha, results.exact);
    // Everything written from here on reads the statistics, not the
    // genotypes.
    tables.input.genotypes = CharMatrix();
    return results;
}
