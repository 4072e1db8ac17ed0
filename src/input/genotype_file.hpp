#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "core/file_identity.hpp"
#include "core/run_tables.hpp"

// The genotype file: a header line of locus names, then one line per
// individual with four allele symbols per locus (letters, case significant,
// and '.' for a copy not scored), with or without whitespace between them.
// Blank lines are ignored anywhere. The file is plain text, ASCII or UTF-8
// (a UTF-8 byte-order mark is passed over); UTF-16 and UTF-32 are refused
// by name.
//
// It is read twice: a scanning pass that checks and counts it before any
// table exists, and a reading pass that loads it into the tables the counts
// size (a run that only counts reads a large file once, tallying it as it
// goes). A file that cannot be opened or read, or breaks the format, ends
// the run with a Failure naming the file, the line and the problem.
// When a tallied read (GenotypeFile::read_tallied) tallies as it reads, and
// the size of its windows.
struct TallyLimits {
    std::int64_t least_matrix_bytes = std::int64_t{64} << 20;
    std::int64_t most_counter_bytes = 0;  // 0: the matrix's size
    std::size_t window_bytes = std::size_t{64} << 20;
};

class GenotypeFile {
public:
    // Opens the file; only a regular file will do, since it may be read
    // twice.
    explicit GenotypeFile(std::string name) : GenotypeFile(name, name) {}
    // The file at path, named name in messages and in the report ("-" for
    // a copy of standard input).
    GenotypeFile(const std::string& path, std::string name);
    ~GenotypeFile();
    GenotypeFile(const GenotypeFile&) = delete;
    GenotypeFile& operator=(const GenotypeFile&) = delete;

    const std::string& name() const { return name_; }
    FileIdentity identity() const { return identity_; }

    // Both passes; the file is closed afterwards. What is odd in the
    // header but read all the same comes back in GenotypeData::warnings.
    // With names, the first field of every individual line is the
    // individual's name.
    // The lines are swept on up to `threads` threads.
    GenotypeData read(bool with_names = false, int threads = 1);

    // The same for a run that only counts: a file of at least
    // limits.least_matrix_bytes (the most its matrix can take) is read in
    // one pass that tallies every locus as the individuals go by, in
    // windows of rows, and fills GenotypeData::tallies instead of the
    // matrix, which stays empty (a smaller file is read as read() reads
    // it, unless its first lines show a SNP panel: see tally_choice.hpp).
    // The outcome is what the census and the tallies would make of the
    // matrix, messages included. A file whose counters would outgrow
    // limits.most_counter_bytes (by default the matrix's size: nearly every
    // individual a genotype of its own at most loci) is read into the
    // matrix after all.
    GenotypeData read_tallied(bool with_names = false, int threads = 1, TallyLimits limits = {});

private:
    GenotypeData scan(bool with_names, int threads, std::int64_t& header_line);
    void fill_matrix(GenotypeData& data, bool with_names, int threads);

    void inspect_encoding();
    // Whether the first lines of a file of data_bytes (after any mark) show
    // a SNP panel, which a tallied read takes in one pass however small.
    bool head_is_panel(std::int64_t data_bytes, bool with_names) const;
    void rewind() const;
    void close();

    std::string name_;        // as the user gave it; printed in the report header
    std::string shown_name_;  // as messages quote it
    int fd_ = -1;
    off_t start_ = 0;         // past a byte-order mark
    FileIdentity identity_;
};
