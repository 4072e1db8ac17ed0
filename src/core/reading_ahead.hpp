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

// A reader's batches in turn, read on a thread of their own into a ring of
// `slots`: fill(k) fills batch k (into slot k % slots) once the taker has
// taken batch k - slots, and returns true for the last batch (the data end
// in it, or a problem it keeps with the batch for the taker to tell after
// its records); what it throws is thrown again by next() at that batch's
// turn. Where give_back is given, the reading calls it, once the last batch
// is filled, for each slot as soon as the taker has taken its batch, so
// that the batches' memory goes while the taker goes on (the slots it has
// not reached when it is stopped are the taker's to give back). The
// reading is stopped and waited for however the taking ends.
class BatchesReadAhead {
public:
    explicit BatchesReadAhead(std::size_t slots) : slots_(slots), failures_(slots), last_(slots, 0) {}
    BatchesReadAhead(const BatchesReadAhead&) = delete;
    BatchesReadAhead& operator=(const BatchesReadAhead&) = delete;
    ~BatchesReadAhead() { stop(); }

    // Starts the reading; false where the system starts no thread (the
    // taker then reads for itself).
    bool start(std::function<bool(std::size_t)> fill, std::function<void(std::size_t)> give_back = {});
    // Waits for the next batch in turn and returns its slot, or throws
    // what its filling threw.
    std::size_t next();
    // Whether the batch next() gave is the last.
    bool last() const { return last_[next_ % slots_] != 0; }
    // The batch next() gave has been taken: its slot is the reading's again.
    void taken();
    // Tells the reading to stop, wakes it and waits for it.
    void stop() { reading_.stop(); }

private:
    void read();
    void give_back_all(std::size_t last);

    const std::size_t slots_;
    std::function<bool(std::size_t)> fill_;
    std::function<void(std::size_t)> give_back_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t filled_ = 0;  // the batches filled so far
    std::size_t taken_ = 0;   // the batches taken so far
    bool stop_ = false;
    std::size_t next_ = 0;  // the taker's: the batch in turn
    std::vector<std::exception_ptr> failures_;
    std::vector<char> last_;
    ReadingAhead reading_{lock_, changed_, stop_};
};

// The batches taken in order on the calling thread by take(k), read ahead
// by fill(k) as above. Returns false, having filled nothing, where the
// reading thread cannot be started.
template <class Fill, class Take>
bool take_batches_read_ahead(std::size_t slots, Fill&& fill, Take&& take)
{
    BatchesReadAhead batches(slots);
    if (!batches.start([&fill](std::size_t k) { return fill(k); }))
        return false;
    for (std::size_t k = 0;; ++k) {
        batches.next();
        take(k);
        const bool at_end = batches.last();
        batches.taken();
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
