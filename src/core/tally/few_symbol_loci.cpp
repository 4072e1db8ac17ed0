/*
 * Keeps the genotype counts of a run of loci in one block of counters and turns them into tallies
 * at the end. Rows enter through add_row; a locus that meets an unnumbered symbol goes through
 * add_new_symbols, which numbers it or leaves the locus to take_over. With a vector unit, repeated
 * two-letter genotypes wait as ticks that move from 4-bit to 8-bit to 32-bit counts, so counters_
 * is complete only after settle or settle_all. The rows must therefore all be in before the first
 * finish, which settles the whole run once.
 */
#include "core/tally/few_symbol_loci.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bounds up to 3 give side 3 and bound 4 gives side 4, that is 54 or 192 typed counters; a larger
// bound, or a table LocusCounter would not make under the same limit, gives 0.
std::uint32_t FewSymbolLoci::side_counted_here(std::uint32_t bound, std::int64_t most_table_counters)
{
    // A locus of one letter so far keeps room for a second, which a rare
    // allele may bring later.
    const std::uint32_t side = std::max<std::uint32_t>(bound, 3);
    if (side > most_symbols || !LocusCounter::counts_directly(side, most_table_counters))
        return 0;
    return side;
}

// Follows the constructor's requests and must change with them. A locus of side 3 adds 55 counters
// (220 bytes), room for 16 keys (64) and 16 for the allocator: 300 bytes beside its Locus and its
// list's header.
std::size_t FewSymbolLoci::bytes_to_make(const std::uint32_t* bounds, int count, std::int64_t most_table_counters,
                                         VectorUnit widest)
{
    const auto loci = static_cast<std::size_t>(count);
    std::size_t bytes = loci * (sizeof(Locus) + sizeof(std::vector<std::uint32_t>));
    for (std::size_t k = 0; k < loci; ++k)
        if (const std::uint32_t side = side_counted_here(bounds[k], most_table_counters); side != 0)
            bytes += (typed_counters(side) + 1) * sizeof(std::int32_t) +
                     std::min<std::size_t>(typed_counters(side), first_keys_room) * sizeof(std::uint32_t) +
                     bytes_a_request_adds;
    if (group_counter(widest).count != nullptr)
        bytes += plane_words_a_locus * loci * sizeof(std::uint32_t);
    return bytes;
}

FewSymbolLoci::FewSymbolLoci(const std::uint32_t* bounds, int count, std::int64_t most_table_counters,
                             VectorUnit widest)
    : loci_(static_cast<std::size_t>(count)), keys_(static_cast<std::size_t>(count)), groups_(group_counter(widest))
{
    const bool wide = groups_.count != nullptr;
    // Without a vector unit the planes stay empty, which is why the other methods test
    // groups_.count before they index one.
    if (wide) {
        for (std::vector<std::uint32_t>& plane : symbol_planes_)
            plane.assign(loci_.size(), 0);
        counted_plane_.assign(loci_.size(), 0);
        typed_start_plane_.assign(loci_.size(), 0);
        multiplier_plane_.assign(loci_.size(), 0);
        first_counter_plane_.assign(loci_.size(), 0);
        seen_plane_.assign(loci_.size(), 0);
        ticks_low_plane_.assign(loci_.size(), 0);
        ticks_high_plane_.assign(loci_.size(), 0);
        for (std::vector<std::uint32_t>& word : byte_ticks_)
            word.assign(loci_.size(), 0);
        held_.assign(two_letter_codes * loci_.size(), 0);
    }
    std::size_t total = 0;
    for (std::size_t k = 0; k < loci_.size(); ++k) {
        Locus& locus = loci_[k];
        // Done before a locus can be skipped: a zeroed entry would read as number 0, already
        // given, and letters_met would report letters never seen.
        std::fill(std::begin(locus.number), std::end(locus.number), unnumbered);
        const std::uint32_t side = side_counted_here(bounds[k], most_table_counters);
        if (side == 0)
            continue;
        locus.counted_here = true;
        locus.side = static_cast<unsigned char>(side);
        locus.number[0] = 0;
        locus.symbols = 1;
        locus.first_counter = static_cast<std::uint32_t>(total);
        total += typed_counters(side) + 1;
        // Room for the 16 orders of two letters at once (a SNP's ordered
        // genotypes), instead of growing one key at a time: a panel's
        // first window would make and free five lists a locus.
        keys_[k].reserve(std::min<std::size_t>(typed_counters(side), first_keys_room));
        if (wide) {
            counted_plane_[k] = ~std::uint32_t{0};
            // Multiplying puts n0 side^3 + n1 side^2 + n2 side + n3 in the top byte. With side 3,
            // numbers 1, 2, 1, 1 give 27 + 18 + 3 + 1 = 49; with side 4 the largest sum is 255,
            // which still fits.
            multiplier_plane_[k] = 1 | side << 8 | side * side << 16 | side * side * side << 24;
            first_counter_plane_[k] = locus.first_counter;
            // May wrap below zero as unsigned (0 - 26 for a first locus of side 3); adding the top
            // byte, at least 27 for a typed genotype, brings it back to first_counter + 1 or
            // later.
            typed_start_plane_[k] = locus.first_counter - (side * side * side - 1);
        }
    }
    counters_.assign(total, 0);
    for (const Locus& locus : loci_)
        if (locus.counted_here)
            counters_[locus.first_counter] = 1;
}

