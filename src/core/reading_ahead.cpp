/*
 * Hands batches from a filling thread to a taker through a ring of slots. Slot contents are used
 * outside the lock, because filled_ and taken_, changed under it, settle whose turn a slot is.
 */
#include "core/reading_ahead.hpp"

#include <utility>

bool BatchesReadAhead::start(std::function<bool(std::size_t)> fill, std::function<void(std::size_t)> give_back)
{
    fill_ = std::move(fill);
    give_back_ = std::move(give_back);
    return reading_.start([this] { read(); });
}

std::size_t BatchesReadAhead::next()
{
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return filled_ > next_; });
    }
    const std::size_t slot = next_ % slots_;
    if (failures_[slot])
        std::rethrow_exception(failures_[slot]);
    return slot;
}

void BatchesReadAhead::taken()
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        taken_ = ++next_;
    }
    changed_.notify_all();
}

void BatchesReadAhead::read()
{
    for (std::size_t k = 0;; ++k) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            // With 3 slots, batch 3 waits until taken_ is 1, as 3 - 0 is not below 3.
            changed_.wait(hold, [&] { return stop_ || k - taken_ < slots_; });
            if (stop_)
                return;
        }
        const std::size_t slot = k % slots_;
        failures_[slot] = nullptr;
        try {
            last_[slot] = fill_(k) ? 1 : 0;
        } catch (...) {
            failures_[slot] = std::current_exception();
            // A failed batch counts as the last, which ends the loop.
            last_[slot] = 1;
        }
        {
            // Raised only after failures_ and last_ are written, so next() finds both complete.
            const std::lock_guard<std::mutex> hold(lock_);
            filled_ = k + 1;
        }
        changed_.notify_all();
        if (last_[slot] != 0) {
            give_back_all(k);
            return;
        }
    }
}

void BatchesReadAhead::give_back_all(std::size_t last)
{
    if (!give_back_)
        return;
    // Only the last slots_ batches still occupy slots: last 4 with 3 slots gives batches 2 to 4.
    // The comparison keeps the unsigned subtraction from wrapping.
    for (std::size_t j = last + 1 > slots_ ? last + 1 - slots_ : 0; j <= last; ++j) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return stop_ || taken_ > j; });
            if (stop_)
                return;
        }
        give_back_(j % slots_);
    }
}
