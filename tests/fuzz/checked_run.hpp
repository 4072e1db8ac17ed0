#pragma once

// One whole command-line run in-process (parse_command_line, then
// run_command_line), held to what a user may rely on:
// - a complete run returns 0 and leaves a complete report (each
//   population's, with populations), standard error holding at most
//   warnings ("fourfold: warning: ...") and the count of genotypes of
//   another ploidy read as missing;
// - a refused run ends with one message of status 1 or 2 ("fourfold: ..."
//   in one line, a usage error with its "Try 'fourfold --help'." line)
//   that names a file of the run, warnings its only other lines on standard
//   error, and leaves no report and no temporary file behind;
// - no input file changes.
// A variant of the first input (CR LF line ends, tabs for commas) is run
// as well and must give the same reports or the same message.
// With the round trip, a complete run is followed by convert and by the
// analysis of the letter file it wrote (read with --names and its labels
// table), whose report must be the same: convert's promise; the letter
// file and the labels table read back must be written again as the same
// bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct RunInput {
    std::string name;  // in the run folder
    std::string_view bytes;
};

struct CheckedRun {
    std::vector<RunInput> inputs;
    // The arguments after "fourfold", without -o; a word "@NAME" is the
    // path of NAME in the run folder.
    std::vector<std::string> arguments;
    // The genotype file is read once beforehand to pass over data whose
    // analysis would be slow.
    bool check_size = true;
    bool round_trip = false;
    // The first input in another form that must read the same (the same
    // report, or the same message), and what the form is; empty for none.
    std::string variant;
    std::string variant_name;
};

// 0 when the run was checked, -1 when its data were passed over as too big
// (libFuzzer keeps such inputs out of the corpus). Aborts on a broken promise.
int run_checked(const CheckedRun& run);

// The bytes with CR LF line ends where they have LF ones, or empty when
// they hold a carriage return already (or no line end).
std::string crlf_variant(std::string_view bytes);
// A comma-separated table as a tab-separated one, or empty where that
// would change its cells (a tab, a quote or a semicolon in the bytes, or a
// header without a comma).
std::string tab_variant(std::string_view bytes);
// The other form a table run is held to: its bytes with tabs for commas
// where `tabs` is asked for and the table has that form, else with CR LF
// line ends; the two must read the same.
void set_table_variant(CheckedRun& run, std::string_view bytes, bool tabs);

// The cells of the first line of a table that holds one, split as the
// table readers split it; empty when there is none or it cannot be split.
std::vector<std::string> header_cells(std::string_view table);

}  // namespace fuzz
