#pragma once

#include "core/progress.hpp"

// How the analyses of a run may use the machine. Nothing in the results
// depends on either setting.
struct AnalysisSettings {
    int threads = 1;                    // worker threads, at least 1
    ProgressMeter* progress = nullptr;  // moved on as the work goes, when given
};
