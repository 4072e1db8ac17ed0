#include "core/heap_room.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Above this the allocator's threshold does not rise: a request is always
// given pages of its own.
constexpr std::size_t most_room = std::size_t{32} << 20;
constexpr std::size_t page = 4096;

}  // namespace

void make_heap_room(std::size_t bytes)
{
#if defined(__GLIBC__)
    // Set once a request of the room's size has had pages of its own twice:
    // the threshold is fixed (M_MMAP_THRESHOLD, or its variable in the
    // environment), no room can be made, and asking again would only map
    // and unmap pages for every chunk.
    static std::atomic<bool> refused{false};
    if (refused.load(std::memory_order_relaxed) || bytes == 0)
        return;
    bytes = (std::min(bytes, most_room - page) + page - 1) / page * page;
    for (int pass = 0; pass < 2; ++pass) {
        void* room = std::malloc(bytes);
        // The request and its freeing are what is wanted: kept from the
        // compiler, which may drop a request nothing uses.
        asm volatile("" : : "r"(room) : "memory");
        // A block of pages of its own has whole pages: nearly a page more
        // than asked for a whole number of pages, where one from the heap
        // has a few bytes more.
        const bool own_pages = room != nullptr && malloc_usable_size(room) >= bytes + page / 2;
        std::free(room);
        if (!own_pages)
            return;
    }
    refused.store(true, std::memory_order_relaxed);
#else
    (void)bytes;
#endif
}
