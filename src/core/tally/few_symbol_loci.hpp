#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/symbols.hpp"
#include "core/tally/few_symbol_kernels.hpp"
#include "core/tally/genotype_tally.hpp"
#include "core/vector_unit.hpp"
#include "core/tally/locus_counter.hpp"

// The counters of a run of neighbouring loci while a file is read window
// by window, for the loci that show at most four symbols ('.' and up to
// three letters: every biallelic marker of a SNP panel). A panel's
// individuals go by one row at a time, each row touching every locus, so
// what decides the speed is how little of each locus's state a row must
// reach: here a locus is one cache line (its symbols' numbers and where its
// counters start), and the counters of all the run's loci (one for every
// typed genotype its symbols can make, and one for all its untyped
// individuals) lie back to back in one block. A locus with more symbols, or
// one that meets a symbol past its bound later, is left to a LocusCounter
// (take_over), whose tally is the same. Where the processor has a vector
// unit, a row is counted several loci at a time (4, 8 or 16): their symbols
// numbered by comparisons and their counters found by one multiplication,
// the same counters the locus-by-locus count finds; there a genotype of the
// locus's first two letters already counted is only ticked, a few bits in
// a word of the locus, and the ticks join its counters later: a counter
// increased in memory for every genotype cost more than all the rest of
// the count (a panel of biallelic markers: 2.3 to 1.0 ns a genotype).
class FewSymbolLoci {
public:
    // The most symbols a locus counted here may show: 3 x 4^3 counters for
    // its typed genotypes.
    static constexpr std::uint32_t most_symbols = 4;

    // The loci of bounds[0 .. count - 1] (each its letters and '.'); those
    // within most_symbols whose table LocusCounter would make too count
    // here.
    FewSymbolLoci(const std::uint32_t* bounds, int count, std::int64_t most_table_counters,
                  VectorUnit widest = widest_vector_unit());

    // Counts one individual at every locus of the run, copies pointing at
    // the first locus's four; the loci it does not count (add is false)
    // are added to `left`, in order.
    void add_row(const unsigned char* copies, std::vector<int>& left)
    {
        const int count = static_cast<int>(loci_.size());
        add_one_by_one(groups_.count != nullptr ? add_row_in_groups(copies, left) : 0, count, copies, left);
        if (groups_.count != nullptr && ++ticked_rows_ == most_ticked_rows)
            spill_ticks();
    }

    // The bytes the counters of those loci are made of, requested as they
    // are made (for make_heap_room).
    static std::size_t bytes_to_make(const std::uint32_t* bounds, int count, std::int64_t most_table_counters,
                                     VectorUnit widest = widest_vector_unit());

    bool counts(int k) const { return loci_[static_cast<std::size_t>(k)].counted_here; }

    // Counts one individual at locus k of the run, typed or not; false when
    // the locus is not counted here (or no longer: take_over it first).
    bool add(int k, const unsigned char* copies)
    {
        Locus& locus = loci_[static_cast<std::size_t>(k)];
        if (!locus.counted_here)
            return false;
        const unsigned n0 = locus.number[symbol_code[copies[0]]], n1 = locus.number[symbol_code[copies[1]]],
                       n2 = locus.number[symbol_code[copies[2]]], n3 = locus.number[symbol_code[copies[3]]];
        if (((n0 | n1 | n2 | n3) & unnumbered) != 0)
            return add_new_symbols(k, copies);
        const std::size_t counter = counter_at(locus, n0, n1, n2, n3);
        if (counters_[counter]++ == 0)
            keys_[static_cast<std::size_t>(k)].push_back(genotype_key(reinterpret_cast<const char*>(copies)));
        return true;
    }

    // A LocusCounter holding what locus k counted here, which counts it
    // from now on; the locus is then no longer counted here.
    LocusCounter take_over(int k, std::int64_t most_table_counters);

    // The tally of locus k (counted here to the end), and the letters met
    // at it, typed or not.
    GenotypeTally finish(int k);
    std::uint64_t letters_met(int k) const;

