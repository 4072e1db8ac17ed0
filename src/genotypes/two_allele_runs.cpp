#include "genotypes/two_allele_runs.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/parallel.hpp"
#include "genotypes/found_genotypes.hpp"
#include "genotypes/generator_leap.hpp"
#include "genotypes/genotype_draws.hpp"

namespace {

// Draws made at once: about this many a locus of two alleles still to find
// (they take some 25 on average), at least this many and at most this many;
// a thread makes a slice of them at a time.
constexpr std::int64_t draws_per_two_allele_locus = 32;
constexpr std::int64_t fewest_draws_ahead = std::int64_t{1} << 12;
constexpr std::int64_t most_draws_ahead = std::int64_t{1} << 22;
constexpr std::int64_t draws_per_slice = std::int64_t{1} << 14;
// The most draws a span holds, and the draws past its slice a thread looks
// at to measure the spans of its slice's last draws: a locus that takes
// more (a chance of about (15/16)^1024) is found draw by draw.
constexpr std::int64_t longest_span = 1024;
// How far ahead of the locus under way its spans are asked for: some ten
// loci.
constexpr std::int64_t spans_looked_ahead = 256;
// Loci whose genotypes a thread reads off its draws at once.
constexpr std::int64_t loci_per_slice = 1024;

// The draws [first, first + count) counted from the generator's state
// `start`, each as its four rows in bits 0 to 3 (bit k for the k-th
// result), into bits[0 .. count - 1], on up to `threads` threads.
void make_draws(const unsigned char* row_of, std::uint32_t start, std::int64_t first, std::int64_t count, int threads,
                unsigned char* bits)
{
    for_each_chunk(threads, count, draws_per_slice, [&](std::int64_t from, std::int64_t end) {
        std::uint32_t state = GeneratorLeap::of_draws(first + from)(start);
        for (std::int64_t n = from; n < end; ++n) {
            const unsigned d0 = row_of[lcg::output(four_steps.a[0] * state + four_steps.c[0])],
                           d1 = row_of[lcg::output(four_steps.a[1] * state + four_steps.c[1])],
                           d2 = row_of[lcg::output(four_steps.a[2] * state + four_steps.c[2])],
                           d3 = row_of[lcg::output(four_steps.a[3] * state + four_steps.c[3])];
            state = four_steps.a[3] * state + four_steps.c[3];
            bits[n] = static_cast<unsigned char>(d0 | (d1 << 1) | (d2 << 2) | (d3 << 3));
        }
    });
}

// A draw's four bits as its packed genotype (pack_drawn), as its genotype
// (the number of copies of row 1) and as the bit of that genotype (tables:
// the processors the program is built for need not count bits in one
// instruction).
struct DrawsOfBits {
    std::uint32_t packed[16];
    unsigned genotype[16];
    unsigned genotype_bit[16];
    DrawsOfBits() : packed(), genotype(), genotype_bit()
    {
        for (unsigned bits = 0; bits < 16; ++bits) {
            packed[bits] = pack_drawn(bits & 1u, (bits >> 1) & 1u, (bits >> 2) & 1u, (bits >> 3) & 1u);
            genotype[bits] = static_cast<unsigned>(std::popcount(bits));
            genotype_bit[bits] = 1u << genotype[bits];
        }
    }
};
const DrawsOfBits draws_of_bits;

// For every draw k on hand, the draws a locus of two alleles that started
// there would take: from draw k up to and with the one that brings the
// last of its five genotypes to appear; 0 where that one lies past the
// draws on hand or past the longest span. Each slice is walked backwards
// from a little past its end, keeping where each genotype next appears: a
// few operations a draw, without a branch that depends on the draws (one
// would be mistaken about every other draw: some four times slower).
#if defined(__SSE2__)
// Where each genotype next appears, counted from the slice's start, in the
// 16-bit lanes 0 to 4 of a vector (lanes 5 to 7 hold the least number, so
// that the largest lane is the last of the five), one selection a draw.
static_assert(draws_per_slice + longest_span < 32767, "a slice's places must fit 16 bits");
struct GenotypeLanes {
    __m128i of_bits[16];  // all ones in the lane of the draw's genotype
    GenotypeLanes() : of_bits()
    {
        for (unsigned bits = 0; bits < 16; ++bits) {
            alignas(16) std::int16_t lanes[8] = {};
            lanes[std::popcount(bits)] = -1;
            of_bits[bits] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        }
    }
};
const GenotypeLanes genotype_lanes;

void measure_spans(const unsigned char* bits, std::int64_t count, int threads, std::uint16_t* span)
{
    for_each_chunk(threads, count, draws_per_slice, [&](std::int64_t from, std::int64_t end) {
        // Not yet seen: far enough that no span reaches it.
        constexpr short unseen = 32767;
        __m128i next = _mm_setr_epi16(unseen, unseen, unseen, unseen, unseen, -32768, -32768, -32768);
        const auto see = [&](std::int64_t k) {
            const __m128i lane = genotype_lanes.of_bits[bits[k]];
            const __m128i here = _mm_set1_epi16(static_cast<short>(k - from));
            next = _mm_or_si128(_mm_andnot_si128(lane, next), _mm_and_si128(lane, here));
        };
        std::int64_t k = std::min(count, end + longest_span) - 1;
        for (; k >= end; --k)
            see(k);
        for (; k >= from; --k) {
            see(k);
            __m128i last = _mm_max_epi16(next, _mm_shuffle_epi32(next, 0x4E));
            last = _mm_max_epi16(last, _mm_shuffle_epi32(last, 0xB1));
            last = _mm_max_epi16(last, _mm_shufflelo_epi16(last, 0xB1));
            const std::int64_t after = static_cast<std::int16_t>(_mm_cvtsi128_si32(last)) - (k - from);
            span[k] = after < longest_span ? static_cast<std::uint16_t>(after + 1) : std::uint16_t{0};
        }
    });
}
#else
void measure_spans(const unsigned char* bits, std::int64_t count, int threads, std::uint16_t* span)
{
    for_each_chunk(threads, count, draws_per_slice, [&](std::int64_t from, std::int64_t end) {
        // Past the draws on hand, or not yet seen: far enough that no
        // span reaches it.
        const std::int64_t unseen = std::numeric_limits<std::int64_t>::max() / 2;
        std::int64_t next[5] = {unseen, unseen, unseen, unseen, unseen};
        for (std::int64_t k = std::min(count, end + longest_span) - 1; k >= from; --k) {
            next[draws_of_bits.genotype[bits[k]]] = k;
            if (k >= end)
                continue;
            const std::int64_t last = std::max(std::max(std::max(next[0], next[1]), std::max(next[2], next[3])), next[4]);
            span[k] = last - k < longest_span ? static_cast<std::uint16_t>(last - k + 1) : std::uint16_t{0};
        }
    });
}
#endif

// The draws of a run on hand: bits[k] is draw first + k. Made afresh from
// the draw `at` on, about as many as the loci left will take. The storage
// is kept from one making to the next and never cleared, so that its pages
// are first touched by the threads making the draws, each its own slices,
// rather than all cleared on one thread beforehand. With several threads
// the spans of the draws on hand are measured with them (span[k] for
// draw first + k); one thread finds each locus draw by draw, which is
// quicker than measuring every span.
struct RunDraws {
    const unsigned char* table;
    std::uint32_t start;
    int threads;
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t room = 0;
    std::unique_ptr<unsigned char[]> bits;
    std::unique_ptr<std::uint16_t[]> spans;

