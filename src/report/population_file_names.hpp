#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the report of each population goes when the run has several.

// A population's name as part of a file name: every byte outside
// A-Z a-z 0-9 . _ - becomes '_' (so no name reaches another folder or
// needs quoting in a shell).
std::string population_file_part(std::string_view population);

// The report of each population for -o R: R.POP.report, where a final
// ".report" of R is taken off first (-o x.report gives x.POP.report).
// Two populations whose names give one file are refused with a Failure
// naming both (status 1), before anything is written.
std::vector<std::string> population_report_names(const std::string& report, const std::vector<std::string>& populations);