// Numbers symbols in the order of the copies. When it returns false the individual has not been
// counted, though symbols from its earlier copies may have been numbered.
bool FewSymbolLoci::add_new_symbols(int k, const unsigned char* copies)
{
    Locus& locus = loci_[static_cast<std::size_t>(k)];
    for (int copy = 0; copy < 4; ++copy) {
        const unsigned char code = symbol_code[copies[copy]];
        if (locus.number[code] != unnumbered)
            continue;
        // A byte that is no symbol never gets a number, so it always ends here. With side 3, '.',
        // 'A' and 'G' fill the table and a 'T' stops the locus.
        if (code == symbol_codes - 1 || locus.symbols == locus.side) {
            stop_counting(k);  // left to a LocusCounter from here on
            return false;
        }
        // Uses the count before it is increased: number 1 goes to plane 0, number 2 to plane 1, as
        // the vector count expects.
        if (groups_.count != nullptr)
            symbol_planes_[locus.symbols - 1][static_cast<std::size_t>(k)] = copies[copy] * 0x01010101u;
        locus.number[code] = locus.symbols++;
    }
    // All four copies are numbered by now, so add cannot call back here.
    return add(k, copies);
}

// Clearing the plane makes the locus's group fail the vector test, so its loci go one by one and
// add refuses this one. Counters, numbers and ticks stay for take_over.
void FewSymbolLoci::stop_counting(int k)
{
    loci_[static_cast<std::size_t>(k)].counted_here = false;
    if (groups_.count != nullptr)
        counted_plane_[static_cast<std::size_t>(k)] = 0;
}

// With side 3, a key of numbers 1, 2, 1, 1 reads 49 in base 3, and 49 - 26 puts it at
// first_counter + 23.
std::size_t FewSymbolLoci::counter_of(const Locus& locus, std::uint32_t key) const
{
    unsigned char copies[4];
    std::memcpy(copies, &key, sizeof copies);
    return counter_at(locus, locus.number[symbol_code[copies[0]]], locus.number[symbol_code[copies[1]]],
                      locus.number[symbol_code[copies[2]]], locus.number[symbol_code[copies[3]]]);
}

void FewSymbolLoci::spill_ticks()
{
    // Word by word over every locus, so that the loop runs in vectors; a
    // byte takes at most 15 a spell, so 17 spells fit it.
    constexpr std::uint32_t low_nibbles = 0x0F0F0F0Fu;
    const std::size_t count = loci_.size();
    std::uint32_t* const low = ticks_low_plane_.data();
    std::uint32_t* const high = ticks_high_plane_.data();
    // This order must agree with byte_word and byte_shift: code 11 is nibble 3 of the high word,
    // so it lands in odd_high, byte 1.
    std::uint32_t* const even_low = byte_ticks_[0].data();
    std::uint32_t* const odd_low = byte_ticks_[1].data();
    std::uint32_t* const even_high = byte_ticks_[2].data();
    std::uint32_t* const odd_high = byte_ticks_[3].data();
    for (std::size_t k = 0; k < count; ++k) {
        even_low[k] += low[k] & low_nibbles;
        odd_low[k] += (low[k] >> 4) & low_nibbles;
        even_high[k] += high[k] & low_nibbles;
        odd_high[k] += (high[k] >> 4) & low_nibbles;
        low[k] = 0;
        high[k] = 0;
    }
    ticked_rows_ = 0;
    if (++spells_ == most_spells)
        spill_byte_ticks();
}

// held_ lies code by code, so each pass runs over neighbouring words.
void FewSymbolLoci::spill_byte_ticks()
{
    const std::size_t count = loci_.size();
    for (int c = 0; c < two_letter_codes; ++c) {
        const std::uint32_t* word = byte_ticks_[byte_word(c)].data();
        const int shift = byte_shift(c);
        std::uint32_t* held = held_.data() + static_cast<std::size_t>(c) * count;
        for (std::size_t k = 0; k < count; ++k)
            held[k] += (word[k] >> shift) & 0xFFu;
    }
    for (std::vector<std::uint32_t>& word : byte_ticks_)
        std::fill(word.begin(), word.end(), 0);
    spells_ = 0;
}

