// The count of a row several loci at a time (FewSymbolLoci), written once
// with Highway and compiled for each vector width. A group is counted here
// only when every byte of its copies is a symbol its locus has numbered
// already; any other group goes locus by locus, which numbers new symbols
// and hands on the loci it cannot count.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/tally/few_symbol_loci_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/symbols.hpp"
#include "core/tally/few_symbol_kernels.hpp"
#include "core/tally/genotype_tally.hpp"

HWY_BEFORE_NAMESPACE();
namespace few_symbol_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Compiled for the x86 vector units only (SSSE3 and wider).
#if HWY_TARGET <= HWY_SSSE3

int count_groups(const FewSymbolPlanes& planes, const unsigned char* copies, int first, int count,
                 std::int32_t* counters, std::vector<std::uint32_t>* keys)
{
    const hn::ScalableTag<std::uint32_t> d32;
    const hn::Repartition<std::uint8_t, decltype(d32)> d8;
    const hn::RebindToSigned<decltype(d32)> di;
    const int lanes = static_cast<int>(hn::Lanes(d32));
    const auto dot = hn::Set(d8, unscored_copy);
    const auto zero = hn::Zero(d8);
    const auto ones = hn::Set(d32, ~std::uint32_t{0});
    const auto one = hn::Set(d32, 1);
    const auto first_copy = hn::Set(d32, 0xFFu);  // copy 1's byte of a locus
    const auto plane = [&](const std::uint32_t* of, int k) { return hn::LoadU(d32, of + k); };
    const auto byte_plane = [&](const std::uint32_t* of, int k) { return hn::BitCast(d8, plane(of, k)); };
    HWY_ALIGN std::uint32_t at[HWY_MAX_BYTES / 4];
    int k = first;
    for (; k + lanes <= count; k += lanes) {
        const auto bytes = hn::LoadU(d8, copies + 4 * k);
        const auto is1 = hn::VecFromMask(d8, hn::Eq(bytes, byte_plane(planes.symbols[0], k)));
        const auto is2 = hn::VecFromMask(d8, hn::Eq(bytes, byte_plane(planes.symbols[1], k)));
        const auto is3 = hn::VecFromMask(d8, hn::Eq(bytes, byte_plane(planes.symbols[2], k)));
        const auto is_dot = hn::VecFromMask(d8, hn::Eq(bytes, dot));
        // A 0 byte would match a number not given yet.
        const auto numbered =
            hn::AndNot(hn::VecFromMask(d8, hn::Eq(bytes, zero)),
                       hn::And(byte_plane(planes.counted, k), hn::Or(hn::Or(is_dot, is1), hn::Or(is2, is3))));
        if (!hn::AllTrue(d8, hn::MaskFromVec(numbered)))
            return k;
        // A locus's two first letters (numbers 1 and 2) in all four copies
        // make most genotypes of a panel: such a genotype is ticked in the
        // locus's tick words (its code, copy i of letter 2 in bit i, picks a
        // nibble) unless its code has not been counted yet, which must go
        // through the counters to join the list in order. Any other typed
        // genotype goes through the counters too; an untyped one (copy 1
        // '.') is not counted: its counter, the locus's first, is one no
        // list reads.
        const auto two_letters = hn::Eq(hn::BitCast(d32, hn::Or(is1, is2)), ones);
        const auto code = hn::ShiftRight<24>(
            hn::Mul(hn::And(hn::BitCast(d32, is2), hn::Set(d32, 0x08040201u)), hn::Set(d32, 0x01010101u)));
        const auto code_bit = hn::Shl(one, code);
        const auto seen = plane(planes.seen, k);
        const auto untyped = hn::Eq(hn::And(hn::BitCast(d32, is_dot), first_copy), first_copy);
        const auto ticked = hn::And(two_letters, hn::Ne(hn::And(code_bit, seen), hn::Zero(d32)));
        const auto tick = hn::Shl(one, hn::ShiftLeft<2>(hn::And(code, hn::Set(d32, 7))));
        const auto high = hn::Gt(code, hn::Set(d32, 7));
        hn::StoreU(hn::Add(plane(planes.ticks_low, k), hn::IfThenElseZero(hn::AndNot(high, ticked), tick)), d32,
                   planes.ticks_low + k);
        hn::StoreU(hn::Add(plane(planes.ticks_high, k), hn::IfThenElseZero(hn::And(high, ticked), tick)), d32,
                   planes.ticks_high + k);
        const auto counted = hn::Not(hn::Or(ticked, untyped));
        if (hn::AllFalse(d32, counted))
            continue;
        // Each byte's number (-1 for a match, so subtracted), then the
        // counter: the numbers' weighted sum lands in the top byte (the
        // comparison is signed: the start of the typed counters of the
        // first locus lies below 0).
        const auto numbers = hn::Sub(hn::Sub(hn::Sub(zero, is1), hn::Add(is2, is2)), hn::Add(is3, hn::Add(is3, is3)));
        const auto top = hn::ShiftRight<24>(hn::Mul(hn::BitCast(d32, numbers), plane(planes.multiplier, k)));
        const auto counter = hn::Max(hn::BitCast(di, hn::Add(top, plane(planes.typed_start, k))),
                                     hn::BitCast(di, plane(planes.first_counter, k)));
        hn::Store(hn::BitCast(d32, counter), d32, at);
        std::uint8_t mask_bytes[8] = {};
        hn::StoreMaskBits(d32, counted, mask_bytes);
        std::uint32_t left = 0;
        std::memcpy(&left, mask_bytes, sizeof left);
        for (; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            if (counters[at[i]]++ == 0)
                keys[k + i].push_back(genotype_key(reinterpret_cast<const char*>(copies + 4 * (k + i))));
        }
        hn::StoreU(hn::Or(seen, hn::IfThenElseZero(two_letters, code_bit)), d32, planes.seen + k);
    }
    return k;
}

int lanes() { return static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>())); }

#endif  // HWY_TARGET <= HWY_SSSE3

}  // namespace HWY_NAMESPACE
}  // namespace few_symbol_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

GroupCounter group_counter(VectorUnit unit)
{
#if HWY_TARGETS & HWY_AVX3
    if (unit >= VectorUnit::avx512)
        return GroupCounter{&few_symbol_kernels::N_AVX3::count_groups, few_symbol_kernels::N_AVX3::lanes()};
#endif
#if HWY_TARGETS & HWY_AVX2
    if (unit >= VectorUnit::avx2)
        return GroupCounter{&few_symbol_kernels::N_AVX2::count_groups, few_symbol_kernels::N_AVX2::lanes()};
#endif
#if HWY_TARGETS & HWY_SSE4
    if (unit >= VectorUnit::sse4)
        return GroupCounter{&few_symbol_kernels::N_SSE4::count_groups, few_symbol_kernels::N_SSE4::lanes()};
#endif
#if HWY_TARGETS & HWY_SSSE3
    if (unit >= VectorUnit::ssse3)
        return GroupCounter{&few_symbol_kernels::N_SSSE3::count_groups, few_symbol_kernels::N_SSSE3::lanes()};
#endif
    (void)unit;
    return GroupCounter{};
}

#endif  // HWY_ONCE
