// Time and size of the HTML page of --html for 100, 1,000 and 10,000 loci
// (200 individuals, 6 alleles a locus, 5% of genotypes missing): the page
// is made from the finished tables, as a run makes it, and its size in
// megabytes is shown beside the time. 100 loci are drawn in detail, the
// others as summaries with their extreme loci.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/run_tables.hpp"
#include "input/genotype_file.hpp"
#include "report/html_page.hpp"
#include "run/analysis.hpp"

namespace {

constexpr int individuals = 200;
constexpr int alleles = 6;

// A genotype file of `loci` loci from a fixed seed: the engine's raw output
// only, so the same bytes everywhere.
std::filesystem::path genotype_file(int loci)
{
    const auto path = std::filesystem::temp_directory_path() / ("fourfold-page-bench-" + std::to_string(loci) + ".txt");
    std::mt19937 engine(18);
    std::ofstream out(path);
    for (int k = 1; k <= loci; ++k)
        out << "L" << k << (k < loci ? ' ' : '\n');
    for (int i = 0; i < individuals; ++i) {
        for (int k = 1; k <= loci; ++k) {
            if (engine() % 20 == 0) {
                out << "....";
            } else {
                // Skewed frequencies: the smaller of two draws.
                for (int copy = 0; copy < 4; ++copy) {
                    const auto a = engine() % alleles;
                    const auto b = engine() % alleles;
                    out << static_cast<char>('A' + (a < b ? a : b));
                }
            }
            out << (k < loci ? ' ' : '\n');
        }
    }
    return path;
}

void BM_HtmlPage(benchmark::State& state)
{
    const int loci = static_cast<int>(state.range(0));
    const auto path = genotype_file(loci);
    RunTables tables;
    {
        GenotypeFile file(path.string());
        tables.input = file.read();
    }
    std::filesystem::remove(path);
    take_allele_census(tables);
    analyse(tables, 1.0f / 7.0f);

    PageContext context;
    context.program_version = "bench";
    context.input_name = path.filename().string();
    context.alpha = 1.0f / 7.0f;
    const PageSection everyone{"all", &tables, nullptr};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = html_page(context, std::span(&everyone, 1));
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_HtmlPage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
