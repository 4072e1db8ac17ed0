/*
 * Prints the warnings in the order given and flushes once after the last.
 */
#include "run/warnings.hpp"

#include <cstdio>

void show_warnings(const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(stderr);
}
