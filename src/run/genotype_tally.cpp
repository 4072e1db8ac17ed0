#include "run/genotype_tally.hpp"

#include <algorithm>
#include <bit>

namespace {

// Bit of each symbol in a locus's symbol set: the letters take bits 0 to 51
// and '.' bit 52; any other byte sets bit 63.
struct SymbolBits {
    std::uint64_t of[256];
    constexpr SymbolBits() : of()
    {
        for (int b = 0; b < 256; ++b)
            of[b] = std::uint64_t{1} << 63;
        int bit = 0;
        for (int b = 'A'; b <= 'Z'; ++b)
            of[b] = std::uint64_t{1} << bit++;
        for (int b = 'a'; b <= 'z'; ++b)
            of[b] = std::uint64_t{1} << bit++;
        of[static_cast<unsigned char>('.')] = std::uint64_t{1} << 52;
    }
};
constexpr SymbolBits symbol_bits;
constexpr std::uint64_t other_byte = std::uint64_t{1} << 63;

// A locus that shows at most this many symbols keeps one counter for every
// combination of four of them (22^4 counters, under 1 MiB), found from the
// genotype's bytes without a search; a locus with more keeps a hash.
constexpr int most_symbols_counted_directly = 22;

// Loci whose tallies take at most this much together share a pass: about
// what the cache next to one core holds, so that the counters stay there
// while the matrix streams past; and no more than a small share of the
// genotypes' own bytes, so that the tallies add little to a run's memory.
constexpr std::int64_t cache_bytes = std::int64_t{1} << 20;
constexpr std::int64_t matrix_share = 32;

// Open addressing over the keys, at most half full, each slot holding a key
// and its count side by side so that an individual touches one place.
class GenotypeHash {
public:
    // Counts one individual; true when its genotype is new.
    bool add(std::uint32_t key)
    {
        std::size_t at = hash(key);
        for (;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.key == key) {
                ++slot.count;
                return false;
            }
            if (slot.key == 0)
                break;
        }
        slots_[at] = Slot{key, 1};
        if (2 * ++used_ > slots_.size())
            grow();
        return true;
    }

    std::int32_t count_of(std::uint32_t key) const
    {
        std::size_t at = hash(key);
        while (slots_[at].key != key)
            at = (at + 1) & mask_;
        return slots_[at].count;
    }

private:
    struct Slot {
        std::uint32_t key;
        std::int32_t count;
    };

    std::size_t hash(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * std::uint64_t{0x9E3779B97F4A7C15u}) >> 29) & mask_;
    }

    void grow()
    {
        std::vector<Slot> old(2 * slots_.size(), Slot{0, 0});
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.key == 0)
                continue;
            std::size_t at = hash(slot.key);
            while (slots_[at].key != 0)
                at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_ = std::vector<Slot>(16, Slot{0, 0});
    std::size_t mask_ = 15;
    std::size_t used_ = 0;
};

// One locus while the individuals are read.
struct LocusCounter {
    bool direct = false;
    std::uint32_t symbols = 0;
    // Counted directly: the counter of a genotype is the sum of one weight
    // per copy, the symbol's number among the locus's symbols times
    // symbols^(3 - copy).
    std::uint32_t weight[4][256] = {};
    std::vector<std::int32_t> counters;
    std::size_t untyped_counter = 0;
    GenotypeHash hashed;
    std::vector<std::uint32_t> keys;

    explicit LocusCounter(std::uint64_t symbol_set)
    {
        symbols = static_cast<std::uint32_t>(std::popcount(symbol_set));
        direct = (symbol_set & other_byte) == 0 && symbols <= most_symbols_counted_directly;
        if (!direct)
            return;
        for (int b = 0; b < 256; ++b) {
            if ((symbol_set & symbol_bits.of[b]) == 0)
                continue;
            std::uint32_t place = static_cast<std::uint32_t>(std::popcount(symbol_set & (symbol_bits.of[b] - 1)));
            for (int copy = 3; copy >= 0; --copy) {
                weight[copy][b] = place;
                place *= symbols;
            }
        }
        // One more counter, past all genotypes, takes the untyped
        // individuals; it starts at 1, so they never enter the list.
        untyped_counter = static_cast<std::size_t>(symbols) * symbols * symbols * symbols;
        counters.assign(untyped_counter + 1, 0);
        counters[untyped_counter] = 1;
    }

