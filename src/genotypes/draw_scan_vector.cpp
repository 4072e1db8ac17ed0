// The wide draw scans: many consecutive draws of a locus at once, one per
// lane, each lane's generator state a fixed leap ahead of the one before;
// written once with Highway and compiled for AVX2 (8 lanes) and AVX-512 (16).
// The lanes test each draw against the record as it stood at the start of
// their block: first the pair of its first two rows (late in a locus nearly
// every draw stops there), and where some pair is open, the genotype itself.
// A draw that passes is taken in full by take_draw, in draw order, against
// the record as it stands then. The record only ever gains genotypes, so a
// test against one a little older lets through a few draws more, never
// fewer, and the outcome is the one of the draw-by-draw scan.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "genotypes/draw_scan_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "genotypes/draw_scan.hpp"
#include "genotypes/generator_leap.hpp"

#ifndef FOURFOLD_DRAW_SCAN_TERMS
#define FOURFOLD_DRAW_SCAN_TERMS
namespace draw_scan_detail {

// The terms of GenotypeRanks as 32-bit lanes can look them up, padded to 64
// rows (four vectors of 16 lanes).
struct RankTerms {
    alignas(64) std::int32_t second[64];
    alignas(64) std::int32_t third[64];
    alignas(64) std::int32_t fourth[64];
    constexpr RankTerms() : second(), third(), fourth()
    {
        for (int r = 0; r < 52; ++r) {
            second[r] = static_cast<std::int32_t>(genotype_ranks.second[r]);
            third[r] = static_cast<std::int32_t>(genotype_ranks.third[r]);
            fourth[r] = static_cast<std::int32_t>(genotype_ranks.fourth[r]);
        }
    }
};
inline constexpr RankTerms rank_terms;

}  // namespace draw_scan_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace draw_scan_detail {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Compiled for AVX2 and wider only: narrower units scan draw by draw.
#if HWY_TARGET <= HWY_AVX2

using D = hn::ScalableTag<std::uint32_t>;
using V = hn::Vec<D>;

// draw_row_in_integers in every lane, from the generator states of one
// result.
HWY_INLINE V rows(D d, V state, V high, V low)
{
    const V t = hn::And(hn::ShiftRight<16>(state), hn::Set(d, 0x7FFF));
    const V p = hn::Mul(t, high);
    const V q = hn::Add(hn::Mul(t, low), hn::Set(d, (1u << 29) - 1));
    const V carry = hn::Add(hn::ShiftLeft<11>(hn::And(p, hn::Set(d, 0x7FFFF))), q);
    return hn::Add(hn::ShiftRight<19>(p), hn::ShiftRight<30>(carry));
}

HWY_INLINE V step(D d, V state, std::uint32_t a, std::uint32_t c)
{
    return hn::Add(hn::Mul(state, hn::Set(d, a)), hn::Set(d, c));
}

HWY_INLINE void order(V& x, V& y)
{
    const V low = hn::Min(x, y);
    y = hn::Max(x, y);
    x = low;
}

// Entry `at` of a table of 32-bit words in every lane.
HWY_INLINE V look_up(D d, const std::int32_t* table, V at)
{
    const hn::RebindToSigned<D> di;
    return hn::BitCast(d, hn::GatherIndex(di, table, hn::BitCast(di, at)));
}

// A table of the 64 rows held in registers, where their lanes are 16: each
// look-up takes lane at % 16 of the four parts and chooses among them by
// bits 4 and 5 of at, which is faster than a gather from memory.
struct RowTable {
#if HWY_TARGET <= HWY_AVX3
    V part[4];
#else
    const std::int32_t* entries;
#endif
};

HWY_INLINE RowTable row_table(D d, const std::int32_t* entries)
{
#if HWY_TARGET <= HWY_AVX3
    static_assert(HWY_MAX_BYTES == 64, "four vectors of 16 lanes");
    const auto* words = reinterpret_cast<const std::uint32_t*>(entries);
    return RowTable{{hn::Load(d, words), hn::Load(d, words + 16), hn::Load(d, words + 32), hn::Load(d, words + 48)}};
#else
    (void)d;
    return RowTable{entries};
#endif
}

