// Time of one genotype draw in the enumeration of possible genotypes, for
// loci of 10, 20, 30 and 52 alleles, each enumerated from the generator's
// start-up state as the first locus of a run would be. The cost of a locus
// is its number of draws times the cost of one, and the rarest genotypes
// make the number of draws grow steeply with A (169,181,215 for A = 52), so
// the time per draw is the figure to watch.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "genotypes/enumeration.hpp"
#include "core/run_tables.hpp"
#include "run/dialogue.hpp"
#include "core/offset_containers.hpp"

namespace {

// Draws that A = 52 takes from the start-up state, checked so that a faster
// enumeration that no longer follows the generator shows up here too.
constexpr std::int64_t draws_for_52_alleles = 169181215;

void BM_GenotypeDraws(benchmark::State& state)
{
    const int alleles = static_cast<int>(state.range(0));
    const int count = possible_genotype_count(alleles);

    FloatMatrix allele_table = fmatrix(1, alleles, 1, 2);
    for (int row = 1; row <= alleles; ++row) {
        allele_table[row][allele::locus] = 1.0f;
        allele_table[row][allele::frequency] = 1.0f / static_cast<float>(alleles);
    }
    DrawScratch scratch;
    PossibleGenotypes possible(count);
    const DrawTable draw_table = make_draw_table(0, alleles);

    std::int64_t draws = 0;
    std::int64_t all_draws = 0;
    for (auto _ : state) {
        RandomGenerator generator;
        draws = enumerate_locus(1, alleles, allele_table, default_alpha, generator, draw_table, scratch, possible);
        all_draws += draws;
        benchmark::DoNotOptimize(possible.ce_products[count]);
    }

    if (alleles == 52 && draws != draws_for_52_alleles)
        state.SkipWithError(("A = 52 took " + std::to_string(draws) + " draws from the start-up state, not " +
                             std::to_string(draws_for_52_alleles))
                                .c_str());
    state.counters["draws"] = static_cast<double>(draws);
    // Seconds of CPU time per draw, shown in nanoseconds ("3.1ns").
    state.counters["per_draw"] = benchmark::Counter(static_cast<double>(all_draws),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

}

BENCHMARK(BM_GenotypeDraws)->Arg(10)->Arg(20)->Arg(30)->Arg(52)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
