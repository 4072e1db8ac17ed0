#include "run/genotype_tally.hpp"

#include <algorithm>
#include <bit>
#include <deque>
#include <iterator>

namespace {

// Bit of each symbol in a set of symbols: the letters take bits 0 to 51 and
// '.' bit 52; any other byte sets bit 63.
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

// A locus that shows at most this many symbols keeps one counter for every
// combination of four of them (22^4 counters, under 1 MiB), found from the
// genotype's bytes without a search; a locus with more keeps a hash.
constexpr std::uint32_t most_symbols_counted_directly = 22;

// Loci whose tallies take at most this much together share a pass: about
// what the cache next to one core holds, so that the counters stay there
// while the matrix streams past; and no more than a small share of the
// genotypes' own bytes, so that the tallies add little to a run's memory.
constexpr std::int64_t cache_bytes = std::int64_t{1} << 20;
constexpr std::int64_t matrix_share = 64;

// The first individuals tell how many symbols each locus shows, to size its
// counters and group the loci; a symbol met later only costs a rebuild.
constexpr int sampled_individuals = 1024;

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

    // Enters a key not yet present with the count it already has.
    void enter(std::uint32_t key, std::int32_t count)
    {
        add(key);
        std::size_t at = hash(key);
        while (slots_[at].key != key)
            at = (at + 1) & mask_;
        slots_[at].count = count;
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
class LocusCounter {
public:
    LocusCounter(std::uint32_t expected_symbols, int individual_count)
    {
        if (!counts_directly(expected_symbols, individual_count)) {
            direct_ = false;
            return;
        }
        std::fill(std::begin(number_), std::end(number_), unnumbered);
        for (auto& weights : weight_)
            std::fill(std::begin(weights), std::end(weights), unnumbered_weight);
        resize(std::max<std::uint32_t>(expected_symbols, 1));
    }

    // The most this tally takes while it keeps the number of symbols
    // expected, for individual_count individuals.
    // A table of every combination pays off while it is not much larger
    // than the individuals it counts; a file of few individuals and many
    // loci would otherwise spend its time clearing tables.
    static bool counts_directly(std::uint32_t expected_symbols, int individual_count)
    {
        const std::int64_t s = std::max<std::uint32_t>(expected_symbols, 1);
        return expected_symbols <= most_symbols_counted_directly && s * s * s * s <= 4 * std::int64_t{individual_count};
    }

    static std::int64_t most_bytes(std::uint32_t expected_symbols, int individual_count)
    {
        const std::int64_t s = std::max<std::uint32_t>(expected_symbols, 1);
        const std::int64_t combinations = s * s * s * s;
        if (counts_directly(expected_symbols, individual_count))
            return combinations * static_cast<std::int64_t>(sizeof(std::int32_t) + sizeof(std::uint32_t));
        return 24 * std::min<std::int64_t>(combinations, individual_count);
    }

    // Counts one individual, typed or not.
    void add(const unsigned char* copies)
    {
        const bool typed = copies[0] != '.';
        if (direct_) {
            // A symbol not numbered yet has a weight that carries the sum
            // past every counter; the sum is not meaningful for an untyped
            // individual, which has a counter of its own.
            const std::size_t counter = typed ? counter_of(copies) : untyped_counter_;
            if (counter <= untyped_counter_) {
                if (counters_[counter]++ == 0)
                    keys_.push_back(genotype_key(reinterpret_cast<const char*>(copies)));
                return;
            }
            number_symbols(copies);
            add(copies);
        } else if (typed) {
            const std::uint32_t key = genotype_key(reinterpret_cast<const char*>(copies));
            if (hashed_.add(key))
                keys_.push_back(key);
        }
    }

    GenotypeTally finish()
    {
        GenotypeTally tally;
        tally.counts.reserve(keys_.size());
        for (const std::uint32_t key : keys_)
            tally.counts.push_back(count_of(key));
        tally.keys = std::move(keys_);
        return tally;
    }

private:
    static constexpr unsigned char unnumbered = 0xFF;
    static constexpr std::uint32_t unnumbered_weight = std::uint32_t{1} << 30;

    std::size_t counter_of(const unsigned char* copies) const
    {
        return std::size_t{weight_[0][copies[0]]} + weight_[1][copies[1]] + weight_[2][copies[2]] +
               weight_[3][copies[3]];
    }

    std::int32_t count_of(std::uint32_t key) const
    {
        if (!direct_)
            return hashed_.count_of(key);
        unsigned char copies[4];
        std::memcpy(copies, &key, 4);
        return counters_[counter_of(copies)];
    }

    // Gives the symbols of a typed genotype that have none their numbers,
    // in order, making room for them.
    void number_symbols(const unsigned char* copies)
    {
        for (int copy = 0; copy < 4; ++copy)
            if (number_[copies[copy]] == unnumbered)
                number_[copies[copy]] = static_cast<unsigned char>(symbols_++);
        if (symbols_ > most_symbols_counted_directly)
            switch_to_hash();
        else if (symbols_ > side_)
            resize(symbols_);
        else
            set_weights(side_);
    }

    // The genotype of counter k is the four digits of k in base side: the
    // numbers of its symbols, copy 1 first.
    void set_weights(std::uint32_t side)
    {
        for (int b = 0; b < 256; ++b) {
            if (number_[b] == unnumbered)
                continue;
            std::uint32_t place = number_[b];
            for (int copy = 3; copy >= 0; --copy) {
                weight_[copy][b] = place;
                place *= side;
            }
        }
    }

    // Counters for side symbols; the counts found so far move along.
    void resize(std::uint32_t side)
    {
        std::vector<std::int32_t> counts;
        counts.reserve(keys_.size());
        for (const std::uint32_t key : keys_)
            counts.push_back(count_of(key));
        const std::int32_t untyped = counters_.empty() ? 1 : counters_[untyped_counter_];

        side_ = side;
        set_weights(side_);
        untyped_counter_ = static_cast<std::size_t>(side_) * side_ * side_ * side_;
        counters_.assign(untyped_counter_ + 1, 0);
        // It starts at 1, so that the untyped individuals never enter the
        // list of genotypes.
        counters_[untyped_counter_] = untyped;
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            unsigned char copies[4];
            std::memcpy(copies, &keys_[k], 4);
            counters_[counter_of(copies)] = counts[k];
        }
    }

    void switch_to_hash()
    {
        for (const std::uint32_t key : keys_) {
            unsigned char copies[4];
            std::memcpy(copies, &key, 4);
            hashed_.enter(key, counters_[counter_of(copies)]);
        }
        direct_ = false;
        counters_ = std::vector<std::int32_t>();
    }

    bool direct_ = true;
    // Counted directly: each symbol met gets the next number; the counter of
    // a genotype is the sum of one weight per copy.
    std::uint32_t symbols_ = 0;
    std::uint32_t side_ = 0;
    unsigned char number_[256];
    std::uint32_t weight_[4][256];
    std::vector<std::int32_t> counters_;
    std::size_t untyped_counter_ = 0;
    GenotypeHash hashed_;
    // The genotypes in order of first appearance.
    std::vector<std::uint32_t> keys_;
};

}  // namespace

