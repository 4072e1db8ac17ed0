/*
 * Collects the positions of a piece's line feeds first, then cuts the piece at them and sweeps
 * each stretch between two feeds. The state of an unfinished line lives with the caller, in
 * `partial` and `*line_base`, so the pieces of a block must come in order with the same two
 * variables.
 */
#include "input/read_piece.hpp"

void look_through_piece(const unsigned char* piece, std::size_t size, std::size_t offset,
                        std::vector<std::size_t>& found, std::vector<LineSweep>* sweeps, LineSweep& partial,
                        const PieceSymbols* symbols)
{
    const auto sweep_stretch = [&](std::size_t from, std::size_t to) {
        if (symbols == nullptr) {
            add_sweep(partial, sweep_line(piece + from, to - from, nullptr));
            return;
        }
        // (Where the stretch is not plain, its symbols may still be written:
        // within the line's own place, which nothing reads then.)
        const std::size_t at = *symbols->line_base + partial.symbols;
        // The symbols go after those already counted for this line: with a base of 100 and 8
        // symbols swept, this stretch is written from 108. The place must be worked out before
        // `add_sweep` takes this stretch into `partial`.
        const LineSweep stretch =
            symbols->copier->sweep_and_copy(piece + from, to - from, reinterpret_cast<char*>(symbols->block + at));
        if (stretch.plain && stretch.symbols > 0)
            symbols->segments->push_back(SymbolSegment{offset + from, to - from, stretch.symbols, at});
        add_sweep(partial, stretch);
    };
    // `found` may already hold the feeds of earlier pieces, shifted to block positions; starting
    // here keeps them from being shifted twice.
    const std::size_t first = found.size();
    add_line_feeds(piece, 0, size, found);
    std::size_t segment = 0;
    for (std::size_t f = first; f < found.size(); ++f) {
        if (sweeps != nullptr) {
            std::size_t line_end = found[f];
            if (line_end > segment && piece[line_end - 1] == '\r')
                --line_end;
            sweep_stretch(segment, line_end);
            sweeps->push_back(partial);
            partial = LineSweep{0, true};
            segment = found[f] + 1;
            if (symbols != nullptr)
                *symbols->line_base = offset + segment;
        }
        found[f] += offset;
    }
    if (sweeps != nullptr)
        sweep_stretch(segment, size);
}
