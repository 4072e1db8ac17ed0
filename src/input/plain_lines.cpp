/*
 * Classifies the bytes of a line, counts its symbols and packs them into a row, through kernels
 * chosen by vector unit with byte loops to fall back on. A sweep supplies the verdict and the
 * count, and copy relies on both. Masks from a sweep become a list of symbol positions, which the
 * copier keeps between calls and rebuilds when the layout changes.
 */
#include "input/plain_lines.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "input/byte_kinds.hpp"
#include "input/plain_lines_kernels.hpp"

namespace {

// The sweep without a vector unit, byte by byte.
LineSweep sweep_bytes(const unsigned char* bytes, std::size_t length, std::uint16_t* masks)
{
    std::uint32_t symbols = 0;
    bool plain = true;
    // The loop only sets bits, so stale ones must go first. A symbol at byte 18 sets bit 2 of
    // masks[1].
    if (masks != nullptr)
        std::memset(masks, 0, sixteens(length) * sizeof *masks);
    for (std::size_t at = 0; at < length; ++at) {
        const bool symbol = is_allele_symbol(bytes[at]);
        symbols += symbol;
        plain &= symbol | is_blank_byte(bytes[at]);
        if (masks != nullptr && symbol)
            masks[at / 16] = static_cast<std::uint16_t>(masks[at / 16] | (1u << (at % 16)));
    }
    LineSweep sweep;
    sweep.symbols = symbols;
    sweep.plain = plain;
    return sweep;
}

SweepKernel sweep_kernel(VectorUnit unit)
{
    const SweepKernel kernel = vector_sweep(unit);
    return kernel != nullptr ? kernel : &sweep_bytes;
}

}  // namespace

LineSweep sweep_line(const unsigned char* bytes, std::size_t length, std::uint16_t* masks)
{
    // Chosen on the first call and kept for the rest of the run.
    static const SweepKernel kernel = sweep_kernel(widest_vector_unit());
    return kernel(bytes, length, masks);
}

LineSweep sweep_line(const unsigned char* bytes, std::size_t length, std::uint16_t* masks, VectorUnit unit)
{
    return sweep_kernel(unit)(bytes, length, masks);
}

SymbolCopier::SymbolCopier(VectorUnit widest)
    : unit_(widest), compressing_copy_(compressing_copy(widest)), compressing_sweep_(compressing_sweep(widest))
{
}

LineSweep SymbolCopier::sweep_and_copy(const unsigned char* line, std::size_t length, char* row)
{
    if (compressing_sweep_ != nullptr)
        return compressing_sweep_(line, length, row);
    const LineSweep sweep = sweep_line(line, length, nullptr, unit_);
    if (sweep.plain && sweep.symbols > 0)
        copy(line, length, sweep.symbols, row);
    return sweep;
}

void SymbolCopier::copy(const unsigned char* line, std::size_t length, std::uint32_t symbols, char* row)
{
    // No blanks means no gaps to close, so the bytes can be copied as they stand.
    if (symbols == length) {
        std::memcpy(row, line, symbols);
        return;
    }
    if (compressing_copy_ != nullptr) {
        compressing_copy_(line, length, row);
        return;
    }
    const std::size_t pieces = sixteens(length);
    if (masks_.size() < pieces)
        masks_.resize(pieces);
    sweep_line(line, length, masks_.data(), unit_);
    // masks_ only grows and may be longer than this line needs, so just its first entries are
    // compared; layout_ has the exact size.
    if (layout_.size() != pieces || std::memcmp(layout_.data(), masks_.data(), pieces * sizeof(std::uint16_t)) != 0) {
        layout_.assign(masks_.begin(), masks_.begin() + static_cast<std::ptrdiff_t>(pieces));
        places_.clear();
        // Clearing the lowest set bit each time gives the positions in ascending order: bits 0 and
        // 2 of piece 1 become places 16 and 18.
        for (std::size_t piece = 0; piece < pieces; ++piece)
            for (unsigned bits = layout_[piece]; bits != 0; bits &= bits - 1)
                places_.push_back(static_cast<std::uint32_t>(16 * piece) + static_cast<std::uint32_t>(std::countr_zero(bits)));
    }
    const std::uint32_t* const places = places_.data();
    for (std::uint32_t cell = 0; cell < symbols; ++cell)
        row[cell] = static_cast<char>(line[places[cell]]);
}
