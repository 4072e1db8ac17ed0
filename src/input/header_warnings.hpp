#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_tables.hpp"

// What is odd, but not wrong, in the header line of a genotype file, as
// complete message lines "fourfold: warning: FILE:LINE: ...", one for each
// kind of oddity:
// - locus names beginning with '=', '+', '-' or '@', which a spreadsheet
//   opening the report may take for a formula;
// - a header that reads like an individual (every name four allele symbols,
//   as many names as its symbols would make loci): the file may lack its
//   header line, and its first individual has become the locus names.
// shown_file_name is the file's name as messages show it; column_count the
// symbols every individual carries.
std::vector<std::string> header_warnings(const LocusNames& names, int column_count,
                                         const std::string& shown_file_name, std::int64_t header_line);
