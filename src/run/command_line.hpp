#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genotypes/bootstrap_test.hpp"
#include "input/reader_options.hpp"

// What the command line asks for. Without any argument the program holds
// the dialogue; with arguments it runs without one.
struct CommandLine {
    enum class Action { dialogue, analyse, convert, help, version };
    Action action = Action::dialogue;

    std::string input;        // the genotype file; "-" reads standard input
    ReaderOptions reader;     // how it is read
    float alpha = 0.0f;       // set to the default when not given
    std::string alpha_text;   // as typed, for messages; empty when not given
    std::string output = "-"; // the report; "-" is standard output
    bool output_given = false;
    std::string tables;       // the tables' prefix; empty for none
    std::string html;         // the HTML page; empty for none
    bool estimate_alpha = false;  // --alpha estimate: the pooled estimate is the run's alpha
    bool exact = false;
    int replicates = 10000;
    std::uint64_t seed = 1;
    Resampling resampling = Resampling::conditional;
    // The exact tests' options given (--replicates, --resampling, --seed),
    // in the order given: without --exact they do nothing, and the run
    // says so.
    std::vector<std::string> exact_settings_given;
    int threads = 1;
    bool quiet = false;
};

// Reads the arguments (argv[1..argc-1]); a first argument "convert" asks
// for the letter file the reader makes of the input (fourfold convert
// [OPTIONS] IN -o OUT). A command line that cannot be used
// as given throws a Failure with status 2 whose message is the problem and
// the line "Try 'fourfold --help'.".
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help and of --version.
std::string usage_text();
std::string version_text();
