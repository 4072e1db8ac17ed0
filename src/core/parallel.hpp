#pragma once

#include <cstdint>
#include <functional>

// Work split into numbered chunks and spread over threads. The chunks are
// fixed by the amount of work and the chunk size alone, never by the number
// of threads, so that a result assembled chunk by chunk in chunk order is the
// same for one thread and for many. With one thread (or one chunk) the work
// runs on the calling thread, in order.
//
// do_chunk(first, end) handles items first..end-1. If chunks throw, the
// failure of the lowest-numbered chunk that threw is rethrown on the calling
// thread once every started chunk has finished; no chunk starts after a
// failure. Where threads cannot be started, the chunks run on those there
// are (the calling thread at least).
void for_each_chunk(int threads, std::int64_t items, std::int64_t chunk_size,
                    const std::function<void(std::int64_t first, std::int64_t end)>& do_chunk);

// Items 0 .. items - 1 in at most `lanes` runs of consecutive items, one run
// a thread, each run knowing its lane (0 .. lanes - 1), for work that keeps
// scratch state of its own per thread (a parser, a copy of a header). The
// runs depend on the number of lanes, so what is made of an item must not
// depend on its lane.
void for_each_lane(int lanes, std::int64_t items,
                   const std::function<void(int lane, std::int64_t first, std::int64_t end)>& do_run);

// The number of processors this process may run on (its affinity mask), at
// least 1.
int available_processors();

// The threads worth starting for a request of `asked`: at least 1 and no
// more than the processors present, since more would only share them (and
// each thread of the enumeration keeps tables of its own).
int usable_threads(int asked);
