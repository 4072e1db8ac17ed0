#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tally/genotype_hash.hpp"
#include "core/tally/genotype_tally.hpp"

// The tally of one locus while the individuals are read. A locus that shows
// few symbols keeps one counter for every combination of four of them,
// found from the genotype's bytes without a search; a locus with more keeps
// a hash. Which one, and the size of the table, follow from the number of
// symbols the locus can show (its letters and '.', known from the census
// before any tally), so nothing grows with the order in which symbols turn
// up. A byte beyond that number (never one of the reader's) moves the locus
// to a hash.
class LocusCounter {
public:
    // The most symbols counted directly: 22^4 counters, under 1 MiB.
    static constexpr std::uint32_t most_symbols_counted_directly = 22;

    // A locus that shows at most symbol_bound symbols counts directly when
    // the table of every combination takes at most most_table_counters
    // counters.
    LocusCounter(std::uint32_t symbol_bound, std::int64_t most_table_counters);

    // A table of every combination pays off while it is not much larger
    // than the individuals it counts; a file of few individuals and many
    // loci would otherwise spend its time clearing tables. This is the
    // largest table worth it for a pass over individual_count individuals.
    static std::int64_t table_counters_for(int individual_count) { return 4 * std::int64_t{individual_count}; }
    static bool counts_directly(std::uint32_t symbol_bound, std::int64_t most_table_counters);

    // The most this tally can take, its finished list included, for a
    // locus of at most symbol_bound symbols and individual_count
    // individuals.
    static std::int64_t most_bytes(std::uint32_t symbol_bound, int individual_count);

    // Counts one individual, typed or not (an untyped one enters no list).
    void add(const unsigned char* copies)
    {
        const bool typed = copies[0] != '.';
        if (direct_) {
            const unsigned n0 = number_[copies[0]], n1 = number_[copies[1]], n2 = number_[copies[2]],
                           n3 = number_[copies[3]];
            if (typed && ((n0 | n1 | n2 | n3) & unnumbered) != 0)
                return add_new_symbols(copies);
            // An untyped individual has a counter of its own, whatever its
            // other copies.
            const std::size_t counter =
                typed ? ((std::size_t{n0} * side_ + n1) * side_ + n2) * side_ + n3 : untyped_counter_;
            if (counters_[counter]++ == 0)
                keys_.push_back(genotype_key(reinterpret_cast<const char*>(copies)));
        } else if (typed) {
            const std::uint32_t key = genotype_key(reinterpret_cast<const char*>(copies));
            if (hashed_.add(key))
                keys_.push_back(key);
        }
    }

    // Enters a genotype not counted yet with the count it already has, as
    // the next in order of first appearance (for a locus whose counting
    // moves here from elsewhere).
    void enter(std::uint32_t key, std::int32_t count);

    GenotypeTally finish();

    // The bytes its tables and list take now.
    std::int64_t bytes() const
    {
        return static_cast<std::int64_t>(counters_.capacity() * sizeof(std::int32_t) +
                                         keys_.capacity() * sizeof(std::uint32_t)) +
               hashed_.bytes();
    }

private:
    // The number of a symbol not met yet at the locus: its high bit marks
    // it, so that meeting one is one test of the four numbers together.
    static constexpr unsigned char unnumbered = 0x80;

    std::size_t counter_of(const unsigned char* copies) const
    {
        return ((std::size_t{number_[copies[0]]} * side_ + number_[copies[1]]) * side_ + number_[copies[2]]) * side_ +
               number_[copies[3]];
    }
    std::int32_t count_of(std::uint32_t key) const;
    void add_new_symbols(const unsigned char* copies);
    void switch_to_hash();

    bool direct_ = true;
    // Counted directly: each symbol met gets the next number; the counter of
    // a genotype is its four numbers read as digits in base side_, copy 1
    // first.
    std::uint32_t symbols_ = 0;
    std::uint32_t side_ = 0;
    unsigned char number_[256];
    std::vector<std::int32_t> counters_;
    std::size_t untyped_counter_ = 0;
    GenotypeHash hashed_;
    // The genotypes in order of first appearance.
    std::vector<std::uint32_t> keys_;
};
