#pragma once

#include <stdexcept>
#include <string>

// A problem that ends the run with a message on standard error: a genotype
// file that cannot be read or is malformed, a dialogue cut short, a report
// that cannot be written. The message is complete ("fourfold: in.txt:3: ...");
// the status is the process exit status.
class RunFailure : public std::runtime_error {
public:
    RunFailure(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// Exit status for bad input, a refused file or a dialogue cut short.
constexpr int status_input_problem = 1;
// Exit status when the report cannot be written or closed (-1 as a process
// status).
constexpr int status_report_failed = 255;
