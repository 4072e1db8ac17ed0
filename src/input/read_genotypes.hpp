#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "input/reader_options.hpp"

// The one way into the readers: the genotype file at path read in the
// format the options give (or its name implies), with the letter file's
// names and labels where asked for. Every reader fills the same matrix and
// locus names, so the analysis and the report do not depend on the format.
// Each problem ends the run with a Failure naming the file and the line or
// site; nothing is left half read.
GenotypeData read_genotypes(const std::string& path, const ReaderOptions& options);
// The same for a file at path that messages name name (a copy of standard
// input is read from a temporary file and named "-"). The format is judged
// from name.
GenotypeData read_genotypes(const std::string& path, const std::string& name, const ReaderOptions& options);
