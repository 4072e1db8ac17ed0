#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_tables.hpp"

// The populations of a run, each analysed on its own as if it were a file
// of its own.

// A populations file: one individual a line, its name and its population in
// two columns separated by a tab or a comma (the first line that is not a
// comment decides which); blank lines and lines whose first character is
// '#' are comments. LF, CR LF and CR line ends are read alike.
struct PopulationsFile {
    std::string file_name;
    struct Entry {
        std::string individual;
        std::string population;
        std::int64_t line = 0;
    };
    std::vector<Entry> entries;  // in file order, every individual once
};

// Reads and checks the file: two columns on every line, neither empty, and
// no individual given twice with two populations (twice with the same one
// is taken once). A problem ends the run with a Failure naming the file and
// the line.
PopulationsFile read_populations_file(const std::string& path);

// Which individuals make up each population, in the order the populations
// are analysed.
struct PopulationPlan {
    std::vector<std::string> names;  // the populations, in order of first appearance
    std::vector<int> population_of;  // entry i: index into names of individual i, -1 when skipped; entry 0 unused
    std::vector<int> sizes;          // individuals of each population
    std::vector<std::string> warnings;  // whole lines for standard error, "fourfold: warning: ..."
};

// The populations of the file, in order of their first appearance in it.
// An individual of the data the file does not name is refused (naming the
// individual, the data file and the populations file), unless
// skip_unassigned leaves it out. Individuals the file names that are not in
// the data give one warning naming the first few. Populations none of
// whose individuals is in the data are left out. The data must have
// individual names.
PopulationPlan plan_populations(const GenotypeData& data, const std::string& data_file,
                                const PopulationsFile& file, bool skip_unassigned);

// The populations of the data's own population column (a size table's
// --pop-column), in order of first appearance in the table.
PopulationPlan plan_populations_from_column(const GenotypeData& data);

// The data of population p alone, exactly as a letter file holding only its
// individuals, in their order, would be read: the same loci and locus names,
// the rows of those individuals, their names and populations, and the
// labels of the whole input (a letter means the same allele in every
// population). other_ploidy_missing is left at 0: it is counted once, for
// the whole input.
GenotypeData population_data(const GenotypeData& data, const PopulationPlan& plan, int p);
