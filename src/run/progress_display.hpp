#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "core/progress.hpp"

// The progress line on standard error: shown only when standard error is a
// terminal, only once the run has lasted about a second, redrawn a few times
// a second from the meter the analyses move ("fourfold: expected genotypes:
// 12 of 200 loci"), and erased when the run ends. Never in the report, never
// on standard output.
class ProgressDisplay {
public:
    // Shows nothing unless enabled and standard error is a terminal.
    ProgressDisplay(const ProgressMeter& meter, bool enabled);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // Starts the clock and the drawing (a dialogue starts it once its
    // questions are answered, so that no prompt is drawn over).
    void start();
    // Erases the line and stops drawing.
    void stop();
    // A whole line on standard error (a warning) without tearing the
    // progress line: it is erased first and drawn again later.
    void print_line(const std::string& line);

private:
    void draw_loop();
    void erase_locked();

    const ProgressMeter& meter_;
    bool enabled_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool shown_ = false;
    std::thread drawer_;
};
