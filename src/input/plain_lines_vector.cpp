// The sweep of a plain line and the compressing copy of its symbols, written
// once with Highway and compiled for each vector width; the caller picks the
// version for the widest unit present (plain_lines_kernels.hpp).
//
// Letters are the bytes whose (b | 0x20) - 'a' is below 26 as an unsigned
// byte: the minimum of it and 25 is itself just for those. Blanks are space,
// tab, VT and FF.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "input/plain_lines_vector.cpp"
// The byte compress belongs to Highway's AVX3_DL group, which it only
// compiles when asked.
#ifndef HWY_WANT_AVX3_DL
#define HWY_WANT_AVX3_DL 1
#endif
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "input/plain_lines_kernels.hpp"

HWY_BEFORE_NAMESPACE();
namespace plain_line_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Compiled for the x86 vector units only (SSSE3 and wider).
#if HWY_TARGET <= HWY_SSSE3

template <class D>
HWY_INLINE hn::Mask<D> symbols_among(D d, hn::Vec<D> bytes)
{
    const auto folded = hn::Sub(hn::Or(bytes, hn::Set(d, 0x20)), hn::Set(d, 'a'));
    const auto letter = hn::Eq(hn::Min(folded, hn::Set(d, 25)), folded);
    return hn::Or(letter, hn::Eq(bytes, hn::Set(d, '.')));
}

template <class D>
HWY_INLINE hn::Mask<D> blanks_among(D d, hn::Vec<D> bytes)
{
    return hn::Or(hn::Or(hn::Eq(bytes, hn::Set(d, ' ')), hn::Eq(bytes, hn::Set(d, '\t'))),
                  hn::Or(hn::Eq(bytes, hn::Set(d, '\v')), hn::Eq(bytes, hn::Set(d, '\f'))));
}

// Each byte lane counts its symbols (a symbol is all ones, subtracted) for
// up to 255 pieces, then the counts are summed: no per-piece bit count.
LineSweep sweep(const unsigned char* bytes, std::size_t length, std::uint16_t* masks)
{
    const hn::ScalableTag<std::uint8_t> d;
    const hn::Repartition<std::uint64_t, decltype(d)> d64;
    const std::size_t lanes = hn::Lanes(d);
    auto fitting = hn::Set(d, 0xFF);
    auto counts = hn::Zero(d);
    std::uint64_t symbols = 0;
    int pieces_counted = 0;
    const auto sum_counts = [&] {
        symbols += hn::GetLane(hn::SumOfLanes(d64, hn::SumsOf8(counts)));
        counts = hn::Zero(d);
        pieces_counted = 0;
    };
    // The masks are kept a 16-byte piece to an entry, bit k for byte k:
    // the mask bits of a vector in memory, whatever its width.
    auto* mask_bytes = reinterpret_cast<std::uint8_t*>(masks);
    const auto take = [&](hn::Vec<decltype(d)> v, std::size_t at, std::size_t pieces_of_16) {
        const auto symbol = symbols_among(d, v);
        fitting = hn::And(fitting, hn::VecFromMask(d, hn::Or(symbol, blanks_among(d, v))));
        counts = hn::Sub(counts, hn::VecFromMask(d, symbol));
        if (mask_bytes != nullptr) {
            std::uint8_t bits[HWY_MAX_BYTES / 8];
            hn::StoreMaskBits(d, symbol, bits);
            std::memcpy(mask_bytes + at / 8, bits, 2 * pieces_of_16);
        }
        if (++pieces_counted == 255)
            sum_counts();
    };
    std::size_t at = 0;
    for (; at + lanes <= length; at += lanes)
        take(hn::LoadU(d, bytes + at), at, lanes / 16);
    if (at < length) {
        // The last piece through a copy, blanks past the line's end.
        HWY_ALIGN std::uint8_t last[HWY_MAX_BYTES];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, bytes + at, length - at);
        take(hn::Load(d, last), at, (length - at + 15) / 16);
    }
    sum_counts();
    LineSweep sweep;
    sweep.symbols = static_cast<std::uint32_t>(symbols);
    sweep.plain = hn::AllTrue(d, hn::Eq(fitting, hn::Set(d, 0xFF)));
    return sweep;
}

