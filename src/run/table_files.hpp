#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "report/tables.hpp"

// The three tidy tables of --tables PREFIX, one population after another
// under one header each.
class TableFiles {
public:
    TableFiles(std::string prefix, TableContext context);

    void add(const std::string& population, const RunTables& tables);
    // Writes PREFIX.alleles.tsv, PREFIX.loci.tsv and PREFIX.summary.tsv.
    void save() const;

private:
    std::string prefix_;
    std::string alleles_;
    std::string loci_;
    std::string summary_;
};
