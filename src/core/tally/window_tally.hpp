#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/tally/locus_counter.hpp"
#include "core/tally/read_tallies.hpp"

// Counts the individuals of a file in the order of the file, a window of
// rows at a time (each row the 4 x locus_count copies of one individual),
// the loci spread over up to `threads` threads.
//
// A locus's counter is sized from the letters of the first window (and
// '.'): a bound too low only costs speed (a letter first met later moves the
// locus to a hash), and one known in advance would need the whole file.
// Since every locus keeps its counter for the whole file, a counter counts
// directly only where its table is small beside the locus's share of the
// matrix.
class WindowTally {
public:
    WindowTally(int individual_count, int locus_count, int threads);

    // Counts rows 1 .. rows of window, the next individuals of the file.
    void add(const CharMatrix& window, int rows);

    // The tallies and letters of every individual added.
    ReadTallies finish();

    // The bytes the counters now take, for a watch on their size.
    std::int64_t bytes() const;

private:
    int individual_count_;
    int locus_count_;
    int threads_;
    std::vector<std::optional<LocusCounter>> counters_;  // entry k for locus k
    std::vector<std::uint64_t> letters_met_;
};
