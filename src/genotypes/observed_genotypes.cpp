#include "genotypes/observed_genotypes.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "run/analysis_tables.hpp"

namespace {

// Genotypes are told apart by their four bytes as written, read as one
// 32-bit key; a key is never 0, since symbols are letters or '.'.
std::uint32_t genotype_key(const char* copies)
{
    std::uint32_t key;
    std::memcpy(&key, copies, sizeof key);
    return key;
}

// An index of the genotypes of a locus that shows many different symbols:
// open addressing over the keys, at most half full, each slot holding a key
// and its count side by side.
class GenotypeHash {
public:
    // Adds one individual; true when the genotype is new.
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

// Bit of each symbol in the set of symbols a locus shows: the letters take
// bits 0 to 51 and '.' bit 52; any other byte sets bit 63.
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

// A locus whose typed individuals show at most this many symbols keeps one
// counter for every possible genotype (22^4 counters, under 1 MiB): the
// genotype's bytes give its counter directly, without a search.
constexpr int most_symbols_counted_directly = 22;

// The genotype list of one locus while the individuals are read: the
// genotypes in order of first appearance, and their counts.
struct LocusGenotypes {
    std::vector<std::uint32_t> keys;
    // Counted directly: the number of each symbol among the locus's symbols
    // (in bit order), and one counter per combination of four numbers.
    bool direct = false;
    std::uint32_t symbols = 0;
    unsigned char number[256] = {};
    std::vector<std::int32_t> counters;
    GenotypeHash hashed;

    void prepare(std::uint64_t symbol_set)
    {
        symbols = static_cast<std::uint32_t>(std::popcount(symbol_set));
        direct = (symbol_set & other_byte) == 0 && symbols <= most_symbols_counted_directly;
        if (!direct)
            return;
        for (int b = 0; b < 256; ++b)
            if ((symbol_set & symbol_bits.of[b]) != 0)
                number[b] = static_cast<unsigned char>(std::popcount(symbol_set & (symbol_bits.of[b] - 1)));
        counters.assign(static_cast<std::size_t>(symbols) * symbols * symbols * symbols, 0);
    }

    // Bytes this list may take at most for a locus of individual_count
    // individuals, to put loci in groups.
    std::int64_t most_bytes(int individual_count) const
    {
        if (direct)
            return static_cast<std::int64_t>(counters.size()) * (sizeof(std::int32_t) + sizeof(std::uint32_t));
        const std::int64_t s = symbols;
        return 24 * std::min<std::int64_t>(s * s * s * s, individual_count);
    }

    std::size_t counter_of(const char* copies) const
    {
        const auto* c = reinterpret_cast<const unsigned char*>(copies);
        return ((static_cast<std::size_t>(number[c[0]]) * symbols + number[c[1]]) * symbols + number[c[2]]) *
                   symbols +
               number[c[3]];
    }

    void add(const char* copies)
    {
        if (direct) {
            if (counters[counter_of(copies)]++ == 0)
                keys.push_back(genotype_key(copies));
        } else if (hashed.add(genotype_key(copies))) {
            keys.push_back(genotype_key(copies));
        }
    }

    std::int32_t count_of(std::uint32_t key) const
    {
        if (!direct)
            return hashed.count_of(key);
        char copies[4];
        std::memcpy(copies, &key, 4);
        return counters[counter_of(copies)];
    }
};

// Loci whose lists, at their largest, take this much together are listed in
// one pass over the individuals: about what one core's cache holds.
constexpr std::int64_t group_bytes = 1 << 20;

}  // namespace

void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes,
                        CharMatrix& distinct_genotypes, IntVector& genotype_counts, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq)
{
    // Between loci only the rows the last list used are cleared again, so
    // that every row past a locus's list reads "...." with count 0.
    for (int row = 1; row <= individual_count; ++row) {
        for (int copy = 1; copy <= 4; ++copy)
            distinct_genotypes[row][copy] = '.';
        genotype_counts[row] = 0;
    }
    int rows_in_use = 0;

    // The matrix is read row by row, every row whole, rather than one pass
    // per locus that would read all of it for four bytes of each row. A
    // first pass finds the symbols each locus shows among typed
    // individuals, which decides how its genotypes are counted; then loci
    // are listed in groups that share one pass each.
    std::vector<std::uint64_t> symbol_sets(static_cast<std::size_t>(locus_count), 0);
    for (int individual = 1; individual <= individual_count; ++individual) {
        const auto* copies = reinterpret_cast<const unsigned char*>(genotypes[individual].data());
        for (std::uint64_t& set : symbol_sets) {
            if (copies[0] != '.')  // typed
                set |= symbol_bits.of[copies[0]] | symbol_bits.of[copies[1]] | symbol_bits.of[copies[2]] |
                       symbol_bits.of[copies[3]];
            copies += 4;
        }
    }

    for (int first_locus = 1; first_locus <= locus_count;) {
        std::vector<LocusGenotypes> lists;
        std::int64_t bytes = 0;
        int last_locus = first_locus - 1;
        while (last_locus < locus_count) {
            LocusGenotypes next;
            next.prepare(symbol_sets[static_cast<std::size_t>(last_locus)]);
            const std::int64_t more = next.most_bytes(individual_count);
            if (!lists.empty() && bytes + more > group_bytes)
                break;
            bytes += more;
            lists.push_back(std::move(next));
            ++last_locus;
        }

        for (int individual = 1; individual <= individual_count; ++individual) {
            const char* copies = &genotypes[individual][4 * first_locus - 3];
            for (LocusGenotypes& list : lists) {
                if (copies[0] != '.')  // typed
                    list.add(copies);
                copies += 4;
            }
        }

        for (int locus = first_locus; locus <= last_locus; ++locus) {
            const LocusGenotypes& list = lists[static_cast<std::size_t>(locus - first_locus)];
            for (int row = 1; row <= rows_in_use; ++row) {
                for (int copy = 1; copy <= 4; ++copy)
                    distinct_genotypes[row][copy] = '.';
                genotype_counts[row] = 0;
            }
            // Rows fill from the front in order of first appearance.
            const int listed = static_cast<int>(list.keys.size());
            for (int row = 1; row <= listed; ++row) {
                const std::uint32_t key = list.keys[static_cast<std::size_t>(row - 1)];
                std::memcpy(&distinct_genotypes[row][1], &key, 4);
                genotype_counts[row] = list.count_of(key);
            }
            rows_in_use = listed;

            int g = 0;
            for (int row = 1; row <= listed; ++row)
                if (is_allele_letter(static_cast<unsigned char>(distinct_genotypes[row][1])))
                    ++g;
            locus_stats[locus][col::G] = static_cast<float>(g);

            // The rows past the list hold no genotype and count for nothing.
            observed_classes(locus, listed, distinct_genotypes, genotype_counts, locus_stats, observed_class_freq);
        }
        first_locus = last_locus + 1;
    }
}
