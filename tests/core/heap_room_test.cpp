#include "core/heap_room.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "support/address_sanitizer.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// On a thread of its own (so a heap of its own), room for 24 MiB and then
// 23 MiB of small lists: the heap grew by the room at once and not after.
// The room is far above the allocator's first threshold, so that it is
// given pages of its own the first time; if the request were made once,
// or dropped by the compiler, the lists would grow the heap.
TEST(HeapRoom, SmallRequestsAfterTheRoomDoNotGrowTheHeap)
{
#if defined(__GLIBC__)
    if (under_address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer has an allocator of its own";
    constexpr std::size_t room = std::size_t{24} << 20;
    constexpr std::size_t list_bytes = 48;
    std::size_t before = 0, made = 0, after = 0;
    std::thread([&] {
        std::vector<std::unique_ptr<unsigned char[]>> lists;
        lists.reserve(room / 64);
        before = mallinfo2().arena;
        make_heap_room(room);
        made = mallinfo2().arena;
        for (std::size_t bytes = 0; bytes + (std::size_t{1} << 20) < room; bytes += list_bytes + 16)
            lists.push_back(std::make_unique<unsigned char[]>(list_bytes));
        after = mallinfo2().arena;
    }).join();
    // (What the heap had free already counts towards the room.)
    EXPECT_GE(made, before + room / 2);
    EXPECT_EQ(after, made);
#else
    GTEST_SKIP() << "the room is made in the GNU C library's allocator only";
#endif
}
