#pragma once

#include <cstddef>

// Room for `bytes` of requests made at once at the top of this thread's
// heap, for the many small requests about to follow. The allocator gives
// each thread a heap of its own and grows it by what a request lacks, a
// page or a few at a time, each growth a change to the process's memory
// map; while it is made, every other thread that touches a fresh page
// waits. Threads making thousands of small lists at once (the counters of
// a wide panel's first window) spent a twentieth of their time so, and
// held up the reading beside them. A request of the room's size, given
// back at once, grows the heap by all of it in one change, and what
// follows fits in it.
//
// The allocator gives a request above its threshold pages of its own
// instead, and raises the threshold to the size of such a block when it
// is freed (up to 32 MiB): such a request is made again, and then comes
// from the heap. Where the threshold is fixed (set by the user), no room
// is made from then on; where the allocator is another, nothing is done.
void make_heap_room(std::size_t bytes);
