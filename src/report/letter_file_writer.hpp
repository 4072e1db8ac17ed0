#pragma once

#include <string>
#include <string_view>

#include "core/file_identity.hpp"
#include "core/run_tables.hpp"

// What convert writes: the genotypes as a letter file, so that analysing it
// gives the report the input gives, and the allele labels beside it.

// Where the text goes: a file, or a buffer in tests.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view text) = 0;
};

// Why the data cannot be written as a letter file, or empty. Locus names
// are separated by blanks in the header and an individual's name is the
// first field of its line, so no name may hold a blank or a control byte;
// the labels table is tab separated, so no label may hold a control byte.
std::string letter_file_problem(const GenotypeData& data);

// The letter file: the locus names on one line, separated by one blank,
// then one line per individual with the four copies of each locus written
// together and the loci separated by one blank (the 1 to 3 symbols after the
// last whole locus follow after a blank); each line starts with the
// individual's name and a blank where the data have names, the form that
// the letter reader's names option reads back. LF line ends.
void write_letter_file(const GenotypeData& data, TextSink& out);

// The labels table: a header line "locus<TAB>allele<TAB>label", then one
// line for each labelled letter of each locus, in locus and letter order;
// loci whose letters have no labels but themselves (letter files, dosage
// columns) have no lines, and the labels reader gives them back as they
// were. LF line ends.
void write_labels_table(const GenotypeData& data, TextSink& out);

// The two files of convert, OUT and OUT.labels.tsv, written only after the
// whole data has been checked. A name that cannot be written, or an output
// that is the input file itself, is refused before anything is written
// (status 1); a failed write ends the run with status 255. The name of the
// labels file next to OUT.
std::string labels_file_name(const std::string& out);
void write_converted(const GenotypeData& data, const std::string& out, FileIdentity input);
