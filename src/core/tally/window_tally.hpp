#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <optional>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/tally/few_symbol_loci.hpp"
#include "core/tally/locus_counter.hpp"
#include "core/tally/read_tallies.hpp"

// Counts the individuals of a file in the order of the file, a window of
// rows at a time (each row the 4 x locus_count copies of one individual),
// the loci spread over up to `threads` threads.
//
// A locus's counter is sized from the letters of the first window's first
// rows (and '.'): a bound too low only costs speed (a letter first met later
// moves the locus to a hash), and one known in advance would need the whole
// file.
// Since every locus keeps its counter for the whole file, a counter counts
// directly only where its table is small beside the locus's share of the
// matrix. The loci of few symbols (FewSymbolLoci) are counted apart.
class WindowTally {
public:
    // Vector code no wider than `widest` (tests run the narrower code too).
    WindowTally(int individual_count, int locus_count, int threads, VectorUnit widest = widest_vector_unit());
    // A thread of its own makes the tallies' list and may still be at it.
    WindowTally(const WindowTally&) = delete;
    WindowTally& operator=(const WindowTally&) = delete;

    // Counts rows 1 .. rows of window, the next individuals of the file.
    void add(const CharMatrix& window, int rows);
    // The same for rows[0 .. count - 1], each the first of a row's symbols.
    void add(const char* const* rows, int count);

    // The tallies and letters of every individual added.
    ReadTallies finish();

    // The bytes the counters now take, for a watch on their size.
    std::int64_t bytes() const;

private:
    // A table at most half the locus's share of the matrix (4 bytes an
    // individual), since the counters of all loci are held at once.
    std::int64_t most_table_counters() const { return std::max<std::int64_t>(1, individual_count_ / 2); }
    void make_counters(const char* const* rows, int count, std::int64_t first, std::int64_t end,
                       std::optional<FewSymbolLoci>& few);

    int individual_count_;
    int locus_count_;
    int threads_;
    VectorUnit widest_;
    // The loci of a chunk of loci_per_chunk that show few symbols; made
    // from the first window.
    std::vector<std::optional<FewSymbolLoci>> few_;
    std::vector<std::unique_ptr<LocusCounter>> counters_;  // entry k for locus k, any other
    std::vector<std::uint64_t> letters_met_;
    // The list of every locus's tally, empty, made on a thread of its own
    // while the windows are counted (a panel's 100,000 empty tallies take
    // milliseconds on one thread); on one thread, as the count finishes.
    // The thread is declared last, so that it is joined before the list
    // goes.
    std::vector<GenotypeTally> tallies_;
    std::exception_ptr making_failure_;
    std::jthread making_tallies_;
};
