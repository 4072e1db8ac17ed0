#pragma once

#include <string>

// What a run must undo when a signal ends it (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM): half-written output files, which are removed so that only the
// earlier file of that name remains, and a terminal left in single-key
// mode, which is given back as the user had it. The signal is then raised
// again with its default action, so the process still ends by it and its
// status stays 128 + the signal number.

// Catches the four signals, except any the process was started with
// ignored (a run under nohup keeps SIGHUP ignored). Done once; later calls
// do nothing.
void catch_termination_signals();

struct TerminationSlot;

// A file removed if a signal ends the run, for as long as the object lives.
// Its path must be shorter than PATH_MAX, as any path the system opens is.
class RemovedOnTermination {
public:
    explicit RemovedOnTermination(const std::string& path);
    ~RemovedOnTermination();
    RemovedOnTermination(const RemovedOnTermination&) = delete;
    RemovedOnTermination& operator=(const RemovedOnTermination&) = delete;

private:
    TerminationSlot* slot_ = nullptr;
};

// A function run first when a signal ends the run (the terminal's
// restoration); it must itself be async-signal-safe. Null for none.
void set_termination_hook(void (*hook)());
