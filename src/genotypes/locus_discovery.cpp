#include "genotypes/locus_discovery.hpp"

#include <algorithm>
#include <limits>

#include "core/parallel.hpp"
#include "genotypes/generator_leap.hpp"

namespace {

// Draws scanned on one thread before the others join: early in a locus
// nearly every draw brings a new genotype, and stretches scanned side by
// side would find the same ones.
std::int64_t draws_before_splitting(int count) { return std::max<std::int64_t>(std::int64_t{1} << 14, 4 * std::int64_t{count}); }

// A stretch in the first round, growing to the largest while the rarest
// genotypes are awaited. A round holds a few stretches per thread, so that a
// thread that starts late or runs slowly (the machine may be shared) holds
// up the round by one short stretch. A stretch costs a copy of the record; a
// round costs a wait for its slowest stretch and, at the end, draws past the
// last discovery.
constexpr std::int64_t first_stretch = std::int64_t{1} << 14;
constexpr std::int64_t largest_stretch = std::int64_t{1} << 19;
constexpr int stretches_per_thread = 4;

}  // namespace

std::int64_t discover_locus(const DrawSource& source, int count, RandomGenerator& generator,
                            const ScanMachine& machine, FoundGenotypes& found, std::vector<std::uint32_t>& drawn)
{
    drawn.clear();
    if (count == 0)
        return 0;
    found.reset(source.alleles, count);
    const std::uint32_t start = generator.state();
    std::vector<Discovery> discoveries;

    const int threads = std::max(machine.threads, 1);
    std::int64_t next = threads == 1 ? std::numeric_limits<std::int64_t>::max() : draws_before_splitting(count);
    scan_draws(found, source, start, 0, next, discoveries, machine.unit);

    std::int64_t stretch = first_stretch;
    const int stretches = threads * stretches_per_thread;
    std::vector<std::vector<Discovery>> finds(static_cast<std::size_t>(stretches));
    while (!found.complete()) {
        for_each_chunk(threads, stretches, 1, [&](std::int64_t part, std::int64_t) {
            FoundGenotypes record = found;
            std::vector<Discovery>& list = finds[static_cast<std::size_t>(part)];
            list.clear();
            const std::int64_t from = next + part * stretch;
            scan_draws(record, source, GeneratorLeap::of_draws(from)(start), from, from + stretch, list, machine.unit);
        });
        for (const std::vector<Discovery>& list : finds) {
            for (const Discovery& d : list)
                if (found.admit(d.drawn)) {
                    discoveries.push_back(d);
                    if (found.complete())
                        break;
                }
            if (found.complete())
                break;
        }
        next += stretches * stretch;
        stretch = std::min(2 * stretch, largest_stretch);
    }

    drawn.reserve(discoveries.size());
    for (const Discovery& d : discoveries)
        drawn.push_back(d.drawn);
    const std::int64_t draws = discoveries.back().draw + 1;
    generator.set_state(GeneratorLeap::of_draws(draws)(start));
    return draws;
}