int tally_genotypes(int individual_count, int locus_count, int first_locus, const CharMatrix& genotypes,
                    std::vector<GenotypeTally>& tallies)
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
            if (copies[0] != '.')  // typed
                set |= symbol_bits.of[copies[0]] | symbol_bits.of[copies[1]] | symbol_bits.of[copies[2]] |
                       symbol_bits.of[copies[3]];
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

    tallies.clear();
    for (LocusCounter& counter : counters)
        tallies.push_back(counter.finish());
    return last_locus;
}

std::int64_t TallyStore::budget_for(int individual_count, int column_count)
{
    return std::max<std::int64_t>(std::int64_t{1} << 16, std::int64_t{individual_count} * column_count / 64);
}

void TallyStore::offer(int first_locus, int last_locus, std::vector<GenotypeTally>& tallies)
{
    if (closed_ || (!groups_.empty() && groups_.back().last_locus + 1 != first_locus) ||
        (groups_.empty() && first_locus != 1)) {
        closed_ = true;
        return;
    }
    std::int64_t bytes = 0;
    for (const GenotypeTally& tally : tallies)
        bytes += static_cast<std::int64_t>(tally.keys.size() * (sizeof(std::uint32_t) + sizeof(std::int32_t)));
    if (used_ + bytes > budget_) {
        closed_ = true;
        return;
    }
    used_ += bytes;
    groups_.push_back(Group{first_locus, last_locus, std::move(tallies)});
    tallies.clear();
}

const std::vector<GenotypeTally>* TallyStore::group_at(int first_locus, int& last_locus) const
{
    // Groups are kept in locus order from locus 1, and asked for in the same
    // order, so the one wanted is found by a search over the few kept.
    for (const Group& group : groups_) {
        if (group.first_locus == first_locus) {
            last_locus = group.last_locus;
            return &group.tallies;
        }
    }
    return nullptr;
}
