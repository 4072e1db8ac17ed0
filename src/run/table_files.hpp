#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "report/tables.hpp"

// The three tidy tables of --tables PREFIX, one population after another
// under one header each.
class TableFiles {
public:
    TableFiles(std::string prefix, TableContext context, bool with_exact_tests);

    // The exact tests and the pooled alpha, where the run made them.
    void add(const std::string& population, const RunTables& tables, const ExactResults* exact = nullptr,
             const AlphaEstimate* pooled_alpha = nullptr);
    // Writes PREFIX.alleles.tsv, PREFIX.loci.tsv and PREFIX.summary.tsv.
    void save() const;

private:
    std::string prefix_;
    std::string alleles_;
    std::string loci_;
    std::string summary_;
};
