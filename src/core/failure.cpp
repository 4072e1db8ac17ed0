#include "core/failure.hpp"

std::string allocation_failure_message(const std::string& what)
{
    return "Run-time error...\n" + what + "\n...now exiting to system...";
}

void fail_allocation(const std::string& what)
{
    throw Failure(exit_status::input_problem, allocation_failure_message(what));
}
