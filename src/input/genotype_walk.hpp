#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

// One walk over the bytes of an open genotype file, from where the file
// stands: the line structure, the checks of the format and, on the reading
// pass, the filling of the tables. The scanning pass only checks and counts;
// the reading pass fills the tables and checks again, so a file that changes
// between the passes is caught instead of misread. Every problem ends the
// run with a Failure naming the file and the line.

// Where the walk writes what it reads; absent during the scanning pass.
// Without take_window, genotypes is the whole matrix, row i for individual
// i. With it, genotypes is a window of rows that the walk makes and refills:
// row 1 for the first individual not yet handed over, and take_window gets
// the filled rows, complete and in file order (rows[0 .. count - 1], each
// the first of a row's symbols), whenever the window has no room for the
// lines of the next block and at the end (the window holds about
// window_bytes, or the lines of one block if more; GenotypeFile's
// TallyLimits gives the size a run uses). Where the blocks hold the places
// of their lines, a plain line's symbols are put together in its block and
// its row read there: the rows are then handed over as each block's lines
// are taken, before the block is read into again.
struct ReadTargets {
    CharMatrix* genotypes;
    LocusNames* names;
    int individual_count;
    int column_count;
    std::function<void(const char* const* rows, int count)> take_window = nullptr;
    std::size_t window_bytes = 0;
    // With take_window, the walk may be the only one: no scanning pass has
    // counted the file, so individual_count is not used and column_count is
    // set by the walk once the first individual has given it (the window
    // opens then); the individual names are checked and collected as the
    // scanning pass does.
    bool single_pass = false;
    // Set before each take_window: the bytes from where the walk started
    // to the end of the last line handed over.
    std::int64_t window_end = 0;
};

struct WalkCounts {
    int individual_count = 0;
    int column_count = 0;  // allele symbols per individual
    std::int64_t header_line = 0;
};

// With individual_names, the first field of every individual line is the
// individual's name, not alleles: the scanning pass (or a single pass)
// collects the names there (entry i for individual i, entry 0 unused) and
// refuses a name given twice; the reading pass after a scanning pass only
// steps over them.
//
// The walk reads blocks of block_bytes (on one thread at most 4 MiB; a
// line longer than a block widens it: large enough that the lines of a
// block keep every thread busy, small enough to add little to a run's
// memory), and sweeps their lines, and
// copies them into their rows, on up to `threads` threads, the blocks of
// fewer than smallest_shared_block bytes on one (and a file on disk smaller
// than that is read as on one thread). On one thread it looks for
// line feeds in slices of feed_slice_bytes; with more than one, a thread of
// its own reads blocks ahead, a file on disk in slices on several threads
// at once, read_slice_bytes at a time, each piece looked through for line
// feeds as soon as it is read. That thread's first read takes at most
// first_read_bytes (more where no line ends there) and its second four
// times as many, so that the walk takes the header and the first
// individual while the reading goes on. Once a block's lines average
// least_line_read_at_offset bytes or more, the later blocks of a file on
// disk hold only the places of their lines: the reading looks through
// each piece for line feeds in a buffer of its own and (without names)
// leaves each plain stretch's symbols in the block, from which the thread
// that takes a plain line puts its row together; any other line is read
// again at its offset into the buffer of the thread that sweeps it, which
// the processor's cache holds (a block of short lines is read into memory
// as before, each line being a system call there). The outcome is the same
// for any shape.
struct WalkShape {
    int threads = 1;
    std::size_t block_bytes = std::size_t{1} << 26;
    std::size_t smallest_shared_block = std::size_t{1} << 20;
    std::size_t feed_slice_bytes = std::size_t{1} << 20;
    std::size_t read_slice_bytes = std::size_t{1} << 20;
    std::size_t first_read_bytes = std::size_t{1} << 20;
    std::size_t least_line_read_at_offset = std::size_t{1} << 16;
};

// The threads the walk's own work (its line ends, header, sweeps and
// copies, the window's pages, and the window tallies of a single pass)
// takes for a run on `threads`: as many as asked, but no more than the
// processors leave beside the threads reading ahead (reading_threads), and
// at least one. On 15 processors, 8 or 15 threads thus walk on 8 beside 7
// reading (15 walking beside the reading were some 7 % slower); given 8
// processors, 8 threads walk on 4 beside 4 reading. (Any of that work on
// more threads leaves the shared workers more threads than the walk's work
// takes, which then wake for every piece of work and find no place in it,
// beside the reading: `wide` on 15, 0.190 to 0.176 s once the header, the
// line ends and the pages also kept to these.)
int walk_work_threads(int threads);

WalkCounts walk_genotype_file(int fd, const std::string& file_name, ReadTargets* targets,
                              bool with_names = false, std::vector<std::string>* individual_names = nullptr,
                              const WalkShape& shape = {});
