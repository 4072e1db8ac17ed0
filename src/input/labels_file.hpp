#pragma once

#include <string>

#include "core/run_tables.hpp"

// A labels file, as convert writes it beside a letter file: one line per
// allele, its locus, its letter and its label, separated by tabs, after an
// optional header line "locus<TAB>allele<TAB>label". Gives the letters of
// a letter file back the labels of the file it was converted from; a
// letter the file does not label stays its own label. A line that is not
// three columns, names a locus the data do not have (or one of two loci of
// one name), gives no single letter, an empty label, or labels a letter of
// a locus twice, ends the run with a Failure naming the file and the line.
void read_labels_file(GenotypeData& data, const std::string& data_file, const std::string& labels_path);
