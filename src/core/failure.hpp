#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

// The one way a run ends early: a Failure thrown from wherever the problem is
// found and caught once, in main, which prints its message on standard
// error and exits with its status. The message is complete, one line in the
// GNU form ("fourfold: in.txt:3: ..."), except for a refused memory
// request, which keeps its three-line form.
class Failure : public std::runtime_error {
public:
    Failure(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// Process exit statuses, the same in every mode of the program.
namespace exit_status {
constexpr int complete = 0;
// Bad input, a refused file, a report that cannot be created, a dialogue cut
// short, a refused memory request.
constexpr int input_problem = 1;
// A command line that cannot be used as given.
constexpr int usage = 2;
// The report cannot be written or closed (-1 as a process status).
constexpr int report_failed = 255;
}  // namespace exit_status

// A refused memory request: "Run-time error...", what was being allocated
// (or "allocation failure" where that is not known), "...now exiting to
// system...", status 1.
[[noreturn]] void fail_allocation(const std::string& what);
std::string allocation_failure_message(const std::string& what);

// A failure of the system's threading (in this program, a thread that could
// not be started: the processes or the memory of the account are at their
// limit) in one line, with what to do about it.
std::string thread_failure_message(const std::system_error& error);