    std::int64_t end() const { return first + count; }
    unsigned at(std::int64_t draw) const { return bits[static_cast<std::size_t>(draw - first)]; }
    // The span of the draw `draw`, 0 where it is not on hand or not known.
    std::int64_t span(std::int64_t draw) const
    {
        if (spans == nullptr || draw < first || draw >= end())
            return 0;
        return spans[static_cast<std::size_t>(draw - first)];
    }
    void look_ahead(std::int64_t draw) const
    {
        if (spans != nullptr && draw >= first && draw + spans_looked_ahead < end())
            __builtin_prefetch(spans.get() + (draw - first + spans_looked_ahead));
    }
    void make_from(std::int64_t from, std::int64_t two_allele_loci_left)
    {
        first = from;
        count = std::clamp(draws_per_two_allele_locus * two_allele_loci_left, fewest_draws_ahead, most_draws_ahead);
        if (count > room) {
            bits.reset();
            spans.reset();
            bits.reset(new unsigned char[static_cast<std::size_t>(count)]);
            if (threads > 1)
                spans.reset(new std::uint16_t[static_cast<std::size_t>(count)]);
            room = count;
        }
        make_draws(table, start, first, count, threads, bits.get());
        if (spans != nullptr)
            measure_spans(bits.get(), count, threads, spans.get());
    }
};

// A locus of two alleles found by its span, its genotypes not yet read
// off: its first draw, and where its five genotypes go in the list.
struct SpannedLocus {
    std::int64_t first_draw;
    std::size_t genotypes_at;
};

// The genotypes of the loci found by their spans, read off their draws in
// order of discovery, on every thread (each locus alone).
void read_off(const RunDraws& draws, const std::vector<SpannedLocus>& loci, std::uint32_t* genotypes)
{
    for_each_chunk(draws.threads, static_cast<std::int64_t>(loci.size()), loci_per_slice,
                   [&](std::int64_t from, std::int64_t end) {
                       for (std::int64_t k = from; k < end; ++k) {
                           const SpannedLocus& locus = loci[static_cast<std::size_t>(k)];
                           std::uint32_t* out = genotypes + locus.genotypes_at;
                           unsigned met = 0;
                           for (std::int64_t d = locus.first_draw; met != 0x1fu; ++d) {
                               const unsigned draw = draws.at(d);
                               const unsigned bit = draws_of_bits.genotype_bit[draw];
                               if ((met & bit) == 0)
                                   *out++ = draws_of_bits.packed[draw];
                               met |= bit;
                           }
                       }
                   });
}

// The loci of a run from the draw `at` on, one after another: a genotype of
// rows 0 and 1 is its number of copies of row 1; a draw's genotype is
// written at the end of its locus's list, which only a new one lengthens.
// A locus of no allele takes no draw, and one of one allele its first
// draw, whose genotype is its only one. The draws are made as they are
// needed, each time as many as the loci left will take, on every thread.
// Where each locus starts follows from where the one before started, so
// the loci are found in order on this thread: by its span, one step a
// locus, where the spans are measured, their genotypes read off after on
// every thread; otherwise draw by draw, a few operations a draw. Returns
// the draws taken.
std::int64_t find_one_after_another(RunDraws& draws, const std::vector<int>& counts, std::int64_t two_allele_loci_left,
                                    std::vector<std::uint32_t>& drawn)
{
    std::int64_t at = 0;  // the next draw
    std::vector<SpannedLocus> spanned;
    if (draws.threads > 1)
        spanned.reserve(static_cast<std::size_t>(two_allele_loci_left));
    // Before the draws on hand are made afresh, and at the end.
    const auto read_off_spanned = [&] {
        read_off(draws, spanned, drawn.data());
        spanned.clear();
    };
    for (const int count : counts) {
        if (count == 0)
            continue;
        if (count == 1) {
            drawn.push_back(pack_drawn(0, 0, 0, 0));
            ++at;
            continue;
        }
        // The spans are read on this thread one locus after another, each
        // where the one before ends: the ones ahead are asked for early,
        // since other threads wrote them.
        draws.look_ahead(at);
        if (const std::int64_t span = draws.span(at); span != 0) {
            spanned.push_back(SpannedLocus{at, drawn.size()});
            drawn.resize(drawn.size() + 5);
            at += span;
            --two_allele_loci_left;
            continue;
        }
        read_off_spanned();
        unsigned met = 0;
        int found = 0;
        std::uint32_t seen[6];
        while (found < 5) {
            if (at >= draws.end())
                draws.make_from(at, two_allele_loci_left);
            const unsigned draw = draws.at(at);
            const unsigned bit = draws_of_bits.genotype_bit[draw];
            seen[found] = draws_of_bits.packed[draw];
            found += (met & bit) == 0 ? 1 : 0;
            met |= bit;
            ++at;
        }
        drawn.insert(drawn.end(), seen, seen + 5);
        --two_allele_loci_left;
    }
    read_off_spanned();
    return at;
}

}  // namespace

std::int64_t discover_two_allele_run(const unsigned char* two_allele_table, const std::vector<int>& counts,
                                     RandomGenerator& generator, int threads, std::vector<std::uint32_t>& drawn)
{
    const std::uint32_t start = generator.state();
    const std::int64_t two_allele_loci_left = std::count(counts.begin(), counts.end(), 5);
    RunDraws draws{two_allele_table, start, std::max(threads, 1), 0, 0, 0, nullptr, nullptr};
    drawn.reserve(drawn.size() + 5 * static_cast<std::size_t>(two_allele_loci_left) +
                  static_cast<std::size_t>(std::count(counts.begin(), counts.end(), 1)));
    const std::int64_t at = find_one_after_another(draws, counts, two_allele_loci_left, drawn);
    generator.set_state(GeneratorLeap::of_draws(at)(start));
    return at;
}
