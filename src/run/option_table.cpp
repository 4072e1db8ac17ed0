/*
 * Keeps the command line's options as one constant array and hands it out as a read-only view.
 * Nothing is parsed or stored here, and the array lives as long as the program, so callers may
 * keep the span and the strings it leads to.
 */
#include "run/option_table.hpp"

namespace {

// The fields are filled by position: short name, long name, value name, help. The last three share
// one type, so swapping two of them would still compile. Defaults quoted in the help, such as
// 10000 replicates or seed 1, are only text; editing them here changes no setting.
constexpr OptionSpec options[] = {
    {'a', "alpha", "X", "double-reduction coefficient (default 0.142857, 1/7); 'estimate': from the data"},
    {'o', "output", "FILE", "write the report to FILE; - or no -o: standard output"},
    {0, "format", "F", "the genotype file's format: letters, vcf, dosage or sizes (default: from its name)"},
    {0, "names", nullptr, "a letter file's individual lines begin with the individual's name"},
    {0, "populations", "FILE", "analyse each population of FILE (individual, population) on its own"},
    {0, "unassigned", "skip", "leave out individuals the populations file does not name"},
    {0, "pop-column", "NAME", "a size table's column that holds each individual's population"},
    {0, "ignore-columns", "LIST", "columns of a size table to pass over, separated by commas"},
    {0, "partial", "missing", "a genotype with a copy not scored is missing (size tables, VCF)"},
    {0, "other-ploidy", "missing", "a VCF genotype of another ploidy is missing instead of refused"},
    {0, "labels", "FILE", "allele labels of a letter file (locus, allele, label), as convert writes them"},
    {0, "tables", "PREFIX", "also write the tidy tables PREFIX.alleles.tsv, PREFIX.loci.tsv, PREFIX.summary.tsv"},
    {0, "exact", nullptr, "genotype-level exact tests and alpha estimates, in the tables (needs --tables)"},
    {0, "replicates", "B", "most replicates of an exact test (default 10000)"},
    {0, "resampling", "R", "the exact tests' replicates: conditional (allele counts kept, default) or parametric"},
    {0, "seed", "S", "seed of the exact tests' replicates (default 1)"},
    {0, "html", "FILE", "also write the results as one self-contained HTML page with figures to FILE"},
    {0, "threads", "N", "worker threads (default: the processors available)"},
    {'q', "quiet", nullptr, "no progress line and no closing line on standard error"},
    {'h', "help", nullptr, "show this help and exit"},
    {'V', "version", nullptr, "show the version and exit"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed elsewhere.
std::span<const OptionSpec> option_table() { return options; }
