/*
 * Shows progress from a background thread that reads the meter, while other threads may print
 * whole lines. One mutex covers the writes, the stop flag and the record of whether a line is on
 * screen, so output from the two does not mix. The stop flag is never reset, so a stopped display
 * does not draw again.
 */
#include "run/progress_display.hpp"

#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace {

// A run shorter than this shows no progress at all.
constexpr auto quiet_start = std::chrono::milliseconds(1000);
constexpr auto redraw_every = std::chrono::milliseconds(200);
// Returns the cursor to the first column, then clears to the end of the line.
constexpr char erase_line[] = "\r\033[K";

void write_error(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            return;  // a progress line that cannot be shown does not stop the run
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ProgressDisplay::ProgressDisplay(const ProgressMeter& meter, bool enabled)
    : meter_(meter), enabled_(enabled && ::isatty(STDERR_FILENO) == 1)
{
}

// Destroying a thread that is still joinable would end the program, so it is joined first; a
// repeated stop does no harm.
ProgressDisplay::~ProgressDisplay() { stop(); }

void ProgressDisplay::start()
{
    if (!enabled_ || drawer_.joinable())
        return;
    try {
        drawer_ = std::thread([this] { draw_loop(); });
    } catch (const std::system_error&) {
        enabled_ = false;  // no thread to draw with: the run goes on unseen
    }
}

void ProgressDisplay::stop()
{
    {
        // Released before the join, because the drawing thread needs this lock to wake and leave.
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (drawer_.joinable())
        drawer_.join();
    const std::lock_guard<std::mutex> hold(lock_);
    erase_locked();
}

void ProgressDisplay::print_line(const std::string& line)
{
    const std::lock_guard<std::mutex> hold(lock_);
    erase_locked();
    write_error(line + "\n");
}

// The caller must hold lock_.
void ProgressDisplay::erase_locked()
{
    if (shown_)
        write_error(erase_line);
    shown_ = false;
}

void ProgressDisplay::draw_loop()
{
    std::unique_lock<std::mutex> hold(lock_);
    if (wake_.wait_for(hold, quiet_start, [this] { return stopping_; }))
        return;
    while (!stopping_) {
        if (const char* phase = meter_.phase(); phase != nullptr) {
            std::string line = std::string(erase_line) + "fourfold: " + phase;
            if (const std::int64_t total = meter_.total(); total > 0)
                line += ": " + std::to_string(meter_.done()) + " of " + std::to_string(total);
            write_error(line);
            shown_ = true;
        }
        // The wait gives up the lock, which is when print_line can get in.
        wake_.wait_for(hold, redraw_every, [this] { return stopping_; });
    }
}
