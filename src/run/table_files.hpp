#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/file_identity.hpp"
#include "core/run_tables.hpp"
#include "report/output_file.hpp"
#include "report/tables.hpp"

// The three tidy tables of --tables PREFIX, one population after another
// under one header each. The files are prepared when the object is made,
// before the analysis, so that a folder that cannot be written (or a table
// named as the genotype file) is refused before any work is done; each
// replaces an earlier table of its name whole or not at all.
class TableFiles {
public:
    TableFiles(const std::string& prefix, FileIdentity input, const TableContext& context, bool with_exact_tests);

    // The alpha the comment line names, once it is known (an estimate is
    // made after the files are prepared).
    void set_alpha(std::optional<float> alpha) { context_.alpha = alpha; }

    // The exact tests and the pooled alpha, where the run made them.
    void add(const std::string& population, const RunTables& tables, const ExactResults* exact = nullptr,
             const AlphaEstimate* pooled_alpha = nullptr);
    // Writes PREFIX.alleles.tsv, PREFIX.loci.tsv and PREFIX.summary.tsv.
    void save();

private:
    struct Table {
        explicit Table(const std::string& name, FileIdentity input);
        OutputFile file;
        std::string text;
    };
    TableContext context_;
    Table alleles_;
    Table loci_;
    Table summary_;
};
