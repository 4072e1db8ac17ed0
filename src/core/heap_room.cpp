#include "core/heap_room.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// Above this the allocator's threshold does not rise: a request is always
// given pages of its own.
constexpr std::size_t most_room = std::size_t{32} << 20;

}  // namespace

void make_heap_room(std::size_t bytes)
{
#if defined(__GLIBC__)
    bytes = std::min(bytes, most_room - 4096);
    if (bytes == 0)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        void* room = std::malloc(bytes);
        // The request and its freeing are what is wanted: kept from the
        // compiler, which may drop a request nothing uses.
        asm volatile("" : : "r"(room) : "memory");
        std::free(room);
    }
#else
    (void)bytes;
#endif
}
