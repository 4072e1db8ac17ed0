// Runs the exact tests and the estimates of alpha on a genotype file and
// prints them as a table, one row per locus and a pooled row, with the
// time the analysis took (reading excluded) on standard error. It stands in
// for the program's own options while they are built, and drives the
// validation and timing of bench/validate-exact:
//
//   exact_loci FILE [--alpha A] [--replicates B] [--seed S] [--threads T]
//              [--resampling conditional|parametric] [--estimates-only]
//              [--pool-groups G]
//
// --estimates-only skips the bootstrap tests; --pool-groups G prints, in
// place of the loci, the pooled estimate of every run of G consecutive loci
// (the data sets of a simulation written into one file).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "genotypes/exact_tests.hpp"
#include "input/genotype_file.hpp"

namespace {

struct Options {
    const char* file = nullptr;
    double alpha = 1.0 / 7.0;
    BootstrapSettings bootstrap;
    int threads = 1;
    bool estimates_only = false;
    int pool_groups = 0;
};

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "exact_loci: %s\n"
                 "usage: exact_loci FILE [--alpha A] [--replicates B] [--seed S] [--threads T]\n"
                 "                  [--resampling conditional|parametric] [--estimates-only]\n"
                 "                  [--pool-groups G]\n",
                 problem.c_str());
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--estimates-only") {
            o.estimates_only = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            o.file = argv[i];
            continue;
        }
        if (i + 1 == argc)
            usage("missing value after " + option);
        const char* value = argv[++i];
        if (option == "--alpha")
            o.alpha = std::strtod(value, nullptr);
        else if (option == "--replicates")
            o.bootstrap.replicates = std::atoi(value);
        else if (option == "--resampling" && (std::string(value) == "conditional" || std::string(value) == "parametric"))
            o.bootstrap.resampling =
                std::string(value) == "conditional" ? Resampling::conditional : Resampling::parametric;
        else if (option == "--seed")
            o.bootstrap.seed = std::strtoull(value, nullptr, 10);
        else if (option == "--threads")
            o.threads = std::atoi(value);
        else if (option == "--pool-groups")
            o.pool_groups = std::atoi(value);
        else
            usage("unknown option " + option);
    }
    if (o.file == nullptr)
        usage("no genotype file");
    if (o.bootstrap.replicates < 1 || o.threads < 1 || o.pool_groups < 0)
        usage("--replicates and --threads must be at least 1");
    return o;
}

// NaN as NA, the rest with every digit that tells.
std::string cell(double x)
{
    if (x != x)
        return "NA";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

void print_groups(const std::vector<UnorderedGenotypeCounts>& loci, int group, int threads)
{
    std::printf("first_locus\talpha_hat\talpha_lo\talpha_hi\n");
    for (std::size_t first = 1; first < loci.size(); first += static_cast<std::size_t>(group)) {
        std::vector<UnorderedGenotypeCounts> set(1);
        for (std::size_t k = first; k < loci.size() && k < first + static_cast<std::size_t>(group); ++k)
            set.push_back(loci[k]);
        const AlphaEstimate e = estimate_pooled_alpha(set, threads);
        std::printf("%zu\t%s\t%s\t%s\n", first, cell(e.estimate).c_str(), cell(e.lower).c_str(),
                    cell(e.upper).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    try {
        GenotypeFile file(o.file);
        const GenotypeData data = file.read();
        const AnalysisSettings settings{o.threads, nullptr};

        const auto start = std::chrono::steady_clock::now();
        const std::vector<UnorderedGenotypeCounts> loci = count_all_unordered_genotypes(data, settings);
        if (o.pool_groups > 0) {
            print_groups(loci, o.pool_groups, o.threads);
            return 0;
        }
        ExactResults results;
        if (o.estimates_only) {
            results.loci.resize(loci.size());
            for (std::size_t k = 1; k < loci.size(); ++k) {
                results.loci[k].n_used = loci[k].n_used;
                results.loci[k].alpha = estimate_alpha(loci[k]);
            }
            results.pooled_alpha = estimate_pooled_alpha(loci, o.threads);
        } else {
            results = exact_tests(loci, o.alpha, o.bootstrap, settings);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::printf("locus\tn_used\tG2_ce\tp_boot_ce\treplicates_ce\tG2_cd\tp_boot_cd\treplicates_cd\t"
                    "alpha_hat\talpha_lo\talpha_hi\n");
        for (std::size_t k = 1; k < results.loci.size(); ++k) {
            const LocusExactResults& r = results.loci[k];
            std::printf("%s\t%d\t%s\t%s\t%d\t%s\t%s\t%d\t%s\t%s\t%s\n", data.names[k].c_str(), r.n_used,
                        cell(r.ce.g_squared).c_str(), cell(r.ce.p).c_str(), r.ce.replicates,
                        cell(r.cd.g_squared).c_str(), cell(r.cd.p).c_str(), r.cd.replicates,
                        cell(r.alpha.estimate).c_str(), cell(r.alpha.lower).c_str(), cell(r.alpha.upper).c_str());
        }
        std::printf("pooled\t\t\t\t\t\t\t\t%s\t%s\t%s\n", cell(results.pooled_alpha.estimate).c_str(),
                    cell(results.pooled_alpha.lower).c_str(), cell(results.pooled_alpha.upper).c_str());
        std::fprintf(stderr, "exact_loci: %d loci, %d threads: %.3f s\n", data.locus_count(), o.threads, seconds);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
