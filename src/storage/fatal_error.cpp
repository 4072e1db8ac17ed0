/*
 * Prints the caller's message between two fixed lines; std::exit then skips destructors of local
 * objects.
 */
#include "storage/fatal_error.hpp"

#include <cstdio>
#include <cstdlib>

void fatal_error(const char* message)
{
    std::fprintf(stderr, "Run-time error...\n");
    std::fprintf(stderr, "%s\n", message);
    std::fprintf(stderr, "...now exiting to system...\n");
    std::exit(1);
}
