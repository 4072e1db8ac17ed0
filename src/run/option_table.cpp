#include "run/option_table.hpp"

namespace {

constexpr OptionSpec options[] = {
    {'a', "alpha", "X", "double-reduction coefficient (default 0.142857, 1/7); 'estimate': from the data"},
    {'o', "output", "FILE", "write the report to FILE; - or no -o: standard output"},
    {0, "tables", "PREFIX", "also write the tidy tables PREFIX.alleles.tsv, PREFIX.loci.tsv, PREFIX.summary.tsv"},
    {0, "exact", nullptr, "genotype-level exact tests and alpha estimates, in the tables (needs --tables)"},
    {0, "replicates", "B", "most bootstrap replicates of an exact test (default 10000)"},
    {0, "seed", "S", "seed of the exact tests' replicates (default 1)"},
    {0, "threads", "N", "worker threads (default: the processors available)"},
    {'q', "quiet", nullptr, "no progress line and no closing line on standard error"},
    {'h', "help", nullptr, "show this help and exit"},
    {'V', "version", nullptr, "show the version and exit"},
};

}  // namespace

std::span<const OptionSpec> option_table() { return options; }
