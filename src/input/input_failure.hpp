#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The refusals of the readers, one line each in the GNU form, status 1,
// the file's name shortened as every message shortens it:
//   fourfold: FILE: problem
//   fourfold: FILE:LINE: problem
//   fourfold: FILE:PLACE: problem     (a VCF site as CHROM:POS)
[[noreturn]] void fail_input(const std::string& file, const std::string& problem);
[[noreturn]] void fail_input_line(const std::string& file, std::int64_t line, const std::string& problem);
[[noreturn]] void fail_input_at(const std::string& file, std::string_view place, const std::string& problem);

// A text from the input as it is quoted in a message: between single
// quotes, with control bytes and bytes past ASCII written as \xHH and the
// text cut after 60 bytes, so that a message stays one readable line.
std::string quoted(std::string_view text);
// The same without the quotes.
std::string printable(std::string_view text);

// A count with its noun as a message gives it: "1 allele", "3 alleles".
std::string plural(std::int64_t count, const char* one, const char* many);

// Why a name (of a locus, an individual, a population) cannot be used, or
// empty: it is empty, or holds a control byte (a tab, a line end, ...).
std::string name_problem(std::string_view name);
