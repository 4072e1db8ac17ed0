#pragma once

#include <string>

#include "core/exact_summary.hpp"
#include "core/run_tables.hpp"

// The figures of one section of the page (one population), each appended to
// the page as <figure> elements holding inline SVG; the data-kind attribute
// of a figure names its kind. They only draw: every value shown is read from
// the tables as the analyses left them.

// data-kind="genotype-classes": the five genotype classes of a locus,
// observed frequency beside the expected ones under Ce and Cd, with the
// locus's P values in the caption. One panel per locus when the section's
// loci are few enough to be drawn in detail (locus_strip.hpp); beyond that,
// panels for the extreme_locus_count loci with the smallest P under either
// model, smallest first, and the P overview of every locus.
constexpr int extreme_locus_count = 20;
void append_class_panels(std::string& out, const RunTables& tables, const ExactSummary* exact);

// data-kind="p-overview": -log10 P of the tables under Ce and Cd for every
// locus in file order (drawn when the panels show only extreme loci).
void append_p_overview(std::string& out, const RunTables& tables);

// data-kind="heterozygosity": Ho against He(Ce) and He(Cd), one point per
// locus and model, with the diagonal Ho = He; points named on hover.
void append_heterozygosity_figure(std::string& out, const RunTables& tables);

// data-kind="fixation": F(Ce) and F(Cd) of every locus as bars from zero.
void append_fixation_figure(std::string& out, const RunTables& tables);

// data-kind="alleles": the allele frequencies of every locus as one stacked
// bar, alleles in letter order.
void append_allele_figure(std::string& out, const RunTables& tables);

// data-kind="alpha-profile": the pooled log-likelihood of alpha with the
// estimate and its interval (where a profile was computed);
// data-kind="p-histogram": the bootstrap P values of the loci under each
// model in bins of 0.05, against the uniform count a true model gives
// (where the tests ran).
constexpr int p_histogram_bins = 20;
void append_exact_figures(std::string& out, const ExactSummary& exact);
