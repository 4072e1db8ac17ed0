/*
 * Shares out numbered parts between the caller and waiting threads, round by round. run sets up a
 * round under lock_ and wakes the helpers; they and the caller draw part numbers from one atomic
 * counter, and the last helper to finish wakes the caller.
 */
#include "core/helper_crew.hpp"

#include <algorithm>
#include <system_error>

HelperCrew::HelperCrew(std::size_t helpers)
{
    helpers_.reserve(helpers);
    for (std::size_t k = 1; k <= helpers; ++k) {
        try {
            helpers_.emplace_back([this, k] { serve(k); });
        } catch (const std::system_error&) {
            break;  // the parts of the helpers missing go to the caller
        }
    }
}

HelperCrew::~HelperCrew()
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

void HelperCrew::run(std::size_t parts, const std::function<void(std::size_t)>& part)
{
    // Up to one helper for each part after the first takes parts with
    // this thread, once it has run part 0.
    const std::size_t shared = parts > 1 ? std::min(parts - 1, helpers_.size()) : 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        failure_ = nullptr;
        // One above the highest part number, so the first part to throw is recorded whatever its
        // number.
        failed_part_ = parts;
        next_part_.store(1, std::memory_order_relaxed);
        if (shared > 0) {
            part_ = &part;
            parts_ = parts;
            // Counts helpers, not parts: with 3 parts and 5 helpers, shared is 2, and only helpers
            // 1 and 2 join in and count down.
            unfinished_ = shared;
            ++round_;
        }
    }
    if (shared > 0)
        start_.notify_all();
    run_part(0, part);
    if (parts > 1)
        take_parts(parts, part);
    std::unique_lock<std::mutex> hold(lock_);
    if (shared > 0) {
        // Helpers use the caller's part through a pointer, and the next run resets next_part_, so
        // none may still be taking parts when run returns.
        done_.wait(hold, [this] { return unfinished_ == 0; });
        part_ = nullptr;
    }
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}

void HelperCrew::run_part(std::size_t number, const std::function<void(std::size_t)>& part)
{
    try {
        part(number);
    } catch (...) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (number < failed_part_) {
            failed_part_ = number;
            failure_ = std::current_exception();
        }
    }
}

void HelperCrew::take_parts(std::size_t parts, const std::function<void(std::size_t)>& part)
{
    // Relaxed order is enough: the counter only gives each number out once, and the round's data
    // reaches the helpers through lock_.
    for (std::size_t k = next_part_.fetch_add(1, std::memory_order_relaxed); k < parts;
         k = next_part_.fetch_add(1, std::memory_order_relaxed))
        run_part(k, part);
}

void HelperCrew::serve(std::size_t number)
{
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // Comparing round numbers lets a helper that was not yet waiting when the round was
        // announced still join it.
        start_.wait(hold, [&] { return stopping_ || round_ != seen; });
        if (stopping_)
            return;
        seen = round_;
        if (number >= parts_)
            continue;  // a round of fewer parts than helpers
        // Copied while the lock is held, since the parts themselves run without it.
        const std::function<void(std::size_t)>* part = part_;
        const std::size_t parts = parts_;
        hold.unlock();
        take_parts(parts, *part);
        hold.lock();
        if (--unfinished_ == 0)
            done_.notify_one();
    }
}