#if HWY_TARGET == HWY_AVX3_DL
// The symbols among 64 bytes gathered into one run by a single instruction
// (its register form: the form that stores is far slower on some
// processors), written where the row has got to. The line has been swept
// already, so it holds symbols and blanks only.
void copy_compressed(const unsigned char* line, std::size_t length, char* row)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    auto* out = reinterpret_cast<std::uint8_t*>(row);
    std::size_t at = 0;
    for (; at + lanes <= length; at += lanes) {
        const auto bytes = hn::LoadU(d, line + at);
        const auto symbols = symbols_among(d, bytes);
        const std::size_t count = hn::CountTrue(d, symbols);
        hn::BlendedStore(hn::Compress(bytes, symbols), hn::FirstN(d, count), d, out);
        out += count;
    }
    if (at < length) {
        const auto inside = hn::FirstN(d, length - at);
        const auto bytes = hn::MaskedLoad(inside, d, line + at);
        const auto symbols = hn::And(symbols_among(d, bytes), inside);
        hn::BlendedStore(hn::Compress(bytes, symbols), hn::FirstN(d, hn::CountTrue(d, symbols)), d, out);
    }
}

// The sweep and that copy in one pass, for a stretch whose symbols are
// wanted where it is plain: the symbols are written as they are met, so a
// stretch that is not plain has its symbols written all the same (no more
// bytes than it has symbols), and the caller leaves them unread.
LineSweep sweep_compressed(const unsigned char* bytes, std::size_t length, char* row)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    auto* out = reinterpret_cast<std::uint8_t*>(row);
    auto fitting = hn::Set(d, 0xFF);
    std::size_t symbols = 0;
    std::size_t at = 0;
    for (; at + lanes <= length; at += lanes) {
        const auto v = hn::LoadU(d, bytes + at);
        const auto symbol = symbols_among(d, v);
        fitting = hn::And(fitting, hn::VecFromMask(d, hn::Or(symbol, blanks_among(d, v))));
        const std::size_t count = hn::CountTrue(d, symbol);
        hn::BlendedStore(hn::Compress(v, symbol), hn::FirstN(d, count), d, out + symbols);
        symbols += count;
    }
    if (at < length) {
        // Past the end counts as a blank.
        const auto inside = hn::FirstN(d, length - at);
        const auto v = hn::MaskedLoad(inside, d, bytes + at);
        const auto symbol = hn::And(symbols_among(d, v), inside);
        fitting = hn::And(fitting, hn::VecFromMask(d, hn::Or(hn::Or(symbol, blanks_among(d, v)), hn::Not(inside))));
        const std::size_t count = hn::CountTrue(d, symbol);
        hn::BlendedStore(hn::Compress(v, symbol), hn::FirstN(d, count), d, out + symbols);
        symbols += count;
    }
    LineSweep sweep;
    sweep.symbols = static_cast<std::uint32_t>(symbols);
    sweep.plain = hn::AllTrue(d, hn::Eq(fitting, hn::Set(d, 0xFF)));
    return sweep;
}
#endif

#endif  // HWY_TARGET <= HWY_SSSE3

}  // namespace HWY_NAMESPACE
}  // namespace plain_line_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

SweepKernel vector_sweep(VectorUnit unit)
{
#if HWY_TARGETS & HWY_AVX3
    if (unit >= VectorUnit::avx512)
        return &plain_line_kernels::N_AVX3::sweep;
#endif
#if HWY_TARGETS & HWY_AVX2
    if (unit >= VectorUnit::avx2)
        return &plain_line_kernels::N_AVX2::sweep;
#endif
#if HWY_TARGETS & HWY_SSE4
    if (unit >= VectorUnit::sse4)
        return &plain_line_kernels::N_SSE4::sweep;
#endif
#if HWY_TARGETS & HWY_SSSE3
    if (unit >= VectorUnit::ssse3)
        return &plain_line_kernels::N_SSSE3::sweep;
#endif
    (void)unit;
    return nullptr;
}

CopyKernel compressing_copy(VectorUnit unit)
{
#if HWY_TARGETS & HWY_AVX3_DL
    if (unit >= VectorUnit::avx512 && has_byte_compress())
        return &plain_line_kernels::N_AVX3_DL::copy_compressed;
#endif
    (void)unit;
    return nullptr;
}

SweepCopyKernel compressing_sweep(VectorUnit unit)
{
#if HWY_TARGETS & HWY_AVX3_DL
    if (unit >= VectorUnit::avx512 && has_byte_compress())
        return &plain_line_kernels::N_AVX3_DL::sweep_compressed;
#endif
    (void)unit;
    return nullptr;
}

#endif  // HWY_ONCE
