#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The thread of a reader that reads ahead of its taker (blocks of a letter
// file, batches of VCF lines), sharing a lock, a condition and a stop flag
// with it. However the taking ends (a problem in the data is an
// exception), the reading is told to stop, woken and waited for before
// anything it uses goes.
class ReadingAhead {
public:
    ReadingAhead(std::mutex& lock, std::condition_variable& changed, bool& stop)
        : lock_(lock), changed_(changed), stop_(stop)
    {
    }
    ReadingAhead(const ReadingAhead&) = delete;
    ReadingAhead& operator=(const ReadingAhead&) = delete;
    ~ReadingAhead() { stop(); }

    // Tells the reading to stop, wakes it and waits for it.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Starts the reading; false where the system starts no thread (the
    // taker then reads for itself).
    bool start(std::function<void()> read)
    {
        try {
            thread_ = std::thread(std::move(read));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    std::mutex& lock_;
    std::condition_variable& changed_;
    bool& stop_;
    std::thread thread_;
};

// A reader's batches in turn, read on a thread of their own: fill(k) fills
// batch k (into slot k % slots) up to `slots` batches ahead of take(k),
// which takes them in order on the calling thread. fill returns true for
// the last batch (the data end in it, or a problem it keeps with the batch
// for take to tell after its records); what it throws is thrown again at
// that batch's turn, in place of taking it. Returns false, having filled
// nothing, where the reading thread cannot be started.
template <class Fill, class Take>
bool take_batches_read_ahead(std::size_t slots, Fill&& fill, Take&& take)
{
    std::mutex lock;
    std::condition_variable changed;
    std::size_t filled = 0;
    std::size_t taken = 0;
    bool stop = false;
    std::vector<std::exception_ptr> failures(slots);
    std::vector<char> last(slots, 0);
    const auto read = [&] {
        for (std::size_t k = 0;; ++k) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stop || k - taken < slots; });
                if (stop)
                    return;
            }
            const std::size_t slot = k % slots;
            failures[slot] = nullptr;
            try {
                last[slot] = fill(k) ? 1 : 0;
            } catch (...) {
                failures[slot] = std::current_exception();
                last[slot] = 1;
            }
            {
                const std::lock_guard<std::mutex> hold(lock);
                filled = k + 1;
            }
            changed.notify_all();
            if (last[slot] != 0)
                return;
        }
    };
    // The reading stops and is waited for however the taking ends.
    ReadingAhead reading(lock, changed, stop);
    if (!reading.start(read))
        return false;
    for (std::size_t k = 0;; ++k) {
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return filled > k; });
        }
        const std::size_t slot = k % slots;
        if (failures[slot])
            std::rethrow_exception(failures[slot]);
        take(k);
        const bool at_end = last[slot] != 0;
        {
            const std::lock_guard<std::mutex> hold(lock);
            taken = k + 1;
        }
        changed.notify_all();
        if (at_end)
            return true;
    }
}

// The batches taken the same way, read ahead on a thread of their own where
// `read_ahead` is true and the thread can be started, else filled and taken
// one after the other. Returns whether a thread read them.
template <class Fill, class Take>
bool take_batches(bool read_ahead, std::size_t slots, Fill&& fill, Take&& take)
{
    if (read_ahead && take_batches_read_ahead(slots, fill, take))
        return true;
    for (std::size_t k = 0;; ++k) {
        const bool last = fill(k);
        take(k);
        if (last)
            return false;
    }
}
