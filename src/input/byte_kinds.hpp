#pragma once

#include <cstdint>

#include "core/symbols.hpp"

// What each byte of a genotype file is to the reader. The file is read in
// text mode: a carriage return is dropped and the byte after it taken in
// its place (so CR LF reads as LF), and a Ctrl-Z ends the data.

constexpr unsigned char ctrl_z = 26;

enum class ByteKind : unsigned char { symbol, blank, line_feed, carriage_return, end_of_data, other };

// Space, tab, VT and FF: whitespace within a line. Written as comparisons,
// not as a bit mask, which the compiler cannot widen.
constexpr bool is_blank_byte(unsigned char b)
{
    return (b == ' ') | ((static_cast<unsigned char>(b - '\t') < 4) & (b != '\n'));
}

struct ByteKinds {
    ByteKind of[256];
    constexpr ByteKinds() : of()
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            of[b] = is_allele_symbol(byte) ? ByteKind::symbol
                    : is_blank_byte(byte)  ? ByteKind::blank
                    : byte == '\n'         ? ByteKind::line_feed
                    : byte == '\r'         ? ByteKind::carriage_return
                    : byte == ctrl_z       ? ByteKind::end_of_data
                                           : ByteKind::other;
        }
    }
};
inline constexpr ByteKinds byte_kinds;

// Counts the symbols among bytes[0..length) into symbols, where length is at
// most one read chunk; false when a byte is neither a symbol nor a blank.
// With a shape to fill, also marks in it which bytes are symbols (1) and
// which are blanks (0).
template <bool with_shape>
bool count_plain_symbols(const unsigned char* bytes, std::uint32_t length, std::uint32_t& symbols,
                         unsigned char* shape)
{
    // Counted in blocks of 255 bytes, whose counts fit a byte, so that the
    // compiler can keep 16 counts in one vector register.
    constexpr std::uint32_t block_length = 255;
    std::uint32_t total = 0;
    unsigned char stray = 0;
    for (std::uint32_t block = 0; block < length; block += block_length) {
        const std::uint32_t end = length - block < block_length ? length : block + block_length;
        unsigned char in_block = 0;
        for (std::uint32_t at = block; at < end; ++at) {
            const auto symbol = static_cast<unsigned char>(is_allele_symbol(bytes[at]));
            if constexpr (with_shape)
                shape[at] = symbol;
            in_block = static_cast<unsigned char>(in_block + symbol);
            stray |= static_cast<unsigned char>((symbol | static_cast<unsigned char>(is_blank_byte(bytes[at]))) ^ 1);
        }
        total += in_block;
    }
    symbols = total;
    return stray == 0;
}