    // The most this tally can take for individual_count individuals.
    std::int64_t most_bytes(int individual_count) const
    {
        const std::int64_t s = symbols;
        const std::int64_t combinations = s * s * s * s;
        if (direct)
            return combinations * static_cast<std::int64_t>(sizeof(std::int32_t) + sizeof(std::uint32_t));
        return 24 * std::min<std::int64_t>(combinations, individual_count);
    }

    std::size_t counter_of(const unsigned char* copies) const
    {
        return std::size_t{weight[0][copies[0]]} + weight[1][copies[1]] + weight[2][copies[2]] +
               weight[3][copies[3]];
    }

    // Counts one individual, typed or not.
    void add(const unsigned char* copies)
    {
        const bool typed = copies[0] != '.';
        if (direct) {
            // The weights of a '.' in copy 1 are not meaningful, so the
            // counter is chosen after the sum.
            const std::size_t counter = typed ? counter_of(copies) : untyped_counter;
            if (counters[counter]++ == 0)
                keys.push_back(genotype_key(reinterpret_cast<const char*>(copies)));
        } else if (typed) {
            const std::uint32_t key = genotype_key(reinterpret_cast<const char*>(copies));
            if (hashed.add(key))
                keys.push_back(key);
        }
    }

    GenotypeTally finish()
    {
        GenotypeTally tally;
        tally.counts.reserve(keys.size());
        for (const std::uint32_t key : keys) {
            if (direct) {
                unsigned char copies[4];
                std::memcpy(copies, &key, 4);
                tally.counts.push_back(counters[counter_of(copies)]);
            } else {
                tally.counts.push_back(hashed.count_of(key));
            }
        }
        tally.keys = std::move(keys);
        return tally;
    }
};

}  // namespace

std::vector<std::uint64_t> typed_symbol_sets(int individual_count, int locus_count, const CharMatrix& genotypes)
{
    std::vector<std::uint64_t> sets(static_cast<std::size_t>(locus_count), 0);
    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(genotypes[individual].data());
        for (std::uint64_t& set : sets) {
            // Only typed individuals count, chosen without a branch: one
            // in every few individuals is untyped, at no foreseeable place.
            const std::uint64_t typed = std::uint64_t{0} - static_cast<std::uint64_t>(copies[0] != '.');
            set |= (symbol_bits.of[copies[0]] | symbol_bits.of[copies[1]] | symbol_bits.of[copies[2]] |
                    symbol_bits.of[copies[3]]) &
                   typed;
            copies += 4;
        }
    }
    return sets;
}

int tally_genotypes(int individual_count, int locus_count, int first_locus, const CharMatrix& genotypes,
                    const std::vector<std::uint64_t>& symbol_sets, std::vector<GenotypeTally>& tallies)
{
    const std::int64_t group_bytes =
        std::min(cache_bytes, std::int64_t{individual_count} * 4 * locus_count / matrix_share);
    std::vector<LocusCounter> counters;
    std::int64_t bytes = 0;
    int last_locus = first_locus - 1;
    while (last_locus < locus_count) {
        LocusCounter next(symbol_sets[static_cast<std::size_t>(last_locus)]);
        const std::int64_t more = next.most_bytes(individual_count);
        if (!counters.empty() && bytes + more > group_bytes)
            break;
        bytes += more;
        counters.push_back(std::move(next));
        ++last_locus;
    }

    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(&genotypes[individual][4 * first_locus - 3]);
        for (LocusCounter& counter : counters) {
            counter.add(copies);
            copies += 4;
        }
    }

    tallies.clear();
    for (LocusCounter& counter : counters)
        tallies.push_back(counter.finish());
    return last_locus;
}
