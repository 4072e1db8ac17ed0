#pragma once

#include <cstddef>

#include "core/run_tables.hpp"

// The names of a header line where it is plain: printable bytes and
// blanks, ended by a line feed (or a carriage return and line feed), with
// at least one name. Returns how many names it holds, having added them to
// `names` where given, or 0, having added nothing, for any other line (the
// letter walk then takes it a byte at a time, and refuses it where it must,
// in its own words). The effect is that walk's, without its steps a byte: a
// panel's header names every marker, hundreds of thousands of names, so a
// long line is looked through in pieces on up to `threads` threads (each
// piece checked and the names starting in it counted), and each piece's
// names are then made in their places on its thread.
std::size_t plain_header_names(const unsigned char* bytes, std::size_t size, int threads, LocusNames* names);
