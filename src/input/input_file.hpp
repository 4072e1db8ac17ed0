#pragma once

#include <string>

#include "core/file_identity.hpp"

// Opens the input file at path (named name in messages) for reading, for
// the readers of tables, VCF and the
// populations and labels files. Only a file on disk (or a directory, which
// the first read names as such) is taken: a device or a pipe could block
// the program or never end. what names the file in messages ("genotype
// file", "populations file"); a refusal ends the run with a Failure:
//   fourfold: NAME: cannot open the WHAT: REASON
//   fourfold: NAME: is not a regular file; give the WHAT on disk
// Returns the open descriptor (blocking reads, closed on exec).
int open_input_file(const std::string& path, const std::string& name, const char* what);

// The identity of a file by name, for the run layer's check that no output
// is written over an input; device and inode 0 when it cannot be known.
FileIdentity identity_of_file(const std::string& name);
