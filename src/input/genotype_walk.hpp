#pragma once

#include <cstdint>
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
struct ReadTargets {
    CharMatrix* genotypes;
    LocusNames* names;
    int individual_count;
    int column_count;
};

struct WalkCounts {
    int individual_count = 0;
    int column_count = 0;  // allele symbols per individual
    std::int64_t header_line = 0;
};

// With individual_names, the first field of every individual line is the
// individual's name, not alleles: the scanning pass collects the names there
// (entry i for individual i, entry 0 unused) and refuses a name given twice;
// the reading pass only steps over them.
WalkCounts walk_genotype_file(int fd, const std::string& file_name, ReadTargets* targets,
                              bool with_names = false, std::vector<std::string>* individual_names = nullptr);