    std::int64_t bytes() const;

private:
    // A symbol's code: '.' 0, the letters 1 to 52, any other byte 53.
    static constexpr int symbol_codes = letter_count + 2;
    static constexpr std::array<unsigned char, 256> symbol_code = [] {
        std::array<unsigned char, 256> code{};
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            code[static_cast<std::size_t>(b)] =
                byte == unscored_copy ? 0
                : is_allele_letter(byte) ? static_cast<unsigned char>(letter_number(byte) + 1)
                                         : static_cast<unsigned char>(symbol_codes - 1);
        }
        return code;
    }();
    // The keys a locus counted here has room for from the start.
    static constexpr std::size_t first_keys_room = 16;
    // The number of a symbol not met yet at the locus (and of any byte
    // that is no symbol): its high bit marks it.
    static constexpr unsigned char unnumbered = 0x80;

    struct alignas(64) Locus {
        unsigned char number[symbol_codes];  // by symbol code
        bool counted_here = false;
        unsigned char side = 0;     // the symbols its table has room for
        unsigned char symbols = 0;  // numbered so far, '.' included
        std::uint32_t first_counter = 0;
    };

    // The symbols a locus of `bound` symbols so far is counted with here;
    // 0 where it is not counted here.
    static std::uint32_t side_counted_here(std::uint32_t bound, std::int64_t most_table_counters);
    // The allocator's own bytes beside each request, about.
    static constexpr std::size_t bytes_a_request_adds = 16;
    // The typed genotypes' counters of a locus of `side` symbols: those
    // whose first copy is not '.'.
    static std::size_t typed_counters(std::uint32_t side) { return std::size_t{side - 1} * side * side * side; }
    // The counter of four numbers: '.' is always number 0, so the numbers
    // of a typed genotype read in base side are side^3 or more, and count
    // from the locus's second counter on; every untyped individual (copy 1
    // '.') shares its first, which starts at 1 so that they enter no list.
    static std::size_t counter_at(const Locus& locus, unsigned n0, unsigned n1, unsigned n2, unsigned n3)
    {
        const unsigned side = locus.side;
        if (n0 == 0)
            return locus.first_counter;
        return locus.first_counter + ((n0 * side + n1) * side + n2) * side + n3 - (side * side * side - 1);
    }
    std::size_t counter_of(const Locus& locus, std::uint32_t key) const;
    bool add_new_symbols(int k, const unsigned char* copies);
    void stop_counting(int k);
    // The loci from the first in groups of the vector unit's lanes; how
    // many it took.
    int add_row_in_groups(const unsigned char* copies, std::vector<int>& left)
    {
        const int count = static_cast<int>(loci_.size());
        const FewSymbolPlanes planes{
            {symbol_planes_[0].data(), symbol_planes_[1].data(), symbol_planes_[2].data()},
            counted_plane_.data(),
            multiplier_plane_.data(),
            first_counter_plane_.data(),
            typed_start_plane_.data(),
            seen_plane_.data(),
            ticks_low_plane_.data(),
            ticks_high_plane_.data()};
        for (int k = 0;;) {
            k = groups_.count(planes, copies, k, count, counters_.data(), keys_.data());
            if (k + groups_.lanes > count)
                return k;
            add_one_by_one(k, k + groups_.lanes, copies, left);
            k += groups_.lanes;
        }
    }
    // Loci first .. end - 1 of a row, each on its own.
    void add_one_by_one(int first, int end, const unsigned char* copies, std::vector<int>& left)
    {
        for (int k = first; k < end; ++k)
            if (!add(k, copies + 4 * k))
                left.push_back(k);
    }

    std::vector<Locus> loci_;
    std::vector<std::int32_t> counters_;
    // Locus k's typed genotypes in order of first appearance.
    std::vector<std::vector<std::uint32_t>> keys_;

    // What the counting of several loci at a time reads (FewSymbolPlanes),
    // where there is a vector unit.
    GroupCounter groups_;
    std::vector<std::uint32_t> symbol_planes_[3];
    std::vector<std::uint32_t> counted_plane_;
    std::vector<std::uint32_t> multiplier_plane_;
    std::vector<std::uint32_t> first_counter_plane_;
    std::vector<std::uint32_t> typed_start_plane_;
    // The two-letter genotypes ticked by the vector count (FewSymbolPlanes):
    // the ticks of the last rows, in 4-bit counts, moved every
    // most_ticked_rows rows to 8-bit counts (four words a locus, byte_ticks_),
    // those every most_spells spells to the counts held for each code
    // (held_[c] for every locus), and all of them join the locus's counters
    // before anything reads them (settle). Word j of the 8-bit counts holds
    // in byte b the code 8 (j / 2) + 2 b + j % 2: the even and the odd
    // 4-bit counts of a word of ticks, each moved by one mask. (Moving the
    // 16 codes of every locus to 32-bit counts every 15 rows cost about as
    // much as a sixth of the count itself.)
    static constexpr int two_letter_codes = 16;
    static constexpr int most_ticked_rows = 15;
    static constexpr int most_spells = 255 / most_ticked_rows;
    void spill_ticks();
    void spill_byte_ticks();
    // Where code c's 8-bit count lies: its word of byte_ticks_, and the
    // shift to its byte.
    static int byte_word(int c) { return 2 * (c / 8) + c % 2; }
    static int byte_shift(int c) { return 8 * ((c % 8) / 2); }
    // The counter of two-letter code c at a locus: copy i is letter 2
    // (number 2) where bit i of the code is set, letter 1 otherwise.
    static std::size_t two_letter_counter(const Locus& locus, int c)
    {
        const auto number = [c](int copy) { return 1u + ((static_cast<unsigned>(c) >> copy) & 1u); };
        return counter_at(locus, number(0), number(1), number(2), number(3));
    }
    // The ticks of code c at locus k not yet held.
    std::uint32_t pending_ticks(int c, std::size_t k) const
    {
        const std::uint32_t ticks = ((c < 8 ? ticks_low_plane_ : ticks_high_plane_)[k] >> (4 * (c % 8))) & 0xFu;
        return ticks + ((byte_ticks_[static_cast<std::size_t>(byte_word(c))][k] >> byte_shift(c)) & 0xFFu);
    }
    void settle(int k);
    // settle for every locus, code by code (a pass over each code's held
    // counts in turn, where settling locus after locus would reach 16
    // places far apart for each): once, as the first tally is asked for.
    void settle_all();
    bool all_settled_ = false;
    std::vector<std::uint32_t> seen_plane_;
    std::vector<std::uint32_t> ticks_low_plane_;
    std::vector<std::uint32_t> ticks_high_plane_;
    std::vector<std::uint32_t> byte_ticks_[4];
    std::vector<std::uint32_t> held_;
    // The words a locus takes in the planes above, where there is a vector
    // unit (each plane has one a locus, held_ one a code): the symbols', the
    // 8-bit ticks', the seven named ones (counted, multiplier, first
    // counter, typed start, seen, low and high ticks) and the held counts.
    static constexpr std::size_t named_planes = 7;
    static constexpr std::size_t plane_words_a_locus =
        std::extent_v<decltype(symbol_planes_)> + named_planes + std::extent_v<decltype(byte_ticks_)> + two_letter_codes;
    int ticked_rows_ = 0;
    int spells_ = 0;
};
