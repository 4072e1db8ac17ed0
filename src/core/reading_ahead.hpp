#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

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
    ~ReadingAhead()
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
