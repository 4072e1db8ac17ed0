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

    LocusCounter(std::uint32_t symbol_bound, int individual_count);

    // A table of every combination pays off while it is not much larger
    // than the individuals it counts; a file of few individuals and many
    // loci would otherwise spend its time clearing tables.
    static bool counts_directly(std::uint32_t symbol_bound, int individual_count);

    // The most this tally can take, its finished list included, for a
    // locus of at most symbol_bound symbols and individual_count
    // individuals.
    static std::int64_t most_bytes(std::uint32_t symbol_bound, int individual_count);

    // Counts one individual, typed or not (an untyped one enters no list).
    void add(const unsigned char* copies);

    GenotypeTally finish();

private:
    static constexpr unsigned char unnumbered = 0xFF;
    // A symbol not numbered yet has a weight that carries the sum past every
    // counter, so that meeting it is one comparison.
    static constexpr std::uint32_t unnumbered_weight = std::uint32_t{1} << 30;

    std::size_t counter_of(const unsigned char* copies) const
    {
        return std::size_t{weight_[0][copies[0]]} + weight_[1][copies[1]] + weight_[2][copies[2]] +
               weight_[3][copies[3]];
    }
    std::int32_t count_of(std::uint32_t key) const;
    void number_symbols(const unsigned char* copies);
    void switch_to_hash();

    bool direct_ = true;
    // Counted directly: each symbol met gets the next number; the counter of
    // a genotype is the sum of one weight per copy, the genotype's numbers
    // read as four digits in base side_, copy 1 first.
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
