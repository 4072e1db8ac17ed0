#pragma once

#include <cstddef>
#include <optional>
#include <vector>
#include <sys/types.h>

#include "core/helper_crew.hpp"
#include "input/byte_block.hpp"
#include "input/plain_lines.hpp"

// A read of the next block is shared by as many threads as the walk has,
// up to this many (each taking a slice of at least the shape's
// read_slice_bytes): copying from the page cache is the part of reading a
// file that one thread cannot hurry, and beyond some seven threads the
// memory is busy enough (`wide` on 8 threads, in alternating rounds once
// the threads no longer waited for the memory map as blocks went: 0.152
// and 0.156 s with six, 0.149 and 0.153 with seven, 0.150 with eight).
constexpr std::size_t most_reading_threads = 7;

// The threads that read a file on disk (the reading thread and its crew)
// for a run on `threads`: up to most_reading_threads, and no more than
// half the processors the process may use, so that the reading and the
// walk's own work (walk_work_threads) never ask for more processors than
// there are. Where the processors are few, threads beyond them only take
// turns: `wide` on 8 threads given 8 processors, 0.197 s with 7 reading
// beside 8 walking, 0.178 with 4 and 4; on 4 processors 0.300 against
// 0.274 with 2 and 2, on 12 0.164 against 0.147 with 6 and 6.
int reading_threads(int threads);

// The reading of a genotype file's blocks, done ahead of the walk on a
// thread of its own: each block filled with the bytes carried over from
// the block before and those read after them, its line feeds found as it
// is read and, once the reading has turned to blocks of places, the sweep
// of its lines and the symbols of their plain stretches. A file on disk
// (a position given) is read at offsets, in slices on reading_threads
// threads, a piece of read_slice_bytes at a time.
class BlockFilling {
public:
    BlockFilling(int fd, off_t position, bool with_names, int threads, std::size_t read_slice_bytes)
        : fd_(fd), position_(position), with_names_(with_names),
          readers_(static_cast<std::size_t>(reading_threads(threads))), read_slice_bytes_(read_slice_bytes)
    {
    }

    // Reads the next block: the bytes carried over from the block before,
    // then at least `wanted` bytes more where the block has room for no
    // more than half of them (at most `most` bytes more, if there is a line
    // feed among them), up to the last line feed (a line longer than the
    // block widens it) or the end of the data. The bytes after the last
    // line feed are carried over to the next block.
    void fill(FilledBlock& block, std::vector<unsigned char>& carried, std::size_t wanted, std::size_t most,
              const FilledBlock* before);

    // From the next block on, the blocks hold the places of their lines
    // (a file on disk whose lines are long): the bytes carried over are
    // kept as their length.
    void read_places(std::vector<unsigned char>& carried)
    {
        reading_places_ = true;
        carried_length_ = carried.size();
        carried_sweep_ = LineSweep{};  // (not swept as read)
        carried.clear();
    }
    bool reading_places() const { return reading_places_; }
    // Where the next read starts (a file read at offsets; -1 otherwise).
    off_t position() const { return position_; }

private:
    // Where the block holds the places of its lines and their symbols, the
    // symbols of the line begun in the block before (its bytes after the
    // last line feed, `carried_bytes` of them, swept as `carried_sweep`) are
    // put at the block's start, the place of those bytes, as a stretch of
    // its own: the walk then puts the line together in the block like any
    // other, instead of reading it again (a block's first line of a wide
    // panel, some 900 KB, read, swept and copied once more on the walk's
    // path). They lie in the block before, which is not read into again
    // before this one is taken, and which the walk does not write there.
    void carry_symbols_over(FilledBlock& block, const FilledBlock* before, std::size_t carried_bytes,
                            const LineSweep& carried_sweep);
    // Reads into buffer[from..to) until it is full or the file ends,
    // finding the line feeds; returns the bytes read. A failure is left in
    // error_number.
    std::size_t read_full(ByteBlock& buffer, std::size_t from, std::size_t to, int* error_number);
    // read_full for a file on disk: the bytes from position_ on, read in
    // slices at their offsets on reading_threads threads. What comes
    // back is what one read after another would give: the bytes up to the
    // first slice that ends short (the end of the file) or fails.
    std::size_t read_in_slices(ByteBlock& buffer, std::size_t from, std::size_t to, int* error_number);

    int fd_;
    off_t position_;
    bool with_names_;
    std::size_t readers_;  // reading_threads
    std::size_t read_slice_bytes_;
    bool reading_places_ = false;  // the blocks filled now hold the places of their lines
    std::size_t carried_length_ = 0;  // the start of a line not ended yet, carried over
    LineSweep carried_sweep_;         // its sweep so far, as read (no names)
    // The threads reading a block's slices with the thread that reads it,
    // kept from block to block.
    std::optional<HelperCrew> reading_crew_;
};
