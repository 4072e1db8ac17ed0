#include "input/plain_lines.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "input/byte_kinds.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// The symbols among 16 bytes (0xFF each, else 0), and whether any byte is
// neither a symbol nor a blank. Letters are the bytes whose (b | 0x20) - 'a'
// is below 26 unsigned, tested as a signed comparison with the sign bit
// flipped; blanks are space, tab, VT and FF.
struct Sixteen {
    __m128i symbols;
    __m128i fitting;
};

inline Sixteen classify(__m128i bytes)
{
    const __m128i folded = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letter = _mm_cmplt_epi8(_mm_xor_si128(folded, _mm_set1_epi8(static_cast<char>(0x80))),
                                          _mm_set1_epi8(static_cast<char>(26 - 128)));
    const __m128i symbol = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
    const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\v')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\f'))));
    return Sixteen{symbol, _mm_or_si128(symbol, blank)};
}

// The sum of the 16 byte counts.
inline std::uint32_t byte_sum(__m128i counts)
{
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

#endif

}  // namespace

LineSweep sweep_line(const unsigned char* bytes, std::size_t length, std::uint16_t* masks)
{
    static const bool avx2 = widest_vector_unit() >= VectorUnit::avx2;
    if (masks == nullptr && avx2)
        return sweep_line_avx2(bytes, length);
    LineSweep sweep;
#if defined(__SSE2__)
    // Each byte lane counts its symbols (a symbol is -1, subtracted) for up
    // to 255 pieces, then the counts are summed.
    __m128i fitting = _mm_set1_epi8(-1);
    __m128i counts = _mm_setzero_si128();
    std::uint32_t symbols = 0;
    int pieces_counted = 0;
    std::size_t at = 0;
    auto take = [&](const Sixteen& s) {
        fitting = _mm_and_si128(fitting, s.fitting);
        counts = _mm_sub_epi8(counts, s.symbols);
        if (masks != nullptr)
            masks[at / 16] = static_cast<std::uint16_t>(_mm_movemask_epi8(s.symbols));
        if (++pieces_counted == 255) {
            symbols += byte_sum(counts);
            counts = _mm_setzero_si128();
            pieces_counted = 0;
        }
    };
    for (; at + 16 <= length; at += 16)
        take(classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at))));
    if (at < length) {
        // The last piece through a copy, blanks past the line's end.
        alignas(16) unsigned char last[16];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, bytes + at, length - at);
        take(classify(_mm_load_si128(reinterpret_cast<const __m128i*>(last))));
    }
    sweep.symbols = symbols + byte_sum(counts);
    sweep.plain = _mm_movemask_epi8(fitting) == 0xFFFF;
#else
    std::uint32_t symbols = 0;
    bool plain = true;
    if (masks != nullptr)
        std::memset(masks, 0, sixteens(length) * sizeof *masks);
    for (std::size_t at = 0; at < length; ++at) {
        const bool symbol = is_allele_symbol(bytes[at]);
        symbols += symbol;
        plain &= symbol | is_blank_byte(bytes[at]);
        if (masks != nullptr && symbol)
            masks[at / 16] = static_cast<std::uint16_t>(masks[at / 16] | (1u << (at % 16)));
    }
    sweep.symbols = symbols;
    sweep.plain = plain;
#endif
    return sweep;
}

void SymbolCopier::copy(const unsigned char* line, std::size_t length, std::uint32_t symbols, char* row)
{
    if (symbols == length) {
        std::memcpy(row, line, symbols);
        return;
    }
    if (compress_) {
        copy_symbols_compressed(line, length, row);
        return;
    }
    const std::size_t pieces = sixteens(length);
    if (masks_.size() < pieces)
        masks_.resize(pieces);
    sweep_line(line, length, masks_.data());
    if (layout_.size() != pieces || std::memcmp(layout_.data(), masks_.data(), pieces * sizeof(std::uint16_t)) != 0) {
        layout_.assign(masks_.begin(), masks_.begin() + static_cast<std::ptrdiff_t>(pieces));
        places_.clear();
        for (std::size_t piece = 0; piece < pieces; ++piece)
            for (unsigned bits = layout_[piece]; bits != 0; bits &= bits - 1)
                places_.push_back(static_cast<std::uint32_t>(16 * piece) + static_cast<std::uint32_t>(std::countr_zero(bits)));
    }
    const std::uint32_t* const places = places_.data();
    for (std::uint32_t cell = 0; cell < symbols; ++cell)
        row[cell] = static_cast<char>(line[places[cell]]);
}
