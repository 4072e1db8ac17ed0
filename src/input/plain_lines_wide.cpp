// The copy of a plain line's symbols into its row where the processor can
// compress bytes (AVX-512 VBMI2, asked at run time): 64 bytes at a time, the
// symbols among them found by comparisons and gathered into one run by a
// single instruction, written where the row has got to. The line has been
// swept already, so it holds symbols and blanks only.

#include "input/plain_lines.hpp"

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

#else

void copy_symbols_compressed(const unsigned char*, std::size_t, char*) {}

#endif
