#pragma once

#include <string>
#include <sys/types.h>

#include "run/analysis_tables.hpp"
#include "storage/offset_containers.hpp"

class Console;

// The genotype file the user named, open between the scanning pass and the
// reading pass.
struct GenotypeInput {
    std::string name;  // as the user typed it; printed in the report header
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

// First pass: asks for the file name, opens the file, and checks and counts
// it before any table exists. Sets individual_count (individual lines) and
// column_count (allele symbols per individual). A file that cannot be read
// or breaks the format ends the run with a RunFailure naming the file, the
// line and the problem.
void scan_genotype_file(Console& console, GenotypeInput& input, int& individual_count, int& column_count);

// Second pass: reads the locus names and every symbol into GenotypeMatrix
// [1..individual_count][1..column_count], then closes the file.
void read_genotype_file(GenotypeInput& input, int individual_count, int column_count, CharMatrix& genotypes,
                        LocusNames& names);

// Both passes over an already open file, for callers that bring their own
// file (the reading itself, unit tests, the fuzz target). Positions the file
// at its start first.
void scan_open_genotype_file(GenotypeInput& input, int& individual_count, int& column_count);
void open_genotype_file(GenotypeInput& input);
void close_genotype_file(GenotypeInput& input);
