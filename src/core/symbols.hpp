#pragma once

#include <cstdint>

// An allele copy is one byte: one of the 52 ASCII letters (A to Z and a to
// z, upper and lower case being different alleles) or '.' for a copy that
// was not scored. Symbols are compared as bytes, with no case folding. This
// is the one place that says which bytes are which; the reader, the census
// and the tallies all ask here.

constexpr unsigned char unscored_copy = '.';
constexpr int letter_count = 52;

// Written as arithmetic rather than a look-up so that the compiler can test
// many bytes at once: (b | 0x20) maps A-Z onto a-z and nothing else onto
// them.
constexpr bool is_allele_letter(unsigned char b)
{
    return static_cast<unsigned char>((b | 0x20) - 'a') < 26;
}

// Bitwise rather than short-circuit, so that no branch stands in a loop over
// many bytes.
constexpr bool is_allele_symbol(unsigned char b) { return is_allele_letter(b) | (b == unscored_copy); }

// The letters numbered 0 to 51: A-Z, then a-z (the order of their codes).
constexpr int letter_number(unsigned char b) { return b <= 'Z' ? b - 'A' : b - 'a' + 26; }
constexpr unsigned char letter_of_number(int n)
{
    return static_cast<unsigned char>(n < 26 ? 'A' + n : 'a' + (n - 26));
}

// A symbol's bit in a set of symbols held in 64 bits: the letters take bits
// 0 to 51 and '.' bit 52; in `symbol`, any other byte sets bit 63, and in
// `letter` only the letters have a bit.
struct SymbolBits {
    std::uint64_t letter[256];
    std::uint64_t symbol[256];
    constexpr SymbolBits() : letter(), symbol()
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            letter[b] = is_allele_letter(byte) ? std::uint64_t{1} << letter_number(byte) : 0;
            symbol[b] = is_allele_letter(byte) ? letter[b]
                        : byte == unscored_copy ? std::uint64_t{1} << letter_count
                                                : std::uint64_t{1} << 63;
        }
    }
};
inline constexpr SymbolBits symbol_bits;

// The letters among the four copies of a genotype, as a set of letter bits.
inline std::uint64_t letters_of_genotype(const unsigned char* copies)
{
    return symbol_bits.letter[copies[0]] | symbol_bits.letter[copies[1]] | symbol_bits.letter[copies[2]] |
           symbol_bits.letter[copies[3]];
}
