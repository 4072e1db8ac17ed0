#include "core/tally/genotype_tally.hpp"

#include <algorithm>
#include <bit>
#include <deque>

#include "core/symbols.hpp"
#include "core/tally/locus_counter.hpp"

namespace {

// Loci whose tallies take at most this much together share a pass: about
// what the cache next to one core holds, so that the counters stay there
// while the matrix streams past; and no more than a small share of the
// genotypes' own bytes, so that the tallies add little to a run's memory.
constexpr std::int64_t cache_bytes = std::int64_t{1} << 20;
constexpr std::int64_t matrix_share = 64;

// The first individuals tell how many symbols each locus shows, to size its
// counters and group the loci; a symbol met later only costs a rebuild.
constexpr int sampled_individuals = 1024;

}  // namespace

TallyGroup tally_genotypes(int individual_count, int locus_count, int first_locus, const CharMatrix& genotypes)
{
    // The symbols the first individuals show at a locus, to size its
    // counters and to see how many loci fit one pass. Only the loci of this
    // pass are looked at, so a file of many loci costs no more per locus
    // than one of few.
    const int sample = std::min(individual_count, sampled_individuals);
    auto symbols_sampled = [&](int locus) {
        std::uint64_t set = 0;
        for (int individual = 1; individual <= sample; ++individual) {
            const auto* copies = reinterpret_cast<const unsigned char*>(&genotypes[individual][4 * locus - 3]);
            if (copies[0] != unscored_copy)  // typed
                set |= symbol_bits.symbol[copies[0]] | symbol_bits.symbol[copies[1]] |
                       symbol_bits.symbol[copies[2]] | symbol_bits.symbol[copies[3]];
        }
        return static_cast<std::uint32_t>(std::popcount(set));
    };

    const std::int64_t group_bytes =
        std::min(cache_bytes, std::int64_t{individual_count} * 4 * locus_count / matrix_share);
    // A deque, since a counter carries its symbol tables with it and a
    // growing vector would copy them over and over.
    std::deque<LocusCounter> counters;
    std::int64_t bytes = 0;
    int last_locus = first_locus - 1;
    while (last_locus < locus_count) {
        const std::uint32_t expected = symbols_sampled(last_locus + 1);
        const std::int64_t more = LocusCounter::most_bytes(expected, individual_count);
        if (!counters.empty() && bytes + more > group_bytes)
            break;
        bytes += more;
        counters.emplace_back(expected, individual_count);
        ++last_locus;
    }

    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(&genotypes[individual][4 * first_locus - 3]);
        for (LocusCounter& counter : counters) {
            counter.add(copies);
            copies += 4;
        }
    }

    TallyGroup group{first_locus, last_locus, {}};
    group.tallies.reserve(counters.size());
    for (LocusCounter& counter : counters)
        group.tallies.push_back(counter.finish());
    return group;
}
