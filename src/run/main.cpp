#include <csignal>
#include <cstdio>

#include "run/console.hpp"
#include "run/run.hpp"
#include "run/run_failure.hpp"

int main()
{
    // A report sent into a closed pipe fails with a message like any failed
    // write instead of killing the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        Console console;
        return run_fourfold(console);
    } catch (const RunFailure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return failure.status();
    }
}