HWY_INLINE V look_up(D d, const RowTable& table, V at)
{
#if HWY_TARGET <= HWY_AVX3
    const auto lane = hn::IndicesFromVec(d, hn::And(at, hn::Set(d, 15)));
    const auto upper = hn::Ne(hn::And(at, hn::Set(d, 16)), hn::Zero(d));
    const V low = hn::IfThenElse(upper, hn::TableLookupLanes(table.part[1], lane),
                                 hn::TableLookupLanes(table.part[0], lane));
    const V high = hn::IfThenElse(upper, hn::TableLookupLanes(table.part[3], lane),
                                  hn::TableLookupLanes(table.part[2], lane));
    return hn::IfThenElse(hn::Ne(hn::And(at, hn::Set(d, 32)), hn::Zero(d)), high, low);
#else
    return look_up(d, table.entries, at);
#endif
}

// Bit `at` of a record of bits in 32-bit words, in every lane.
HWY_INLINE hn::Mask<D> bit_set(D d, const std::uint32_t* words, V at)
{
    const V word = look_up(d, reinterpret_cast<const std::int32_t*>(words), hn::ShiftRight<5>(at));
    const V one = hn::Set(d, 1);
    return hn::Eq(hn::And(hn::Shr(word, hn::And(at, hn::Set(d, 31))), one), one);
}

void scan(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
          std::int64_t end, std::vector<Discovery>& discoveries)
{
    const D d;
    const auto lanes = static_cast<std::int64_t>(hn::Lanes(d));
    // Each lane's state before its draw: lane j is j draws past `state`.
    HWY_ALIGN std::uint32_t states[HWY_MAX_BYTES / 4];
    for (std::int64_t j = 0; j < lanes; ++j) {
        states[j] = state;
        state = four_steps.a[3] * state + four_steps.c[3];
    }
    V s = hn::Load(d, states);
    const GeneratorLeap block = GeneratorLeap::of_draws(static_cast<std::uint64_t>(lanes));
    const DrawRowFactors factors(source.alleles);
    const V high = hn::Set(d, factors.high);
    const V low = hn::Set(d, factors.low);
    const RowTable second = row_table(d, rank_terms.second);
    const RowTable third = row_table(d, rank_terms.third);
    const RowTable fourth = row_table(d, rank_terms.fourth);
    for (std::int64_t n = first; n < end; n += lanes) {
        V r0 = rows(d, step(d, s, four_steps.a[0], four_steps.c[0]), high, low);
        V r1 = rows(d, step(d, s, four_steps.a[1], four_steps.c[1]), high, low);
        // The pair's bit y % 32 of word 2 x + y / 32, as a bit of 64 a row.
        auto open = bit_set(d, found.open_words(), hn::Add(hn::ShiftLeft<6>(r0), r1));
        if (end - n < lanes)
            open = hn::And(open, hn::FirstN(d, static_cast<std::size_t>(end - n)));
        if (!hn::AllFalse(d, open)) {
            // The genotypes themselves, against the genotypes met (rows
            // sorted by a network of five exchanges, then ranked).
            V r2 = rows(d, step(d, s, four_steps.a[2], four_steps.c[2]), high, low);
            V r3 = rows(d, step(d, s, four_steps.a[3], four_steps.c[3]), high, low);
            order(r0, r1);
            order(r2, r3);
            order(r0, r2);
            order(r1, r3);
            order(r1, r2);
            const V rank = hn::Add(hn::Add(r0, look_up(d, second, r1)),
                                   hn::Add(look_up(d, third, r2), look_up(d, fourth, r3)));
            open = hn::AndNot(bit_set(d, found.found_words(), rank), open);
        }
        if (!hn::AllFalse(d, open)) {
            hn::Store(s, d, states);
            std::uint8_t mask_bytes[8] = {};
            hn::StoreMaskBits(d, open, mask_bytes);
            std::uint64_t bits = 0;
            std::memcpy(&bits, mask_bytes, sizeof bits);
            for (; bits != 0; bits &= bits - 1) {
                const int j = __builtin_ctzll(bits);
                if (take_draw(found, source.row_of, states[j], n + j, discoveries))
                    return;
            }
        }
        s = step(d, s, block.a, block.c);
    }
}

#endif  // HWY_TARGET <= HWY_AVX2

}  // namespace HWY_NAMESPACE
}  // namespace draw_scan_detail
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace draw_scan_detail {

WideScan wide_scan(VectorUnit unit)
{
#if HWY_TARGETS & HWY_AVX3
    if (unit == VectorUnit::avx512)
        return &N_AVX3::scan;
#endif
#if HWY_TARGETS & HWY_AVX2
    if (unit >= VectorUnit::avx2)
        return &N_AVX2::scan;
#endif
    (void)unit;
    return nullptr;
}

}  // namespace draw_scan_detail

#endif  // HWY_ONCE
