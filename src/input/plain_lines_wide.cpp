// The copy of a plain line's symbols into its row where the processor can
// compress bytes (AVX-512 VBMI2, asked at run time): 64 bytes at a time, the
// symbols among them found by comparisons and gathered into one run by a
// single instruction, written where the row has got to. The line has been
// swept already, so it holds symbols and blanks only. And the sweep of a
// line where the processor has AVX2: the same tests as the 16-byte sweep,
// on 32 bytes at a time.

#include "input/plain_lines.hpp"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define FOURFOLD_BYTE_COMPRESS __attribute__((target("avx512f,avx512bw,avx512vbmi2")))

namespace {

FOURFOLD_BYTE_COMPRESS inline __mmask64 symbols_among(__m512i bytes)
{
    const __m512i folded = _mm512_sub_epi8(_mm512_or_si512(bytes, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('a'));
    const __mmask64 letters = _mm512_cmplt_epu8_mask(folded, _mm512_set1_epi8(26));
    return letters | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('.'));
}

}  // namespace

FOURFOLD_BYTE_COMPRESS void copy_symbols_compressed(const unsigned char* line, std::size_t length, char* row)
{
    std::size_t at = 0;
    char* out = row;
    for (; at + 64 <= length; at += 64) {
        const __m512i bytes = _mm512_loadu_si512(line + at);
        const __mmask64 symbols = symbols_among(bytes);
        const auto count = static_cast<unsigned>(__builtin_popcountll(symbols));
        const __m512i packed = _mm512_maskz_compress_epi8(symbols, bytes);
        _mm512_mask_storeu_epi8(out, count == 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1, packed);
        out += count;
    }
    if (at < length) {
        const __mmask64 inside = (__mmask64{1} << (length - at)) - 1;
        const __m512i bytes = _mm512_maskz_loadu_epi8(inside, line + at);
        const __mmask64 symbols = symbols_among(bytes) & inside;
        const auto count = static_cast<unsigned>(__builtin_popcountll(symbols));
        const __m512i packed = _mm512_maskz_compress_epi8(symbols, bytes);
        _mm512_mask_storeu_epi8(out, (__mmask64{1} << count) - 1, packed);
    }
}

#define FOURFOLD_AVX2 __attribute__((target("avx2,popcnt")))

namespace {

// The symbols among 32 bytes, and those that are symbols or blanks, as
// bits (bit k for byte k).
struct ThirtyTwo {
    std::uint32_t symbols;
    std::uint32_t fitting;
};

FOURFOLD_AVX2 inline ThirtyTwo classify_avx2(__m256i bytes)
{
    // Letters are the bytes whose (b | 0x20) - 'a' is below 26 unsigned:
    // the minimum of it and 25 is itself just for those.
    const __m256i folded = _mm256_sub_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(folded, _mm256_set1_epi8(25)), folded);
    const __m256i symbol = _mm256_or_si256(letter, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('.')));
    const __m256i blank = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                                                          _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t'))),
                                          _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\v')),
                                                          _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\f'))));
    return ThirtyTwo{static_cast<std::uint32_t>(_mm256_movemask_epi8(symbol)),
                     static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(symbol, blank)))};
}

}  // namespace

FOURFOLD_AVX2 LineSweep sweep_line_avx2(const unsigned char* bytes, std::size_t length)
{
    std::uint64_t symbols = 0;
    std::uint32_t fitting = ~std::uint32_t{0};
    std::size_t at = 0;
    for (; at + 32 <= length; at += 32) {
        const ThirtyTwo t = classify_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at)));
        symbols += static_cast<std::uint64_t>(__builtin_popcount(t.symbols));
        fitting &= t.fitting;
    }
    if (at < length) {
        // The last piece through a copy, blanks past the line's end.
        alignas(32) unsigned char last[32];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, bytes + at, length - at);
        const ThirtyTwo t = classify_avx2(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
        symbols += static_cast<std::uint64_t>(__builtin_popcount(t.symbols));
        fitting &= t.fitting;
    }
    LineSweep sweep;
    sweep.symbols = static_cast<std::uint32_t>(symbols);
    sweep.plain = fitting == ~std::uint32_t{0};
    return sweep;
}

#else

void copy_symbols_compressed(const unsigned char*, std::size_t, char*) {}
LineSweep sweep_line_avx2(const unsigned char*, std::size_t) { return {}; }

#endif
