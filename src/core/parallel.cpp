#include "core/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A thread doing a chunk, whether a worker or the caller: work split again
// inside a chunk runs on that thread.
thread_local bool in_chunk = false;

// One call's chunks, taken one at a time by whichever thread is free.
struct Job {
    std::int64_t items;
    std::int64_t chunk_size;
    std::int64_t chunks;
    const std::function<void(std::int64_t, std::int64_t)>* do_chunk;
    std::atomic<std::int64_t> next_chunk{0};
    std::atomic<bool> failed{false};
    std::mutex failure_lock;
    std::int64_t failed_chunk;
    std::exception_ptr failure;

    void work()
    {
        const bool outer = in_chunk;
        in_chunk = true;
        take_chunks();
        in_chunk = outer;
    }

    void take_chunks()
    {
        for (;;) {
            if (failed.load(std::memory_order_relaxed))
                return;
            const std::int64_t chunk = next_chunk.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunks)
                return;
            const std::int64_t first = chunk * chunk_size;
            try {
                (*do_chunk)(first, std::min(items, first + chunk_size));
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failure_lock);
                if (chunk < failed_chunk) {
                    failed_chunk = chunk;
                    failure = std::current_exception();
                }
                failed.store(true, std::memory_order_relaxed);
            }
        }
    }
};

// Threads kept for the whole run, so that work split many times over (the
// rounds of one locus's draws, say) does not start threads each time. They
// sleep between calls; the calling thread always works too.

class WorkerPool {
public:
    ~WorkerPool()
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : workers_)
            thread.join();
    }

    // Runs the job on the calling thread and on helpers more workers.
    void run(Job& job, int helpers)
    {
        const std::lock_guard<std::mutex> one_job(run_lock_);
        // Where no more threads can be started (the account's processes or
        // address space at their limit), the work goes to the threads there
        // are: the chunks, not the threads, make the result.
        while (static_cast<int>(workers_.size()) < helpers) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        helpers = std::min(helpers, static_cast<int>(workers_.size()));
        {
            const std::lock_guard<std::mutex> hold(lock_);
            job_ = &job;
            seats_ = helpers;
            ++generation_;
        }
        // Waking a sleeping thread costs the waker several microseconds
        // (far more on a virtual machine), and this thread is often the
        // one the others wait for: it wakes two workers, and each worker
        // woken wakes two more while seats are left (a worker still
        // watching needs no waking).
        wake_two();
        job.work();
        // Every chunk is taken; no helper may join any more, and the ones
        // that did finish their last chunk.
        std::unique_lock<std::mutex> hold(lock_);
        seats_ = 0;
        done_.wait(hold, [this] { return active_ == 0; });
        job_ = nullptr;
    }

private:
    void serve()
    {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            // Work often comes in quick succession (a locus's draws, then
            // the next locus's): a worker watches for it a little while
            // before it sleeps, since waking a sleeping thread takes far
            // longer than a short piece of work.
            hold.unlock();
            for (int look = 0; look < looks_before_sleeping; ++look) {
                if (generation_.load(std::memory_order_acquire) != seen)
                    break;
                pause();
            }
            hold.lock();
            wake_.wait(hold, [&] { return stopping_ || (generation_ != seen && seats_ > 0); });
            if (stopping_)
                return;
            seen = generation_.load(std::memory_order_relaxed);
            --seats_;
            ++active_;
            const bool seats_left = seats_ > 0;
            Job* job = job_;
            hold.unlock();
            if (seats_left)
                wake_two();
            job->work();
            hold.lock();
            if (--active_ == 0)
                done_.notify_all();
        }
    }

    void wake_two()
    {
        wake_.notify_one();
        wake_.notify_one();
    }

    std::mutex run_lock_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    Job* job_ = nullptr;
    int seats_ = 0;
    int active_ = 0;
    std::atomic<std::uint64_t> generation_{0};
    bool stopping_ = false;

    static constexpr int looks_before_sleeping = 1 << 11;
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
};

WorkerPool& worker_pool()
{
    static WorkerPool pool;
    return pool;
}

}  // namespace

void for_each_chunk(int threads, std::int64_t items, std::int64_t chunk_size,
                    const std::function<void(std::int64_t first, std::int64_t end)>& do_chunk)
{
    if (items <= 0)
        return;
    chunk_size = std::max<std::int64_t>(chunk_size, 1);
    const std::int64_t chunks = (items + chunk_size - 1) / chunk_size;
    const auto workers = static_cast<int>(std::min<std::int64_t>(std::max(threads, 1), chunks));
    if (workers == 1 || in_chunk) {
        for (std::int64_t first = 0; first < items; first += chunk_size)
            do_chunk(first, std::min(items, first + chunk_size));
        return;
    }

    Job job;
    job.items = items;
    job.chunk_size = chunk_size;
    job.chunks = chunks;
    job.do_chunk = &do_chunk;
    job.failed_chunk = chunks;
    worker_pool().run(job, workers - 1);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

void for_each_lane(int lanes, std::int64_t items,
                   const std::function<void(int lane, std::int64_t first, std::int64_t end)>& do_run)
{
    lanes = std::max(lanes, 1);
    const std::int64_t run = std::max<std::int64_t>(1, (items + lanes - 1) / lanes);
    for_each_chunk(lanes, items, run, [&](std::int64_t first, std::int64_t end) {
        do_run(static_cast<int>(first / run), first, end);
    });
}

int available_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

int usable_threads(int asked) { return std::clamp(asked, 1, available_processors()); }
