#include "core/tally/genotype_tally.hpp"

#include <algorithm>

#include "core/parallel.hpp"
#include "core/run_tables.hpp"
#include "core/tally/locus_counter.hpp"

namespace {

// A pass takes loci while their tallies can together take at most about
// what the cache next to one core holds, so that the counters stay there
// while the matrix streams past, and at most the pass's share of 1/64 of the
// genotypes' own bytes, so that the tallies add little to a run's memory;
// but never less than the smallest pass, so that a small file is not read
// in slivers.
constexpr std::int64_t cache_bytes = std::int64_t{1} << 20;
constexpr std::int64_t smallest_pass_bytes = std::int64_t{1} << 16;
constexpr std::int64_t matrix_share = 64;
// Passes under way at once, per thread: the loci of a file are rarely alike,
// and a thread that finishes its pass early takes the next.
constexpr int passes_per_thread = 2;

struct PassPlan {
    int first_locus;
    int last_locus;
};

std::vector<PassPlan> plan_passes(const TallySource& source, int first_locus, std::int64_t pass_bytes)
{
    std::vector<PassPlan> passes;
    int locus = first_locus;
    while (locus <= source.locus_count) {
        PassPlan pass{locus, locus - 1};
        std::int64_t bytes = 0;
        while (locus <= source.locus_count) {
            const std::int64_t more = LocusCounter::most_bytes(
                (*source.symbol_bounds)[static_cast<std::size_t>(locus)], source.individual_count);
            if (pass.last_locus >= pass.first_locus && bytes + more > pass_bytes)
                break;
            bytes += more;
            pass.last_locus = locus++;
        }
        passes.push_back(pass);
    }
    return passes;
}

TallyGroup tally_pass(const TallySource& source, PassPlan pass)
{
    std::vector<LocusCounter> counters;
    counters.reserve(static_cast<std::size_t>(pass.last_locus - pass.first_locus + 1));
    const std::int64_t most_table_counters = LocusCounter::table_counters_for(source.individual_count);
    for (int locus = pass.first_locus; locus <= pass.last_locus; ++locus)
        counters.emplace_back((*source.symbol_bounds)[static_cast<std::size_t>(locus)], most_table_counters);
    const CharMatrix& genotypes = *source.genotypes;
    for (int individual = 1; individual <= source.individual_count; ++individual) {
        const auto* copies =
            reinterpret_cast<const unsigned char*>(&genotypes[individual][4 * pass.first_locus - 3]);
        for (LocusCounter& counter : counters) {
            counter.add(copies);
            copies += 4;
        }
    }
    TallyGroup group{pass.first_locus, pass.last_locus, {}};
    group.tallies.reserve(counters.size());
    for (LocusCounter& counter : counters)
        group.tallies.push_back(counter.finish());
    return group;
}

}  // namespace

std::vector<std::uint32_t> symbol_bounds_from_census(int locus_count, const FloatMatrix& locus_stats)
{
    // A value that is not a number of letters (tables filled by hand) bounds
    // nothing: every symbol and '.'.
    constexpr std::uint32_t every_symbol = 53;
    std::vector<std::uint32_t> bounds(static_cast<std::size_t>(locus_count) + 1, 1);
    for (int locus = 1; locus <= locus_count; ++locus) {
        const float letters = locus_stats[locus][col::A];
        bounds[static_cast<std::size_t>(locus)] =
            letters >= 0.0f && letters <= 52.0f ? static_cast<std::uint32_t>(letters) + 1 : every_symbol;
    }
    return bounds;
}

void tally_loci(const TallySource& source, int first_locus, int threads,
                const std::function<void(const TallyGroup&)>& use, const std::function<void(TallyGroup&)>& in_order)
{
    threads = usable_threads(threads);
    const int under_way = passes_per_thread * threads;
    const std::int64_t matrix_bytes = std::int64_t{source.individual_count} * 4 * source.locus_count;
    const std::int64_t pass_bytes =
        std::max(smallest_pass_bytes, std::min(cache_bytes, matrix_bytes / matrix_share / under_way));
    const std::vector<PassPlan> passes = plan_passes(source, first_locus, pass_bytes);

    std::vector<TallyGroup> wave(static_cast<std::size_t>(under_way));
    for (std::size_t start = 0; start < passes.size(); start += static_cast<std::size_t>(under_way)) {
        const std::size_t count = std::min(passes.size() - start, static_cast<std::size_t>(under_way));
        for_each_chunk(threads, static_cast<std::int64_t>(count), 1, [&](std::int64_t k, std::int64_t) {
            TallyGroup& group = wave[static_cast<std::size_t>(k)];
            group = tally_pass(source, passes[start + static_cast<std::size_t>(k)]);
            use(group);
        });
        for (std::size_t k = 0; k < count; ++k) {
            in_order(wave[k]);
            wave[k] = TallyGroup{};
        }
    }
}
