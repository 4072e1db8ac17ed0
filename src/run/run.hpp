#pragma once

class Console;
struct CommandLine;
struct StandardStreams;

// One run from start to end over one genotype file, the report in the file
// the user names. Each returns the exit status of a complete run (0); a
// problem that stops the run throws a Failure.

// The dialogue on the console: the program started without arguments.
int run_dialogue(Console& console);

// No dialogue: everything comes from the command line. A report bound for
// standard output is refused when descriptor 1 was closed at the start.
int run_command_line(const CommandLine& line, const StandardStreams& streams);

// fourfold convert IN -o OUT: the letter file (and its labels table) the
// reader makes of IN.
int run_convert(const CommandLine& line);
