// The command line as the parser reads it: what each option sets, and every
// usage error with its one-line message and status 2.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/parallel.hpp"
#include "run/command_line.hpp"
#include "run/dialogue.hpp"

namespace {

using Args = std::vector<std::string>;

// An empty argument list is not a usage error, whereas "-q" alone, with no file named, is refused
// in the error table below.
TEST(CommandLine, NoArgumentsHoldsTheDialogue)
{
    EXPECT_EQ(parse_command_line({}).action, CommandLine::Action::dialogue);
}

// Each row is parsed afresh and compared field by field, so it also pins the defaults of the
// options it leaves out. The single checks after the loop cover the fields that have no column in
// the table.
TEST(CommandLine, WhatEachOptionSets)
{
    // The rows vary the spelling: short and long names, "=value" or a separate word, options
    // before or after the file. "-3" after --alpha is its value despite the dash, "-qa 0.5" joins
    // a flag to an option with a value, and "--" may stand before the file name.
    const struct {
        Args args;
        // 0.25, 0.5 and -3 are exact in binary, so the loop can compare floats with EXPECT_EQ and
        // needs no tolerance.
        float alpha;
        std::string output;
        int threads;  // 0: the processors available
        bool quiet;
    } cases[] = {
        {{"in.txt"}, default_alpha, "-", 0, false},
        {{"-a", "0.25", "in.txt"}, 0.25f, "-", 0, false},
        {{"--alpha=0.25", "in.txt"}, 0.25f, "-", 0, false},
        {{"--alpha", "-3", "in.txt"}, -3.0f, "-", 0, false},
        {{"in.txt", "-o", "out.report"}, default_alpha, "out.report", 0, false},
        {{"--output=out.report", "in.txt"}, default_alpha, "out.report", 0, false},
        {{"-o", "-", "in.txt"}, default_alpha, "-", 0, false},
        {{"--threads", "3", "-q", "in.txt"}, default_alpha, "-", 3, true},
        {{"--threads=1", "--quiet", "in.txt"}, default_alpha, "-", 1, true},
        {{"-qa", "0.5", "in.txt"}, 0.5f, "-", 0, true},
        {{"--", "in.txt"}, default_alpha, "-", 0, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        const CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::analyse);
        EXPECT_EQ(line.input, "in.txt");
        EXPECT_EQ(line.alpha, c.alpha);
        EXPECT_EQ(line.output, c.output);
        // The 0 cannot be mistaken for a requested count, since "--threads 0" is refused below;
        // the row then holds on a machine with any number of processors.
        EXPECT_EQ(line.threads, c.threads == 0 ? available_processors() : c.threads);
        EXPECT_EQ(line.quiet, c.quiet);
    }
    // A lone dash is taken as the input's name, not as an unknown option.
    EXPECT_EQ(parse_command_line({"-"}).input, "-");
    // Empty means that no page was asked for; an empty name given by the user, as in "--html=", is
    // refused instead.
    EXPECT_EQ(parse_command_line({"in.txt"}).html, "");
    EXPECT_EQ(parse_command_line({"--html", "page.html", "in.txt"}).html, "page.html");
    // The word "estimate" in place of a number for -a sets estimate_alpha.
    const CommandLine exact =
        parse_command_line({"--exact", "--tables", "t", "--replicates", "99", "--seed", "7", "-a", "estimate",
                            "--resampling", "parametric", "x"});
    EXPECT_TRUE(exact.exact);
    EXPECT_TRUE(exact.estimate_alpha);
    EXPECT_EQ(exact.tables, "t");
    EXPECT_EQ(exact.replicates, 99);
    EXPECT_EQ(exact.seed, 7u);
    EXPECT_EQ(exact.resampling, Resampling::parametric);
    EXPECT_EQ(parse_command_line({"x"}).resampling, Resampling::conditional);
    // The later -a wins: a number after "estimate" clears the flag again.
    EXPECT_FALSE(parse_command_line({"-a", "estimate", "-a", "0.1", "x"}).estimate_alpha);
    EXPECT_EQ(parse_command_line({"-h"}).action, CommandLine::Action::help);
    // Help is recognised even after a file name, and like --version it needs no file.
    EXPECT_EQ(parse_command_line({"in.txt", "--help"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse_command_line({"--version"}).action, CommandLine::Action::version);
    EXPECT_EQ(parse_command_line({"-V"}).action, CommandLine::Action::version);
}

// A row passes only if parsing throws a Failure with the usage status and exactly the expected
// text.
TEST(CommandLine, UsageErrorsNameTheProblemWithStatusTwo)
{
    // Each problem is only the middle of the message; the loop adds the program's name and the
    // hint. A bad value is reported under the long name even when "-a" was typed, but a missing
    // value quotes the option as typed. Seed "-1" matters because converting it to 64 unsigned
    // bits would give 18446744073709551615, which is within the range.
    const struct {
        Args args;
        const char* problem;
    } cases[] = {
        {{"--bogus", "in.txt"}, "unknown option '--bogus'"},
        {{"-x", "in.txt"}, "unknown option '-x'"},
        {{"--quiet=yes", "in.txt"}, "option '--quiet' takes no value"},
        {{"in.txt", "-o"}, "option '-o' needs a value (FILE)"},
        {{"in.txt", "--alpha"}, "option '--alpha' needs a value (X)"},
        {{"-a", "abc", "in.txt"}, "--alpha needs a decimal number such as 0.25, not 'abc'"},
        {{"-a", "0,25", "in.txt"}, "--alpha needs a decimal number such as 0.25, not '0,25'"},
        {{"-a", "inf", "in.txt"}, "--alpha needs a decimal number such as 0.25, not 'inf'"},
        {{"--threads", "0", "in.txt"}, "--threads needs a whole number from 1 to 4096, not '0'"},
        {{"--threads", "2.5", "in.txt"}, "--threads needs a whole number from 1 to 4096, not '2.5'"},
        {{"--threads", "", "in.txt"}, "--threads needs a whole number from 1 to 4096, not ''"},
        {{"in.txt", "out.report"},
         "one genotype file at a time, but 'in.txt' and 'out.report' were given (the report goes after -o)"},
        {{"-q"}, "no genotype file given (a file name, or - for standard input)"},
        {{"-o", "", "in.txt"}, "--output needs a file name"},
        {{"--html", "-", "in.txt"}, "--html needs a file name for the page"},
        {{"--html=", "in.txt"}, "--html needs a file name for the page"},
        {{""}, "the genotype file's name is empty"},
        {{"--exact", "in.txt"}, "--exact writes its results to the tables: give --tables PREFIX too"},
        {{"--replicates", "0", "in.txt"}, "--replicates needs a whole number from 1 to 1000000000, not '0'"},
        {{"--resampling", "bootstrap", "in.txt"}, "--resampling is conditional or parametric, not 'bootstrap'"},
        {{"--seed", "-1", "in.txt"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--tables", "-", "in.txt"}, "--tables writes three files and cannot go to standard output; give a prefix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        try {
            parse_command_line(c.args);
            // Reached only when the parser returned; this failure does not end the test, so the
            // remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.status(), exit_status::usage);
            EXPECT_EQ(std::string(failure.what()), "fourfold: " + std::string(c.problem) + "\nTry 'fourfold --help'.");
        }
    }
}

}  // namespace
