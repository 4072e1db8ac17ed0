#pragma once

#include <cstddef>
#include <vector>

#include "input/block_lines.hpp"
#include "input/plain_lines.hpp"

// What the reading does with each piece of a block as it reads it, while
// its bytes are in the processor's cache: the line feeds and, in a block of
// places, the sweep of each line and the symbols of its plain stretches.

// Where look_through_piece leaves the symbols of the plain stretches it
// sweeps: in the block, each stretch listed in segments.
struct PieceSymbols {
    unsigned char* block;
    std::vector<SymbolSegment>* segments;
    SymbolCopier* copier;
    // Where the symbols of the line under way go in the block (its start,
    // or its first stretch in this thread's slice), kept from one piece to
    // the next.
    std::size_t* line_base;
};

// Looks through a piece of a block of places, piece[0..size), which starts
// at `offset` in the block: adds the places of its line feeds to found and,
// with sweeps, the sweep of each line it ends to sweeps, `partial` being
// the sweep of the line's bytes before the piece (and after, of the bytes
// after its last line feed). A carriage return before a line feed is not
// swept where it is in the same piece (elsewhere the line is not plain,
// and the thread that takes it sweeps it again). With `symbols`, the
// symbols of each plain stretch swept go to the block at the stretch's
// place, and the stretch to segments.
void look_through_piece(const unsigned char* piece, std::size_t size, std::size_t offset,
                        std::vector<std::size_t>& found, std::vector<LineSweep>* sweeps, LineSweep& partial,
                        const PieceSymbols* symbols = nullptr);
