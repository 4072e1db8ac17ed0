/*
 * Words two kinds of failure, a refused memory request and a threading error, and throws the first
 * as a Failure.
 */
#include "core/failure.hpp"

std::string allocation_failure_message(const std::string& what)
{
    return "Run-time error...\n" + what + "\n...now exiting to system...";
}

void fail_allocation(const std::string& what)
{
    throw Failure(exit_status::input_problem, allocation_failure_message(what));
}

std::string thread_failure_message(const std::system_error& error)
{
    // Only a shortage of resources gets the advice to use fewer threads; other errors keep their
    // own text.
    if (error.code() == std::errc::resource_unavailable_try_again)
        return std::string("fourfold: cannot start a thread: ") + error.code().message() +
               "; run with fewer threads (--threads N, or --threads 1 for one)";
    return std::string("fourfold: cannot go on: ") + error.what();
}
