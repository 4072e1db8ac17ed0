#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept by one caller that splits the same kind of work into
// a few numbered parts again and again (the reading of a file in slices,
// block after block). Starting threads for every block would cost more
// than their start: each start maps a stack, and the mapping holds up every
// other thread of the process that meets fresh memory at that moment.
// (The shared pool of core/parallel.hpp runs one job at a time, and the
// walk keeps it busy while its file is read.)
//
// run(parts, part) calls part(0) .. part(parts - 1), part 0 on the calling
// thread and each other part on whichever thread, helper or caller, is
// free for it next (parts are taken in order of their numbers), and
// returns when all are done: parts of equal size rarely take equal times
// on a shared machine, and no thread waits for a slow one while parts are
// left. Helpers that cannot be started leave their parts to the others.
// Where parts throw, every part still runs, and run rethrows the failure of
// the lowest-numbered part that threw. One caller at a time.
class HelperCrew {
public:
    explicit HelperCrew(std::size_t helpers);
    ~HelperCrew();
    HelperCrew(const HelperCrew&) = delete;
    HelperCrew& operator=(const HelperCrew&) = delete;

    void run(std::size_t parts, const std::function<void(std::size_t)>& part);

private:
    void serve(std::size_t number);
    // Runs one part, keeping its failure where it is the lowest so far.
    void run_part(std::size_t number, const std::function<void(std::size_t)>& part);
    // Takes and runs parts until none is left.
    void take_parts(std::size_t parts, const std::function<void(std::size_t)>& part);

    std::mutex lock_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::size_t parts_ = 0;
    std::atomic<std::size_t> next_part_{0};  // the next part to be taken
    std::size_t unfinished_ = 0;
    std::size_t failed_part_ = 0;
    std::exception_ptr failure_;
    unsigned long long round_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};
