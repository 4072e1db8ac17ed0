#include "core/later_release.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The thread giving blocks back, joined as the program ends.
class Releaser {
public:
    ~Releaser()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (thread_.joinable())
            thread_.join();
    }

    void add(std::vector<HeldBlock> blocks)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // The blocks given before are long gone by the time more come (a
        // walk's blocks come as it ends): their thread is joined first.
        if (thread_.joinable())
            thread_.join();
        try {
            thread_ = std::thread([kept = std::move(blocks)]() mutable {
                for (HeldBlock& block : kept)
                    give_back(std::move(block));
            });
        } catch (...) {
            // No thread to be had: the blocks, left in the function never
            // started, go here.
        }
    }

private:
    std::mutex lock_;
    std::thread thread_;
};

Releaser& releaser()
{
    static Releaser kept;
    return kept;
}

}  // namespace

void release_later(std::vector<HeldBlock> blocks)
{
    if (!blocks.empty())
        releaser().add(std::move(blocks));
}

void give_back(HeldBlock block)
{
    if (block.bytes == nullptr)
        return;
#if defined(MADV_DONTNEED)
    // Only the pages wholly inside the block: the allocator keeps its own
    // words just before it.
    constexpr std::uintptr_t page = 4096;
    constexpr std::uintptr_t piece = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(block.bytes.get());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + block.size) & ~(page - 1);
    for (std::uintptr_t at = first; at < end; at += piece)
        ::madvise(reinterpret_cast<void*>(at), std::min(piece, end - at), MADV_DONTNEED);
#endif
    block.bytes.reset();
}
