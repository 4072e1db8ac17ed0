#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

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

// Reads up to `size` bytes from offset `at` of fd into bytes, as many
// reads as it takes; returns the bytes read, fewer where the file ends
// (error 0) or a read fails (error its errno).
std::size_t read_at(int fd, unsigned char* bytes, std::size_t size, off_t at, int& error);

// The identity of a file by name, for the run layer's check that no output
// is written over an input; device and inode 0 when it cannot be known.
FileIdentity identity_of_file(const std::string& name);
