#pragma once

#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "core/exact_summary.hpp"
#include "core/run_tables.hpp"

// One self-contained HTML page of a run's results, to be looked at in any
// browser offline and sent on as one file: a header, then one section per
// population with its figures (inline SVG drawn here) and its per-locus
// table. Nothing on the page refers to anything outside it: no scripts,
// style sheets, fonts or images are fetched, and every figure shows without
// script (a few inline lines only sort the tables).

struct PageContext {
    std::string program_version;
    std::string input_name;
    // The alpha the analysis used; none where each population was analysed
    // at its own estimate.
    std::optional<float> alpha;
    std::tm local_time{};
    long utc_offset_seconds = 0;
};

// One population of the run ("all" when the run has none), its tables, and
// what the exact tests and the estimate of alpha found for it, or null
// where they did not run.
struct PageSection {
    std::string population;
    const RunTables* tables = nullptr;
    const ExactSummary* exact = nullptr;
};

std::string html_page(const PageContext& context, std::span<const PageSection> sections);
