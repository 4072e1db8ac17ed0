#pragma once

class Console;

// One run from start to end over one genotype file: the dialogue on the
// console, the report in the file the user names. Returns the exit status
// of a complete run (0); a problem that stops the run throws a Failure.
int run_dialogue(Console& console);
