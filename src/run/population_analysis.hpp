#pragma once

#include <optional>
#include <string>

#include "core/analysis_settings.hpp"
#include "core/exact_summary.hpp"
#include "core/run_tables.hpp"
#include "genotypes/alpha_estimate.hpp"
#include "genotypes/bootstrap_test.hpp"
#include "genotypes/exact_tests.hpp"
#include "run/progress_display.hpp"

// What one population's analysis needs beyond its genotypes. Without
// populations the whole input is the one population "all".
struct PopulationSettings {
    float alpha = 0.0f;           // the run's alpha, unless estimated
    bool estimate_alpha = false;  // the population's pooled estimate is its alpha
    bool exact = false;           // the exact tests
    bool keep_for_page = false;   // what the HTML page draws
    BootstrapSettings bootstrap;
    AnalysisSettings analysis;
};

struct PopulationResults {
    std::string name;
    RunTables tables;
    float alpha = 0.0f;  // the alpha the analysis used
    std::optional<AlphaEstimate> pooled_alpha;
    std::optional<ExactResults> exact;
    std::optional<ExactSummary> page_summary;  // where the page has something to draw
};

// The analysis of one population from its genotypes, as if they were a
// file of their own: census, alpha (estimated where asked), every analysis
// of the report, the exact tests. input_name and, with several populations,
// the population's name label the estimate's line on standard error and a
// refusal. The genotype matrix is given back once it is done with.
PopulationResults analyse_population(const std::string& name, bool one_of_several, GenotypeData data,
                                     const std::string& input_name, const PopulationSettings& settings,
                                     ProgressDisplay& display);
