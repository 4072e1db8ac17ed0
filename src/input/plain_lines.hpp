#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector_unit.hpp"

// Nearly every line of a genotype file is an individual written in allele
// symbols and blanks only. Such a plain line is taken whole: one sweep over
// it, a vector of bytes at a time, tells that nothing else is in it and counts
// its symbols, and the symbols are then copied into the individual's row
// from where the sweep found them. Any other line goes to the byte-by-byte
// walk of the reader.

// What one sweep tells of a line (its bytes without the line end).
struct LineSweep {
    std::uint32_t symbols = 0;
    bool plain = false;  // every byte a symbol or a blank
};

// The 16-byte pieces of a line of `length` bytes.
inline std::size_t sixteens(std::size_t length) { return (length + 15) / 16; }

// Sweeps bytes[0..length); with masks (sixteens(length) entries), also keeps
// which bytes of each 16 are symbols, bit k for byte k. The vector code is
// that of the widest unit present, or of `unit` (one the processor has).
LineSweep sweep_line(const unsigned char* bytes, std::size_t length, std::uint16_t* masks);
LineSweep sweep_line(const unsigned char* bytes, std::size_t length, std::uint16_t* masks, VectorUnit unit);

// Copies the symbols of a plain line into row, in order. The places of the
// symbols are worked out once for a layout of symbols and blanks and used
// again while the next lines have the same layout, as the lines of one file
// nearly always do; a copier belongs to one thread.
class SymbolCopier {
public:
    // Vector code no wider than `widest` (tests run the narrower code too).
    explicit SymbolCopier(VectorUnit widest = widest_vector_unit());

    void copy(const unsigned char* line, std::size_t length, std::uint32_t symbols, char* row);
    // The line's sweep, and its symbols copied into row where it is plain;
    // where it is not, row may be written up to the symbols it counted
    // (a line looked through in a buffer is swept and copied in one pass
    // where the processor has the byte compress).
    LineSweep sweep_and_copy(const unsigned char* line, std::size_t length, char* row);

private:
    VectorUnit unit_;
    void (*compressing_copy_)(const unsigned char* line, std::size_t length, char* row);
    LineSweep (*compressing_sweep_)(const unsigned char* line, std::size_t length, char* row);
    std::vector<std::uint16_t> masks_;
    std::vector<std::uint16_t> layout_;
    std::vector<std::uint32_t> places_;
};
