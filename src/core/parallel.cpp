#include "core/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

void for_each_chunk(int threads, std::int64_t items, std::int64_t chunk_size,
                    const std::function<void(std::int64_t first, std::int64_t end)>& do_chunk)
{
    if (items <= 0)
        return;
    chunk_size = std::max<std::int64_t>(chunk_size, 1);
    const std::int64_t chunks = (items + chunk_size - 1) / chunk_size;
    const auto workers = static_cast<int>(std::min<std::int64_t>(std::max(threads, 1), chunks));
    if (workers == 1) {
        for (std::int64_t first = 0; first < items; first += chunk_size)
            do_chunk(first, std::min(items, first + chunk_size));
        return;
    }

    std::atomic<std::int64_t> next_chunk{0};
    std::atomic<bool> failed{false};
    std::mutex failure_lock;
    std::int64_t failed_chunk = chunks;
    std::exception_ptr failure;

    auto work = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed))
                return;
            const std::int64_t chunk = next_chunk.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunks)
                return;
            const std::int64_t first = chunk * chunk_size;
            try {
                do_chunk(first, std::min(items, first + chunk_size));
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failure_lock);
                if (chunk < failed_chunk) {
                    failed_chunk = chunk;
                    failure = std::current_exception();
                }
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers - 1));
    try {
        for (int k = 1; k < workers; ++k)
            pool.emplace_back(work);
    } catch (...) {
        // Threads that did start finish what they took before the failure
        // to start another is reported.
        failed.store(true);
        for (std::thread& thread : pool)
            thread.join();
        throw;
    }
    work();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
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