void FewSymbolLoci::settle(int k)
{
    // settle_all leaves the ticks and held counts in place, so settling again after it would add
    // them twice.
    if (groups_.count == nullptr || all_settled_)
        return;
    const auto at = static_cast<std::size_t>(k);
    const Locus& locus = loci_[at];
    for (int c = 0; c < two_letter_codes; ++c) {
        std::uint32_t& held = held_[static_cast<std::size_t>(c) * loci_.size() + at];
        const std::uint32_t ticks = pending_ticks(c, at);
        if (held + ticks == 0)
            continue;
        counters_[two_letter_counter(locus, c)] += static_cast<std::int32_t>(held + ticks);
        held = 0;
    }
    ticks_low_plane_[at] = 0;
    ticks_high_plane_[at] = 0;
    for (std::vector<std::uint32_t>& word : byte_ticks_)
        word[at] = 0;
}

void FewSymbolLoci::settle_all()
{
    // Set even without a vector unit, so that finish comes here only once.
    all_settled_ = true;
    if (groups_.count == nullptr)
        return;
    const std::size_t count = loci_.size();
    for (int c = 0; c < two_letter_codes; ++c) {
        const std::uint32_t* held = held_.data() + static_cast<std::size_t>(c) * count;
        for (std::size_t k = 0; k < count; ++k) {
            const Locus& locus = loci_[k];
            // (A locus taken over was settled then, and is ticked no more.)
            if (!locus.counted_here)
                continue;
            counters_[two_letter_counter(locus, c)] += static_cast<std::int32_t>(held[k] + pending_ticks(c, k));
        }
    }
}

// Call it only once add has refused the locus: it does not clear counted_here, and it empties the
// key list while the counters keep their values. The ticks must be settled before any counter is
// read.
LocusCounter FewSymbolLoci::take_over(int k, std::int64_t most_table_counters)
{
    settle(k);
    // The locus has shown more symbols than its bound: a hash counts it from
    // here on, starting from the genotypes counted so far, in their order.
    LocusCounter counter(LocusCounter::most_symbols_counted_directly + 1, most_table_counters);
    const Locus& locus = loci_[static_cast<std::size_t>(k)];
    std::vector<std::uint32_t>& keys = keys_[static_cast<std::size_t>(k)];
    for (const std::uint32_t key : keys)
        counter.enter(key, counters_[counter_of(locus, key)]);
    keys = {};
    return counter;
}

// Moves the key list out, so it can give a locus's tally only once; counts[i] belongs to keys[i].
GenotypeTally FewSymbolLoci::finish(int k)
{
    if (!all_settled_)
        settle_all();
    const Locus& locus = loci_[static_cast<std::size_t>(k)];
    GenotypeTally tally;
    tally.keys = std::move(keys_[static_cast<std::size_t>(k)]);
    tally.counts.reserve(tally.keys.size());
    for (const std::uint32_t key : tally.keys)
        tally.counts.push_back(counters_[counter_of(locus, key)]);
    return tally;
}

std::uint64_t FewSymbolLoci::letters_met(int k) const
{
    // Every symbol met at the locus, in any copy of any individual, was
    // given a number.
    const Locus& locus = loci_[static_cast<std::size_t>(k)];
    static_assert(letter_count <= 63 && sizeof(Locus) >= 64 && offsetof(Locus, number) == 0,
                  "a locus's numbers are read 64 bytes at once");
#if defined(__SSE2__)
    // The high bit of each number says it is not given: the letters (codes
    // 1 to letter_count, bit n - 1 for code n) are the bytes where it is
    // clear.
    std::uint64_t unnumbered_bits = 0;
    for (int part = 0; part < 4; ++part) {
        // The aligned load relies on Locus being aligned to 64 bytes.
        const __m128i numbers = _mm_load_si128(reinterpret_cast<const __m128i*>(&locus) + part);
        unnumbered_bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(numbers))) << (16 * part);
    }
    // The shift drops '.' (code 0) and the mask drops code 53 and the fields behind the numbers.
    // 'C' has code 3, so its clear bit 3 becomes bit 2.
    const std::uint64_t letters = (~unnumbered_bits >> 1) & ((std::uint64_t{1} << letter_count) - 1);
#else
    std::uint64_t letters = 0;
    for (int n = 0; n < letter_count; ++n)
        if (locus.number[n + 1] != unnumbered)
            letters |= std::uint64_t{1} << n;
#endif
    // (Letter number n is bit n of symbol_bits.letter.)
    return letters;
}

std::int64_t FewSymbolLoci::bytes() const
{
    // The planes are all sized by the number of loci, so the capacity of counted_plane_ stands for
    // each; it is 0 without a vector unit.
    std::int64_t total = static_cast<std::int64_t>(loci_.capacity() * sizeof(Locus) +
                                                   counters_.capacity() * sizeof(std::int32_t) +
                                                   keys_.capacity() * sizeof(std::vector<std::uint32_t>) +
                                                   plane_words_a_locus * counted_plane_.capacity() *
                                                       sizeof(std::uint32_t));
    for (const std::vector<std::uint32_t>& keys : keys_)
        total += static_cast<std::int64_t>(keys.capacity() * sizeof(std::uint32_t));
    return total;
}
