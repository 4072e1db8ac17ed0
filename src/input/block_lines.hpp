#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <sys/types.h>

#include "core/offset_containers.hpp"
#include "input/plain_lines.hpp"

// The lines of a block of the genotype file as the walk takes them: where
// each lies, what its sweep told, and the rows the plain ones are copied
// into while their bytes are at hand, on every thread.

// One line of a block, ended by a line feed: where it starts, its bytes
// without the line end (a carriage return before the line feed is not
// counted), where the next line starts, and what the sweep told of it.
// With individual names, the name is the line's first field (it must
// start the line), and the sweep covers the rest.
struct BlockLine {
    std::size_t start;
    std::size_t length;
    std::size_t next;
    std::size_t name_length;
    LineSweep sweep;
    bool copied;  // its symbols are in the row it was likely to take (LikelyRows)
    // Its symbols lie together in the block from its start (a block of
    // places whose rows a window's tally reads where they are).
    bool gathered = false;
};

// A plain stretch of a line that the reading found in one piece it read
// (a line of a block of places, no names): its symbols, already taken out
// of its bytes, lie in the block after those of the line's stretches
// before it that the same reading thread swept, from the line's start or,
// for a line begun in a slice before, from its first stretch here (there
// are no more symbols than bytes, so they stay within the line's bytes);
// the line's row is the stretches of the line put together.
struct SymbolSegment {
    std::size_t place;   // in the block
    std::size_t length;  // its bytes in the file (a carriage return before the line feed left out)
    std::uint32_t symbols;
    std::size_t at;  // where its symbols lie in the block
};

// The rows the lines of a block are likely to take: as nearly always, every
// line an individual's plain line, line k of the block going to row
// first + k. A plain line of a row's length is copied there as soon as it
// is swept, while its bytes are at hand; the walk then keeps the copies of
// the lines up to the first line that is not an individual's plain line
// and copies the rest again where they belong. A row copied into by a line
// that did not take it is written again by the line that does, after the
// sweep, and no row a line took before the block is among them.
struct LikelyRows {
    CharMatrix* matrix = nullptr;  // none: no copies while sweeping
    int first = 0;
    int last = 0;  // the matrix's last row
    std::uint32_t length = 0;  // the symbols of a row
};

// Where the lines of a block are read from when the block holds only their
// places (a file on disk read on several threads): a plain line's row is
// put together from the symbols the reading left in the block
// (SymbolSegment), and any other line is read at its offset into the
// sweeping thread's own buffer, which the processor's cache holds, instead
// of passing through the block in memory. The bytes of a
// line that the walk takes byte by byte, or may copy later, and the names
// are written into the block at their places (`present`: 1 for the name, 2
// for the whole line); the walk reads any other line it needs again.
struct LineSource {
    int fd = -1;
    off_t file_start = 0;      // where byte 0 of the block lies in the file
    unsigned char* block = nullptr;
    char* present = nullptr;   // entry k for line k of the block
    bool rows_later = false;   // a plain line not copied while swept may be copied later
    // The stretches whose symbols the reading left in the block (none
    // where it left none): line k's are segments[line_segments[k] ..
    // line_segments[k + 1]).
    const SymbolSegment* segments = nullptr;
    const std::size_t* line_segments = nullptr;
    // A plain line's symbols are put together in the block, where a
    // window's tally reads its row, instead of copied into its row.
    bool gather = false;
};

// Adds the sweep of a line's next bytes to the sweep of those before.
inline void add_sweep(LineSweep& line, const LineSweep& piece)
{
    line.symbols += piece.symbols;
    line.plain = line.plain && piece.plain;
}

// Adds the places of the line feeds of bytes[from..to) to found, in order.
void add_line_feeds(const unsigned char* bytes, std::size_t from, std::size_t to, std::vector<std::size_t>& found);

// Every line of bytes[0..size) that a line feed ends, found on up to
// `threads` threads, or from the line feeds given (every one in the bytes,
// in order), as the reading found them. Returns where the bytes after the
// last line feed start.
std::size_t find_lines(const unsigned char* bytes, std::size_t size, int threads, std::size_t smallest_shared_block,
                       std::size_t bytes_per_feed_slice, const std::vector<std::size_t>* known_feeds,
                       std::vector<BlockLine>& lines, bool bytes_held = true);

// Sweeps the lines of a block on up to `threads` threads, in chunks of
// about the same number of bytes, copying each plain line of a row's length
// into its likely row.
void sweep_lines(const unsigned char* bytes, std::vector<BlockLine>& lines, int threads,
                 std::size_t smallest_shared_block, bool with_names, const LikelyRows& rows,
                 const LineSource* source = nullptr);
