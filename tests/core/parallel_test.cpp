// Work spread over threads in fixed chunks: every item done once, results
// assembled in chunk order the same for any number of threads, and the
// failure of the lowest failing chunk passed on.

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/parallel.hpp"

namespace {

TEST(ForEachChunk, EveryItemOnceAndTheSameChunksForAnyThreadCount)
{
    for (const int threads : {1, 2, 3, 8, 64}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::vector<std::atomic<int>> visits(1003);
        std::vector<std::int64_t> chunk_starts(101, -1);
        for_each_chunk(threads, 1003, 10, [&](std::int64_t first, std::int64_t end) {
            EXPECT_EQ(first % 10, 0);
            EXPECT_EQ(end, std::min<std::int64_t>(first + 10, 1003));
            chunk_starts[static_cast<std::size_t>(first / 10)] = first;
            for (std::int64_t k = first; k < end; ++k)
                ++visits[static_cast<std::size_t>(k)];
        });
        for (std::size_t k = 0; k < visits.size(); ++k)
            ASSERT_EQ(visits[k].load(), 1) << "item " << k;
        for (std::size_t c = 0; c < chunk_starts.size(); ++c)
            EXPECT_EQ(chunk_starts[c], static_cast<std::int64_t>(10 * c));
    }
}

TEST(ForEachChunk, NothingToDoAndOneThreadInOrder)
{
    int calls = 0;
    for_each_chunk(4, 0, 10, [&](std::int64_t, std::int64_t) { ++calls; });
    EXPECT_EQ(calls, 0);
    std::vector<std::int64_t> order;
    for_each_chunk(1, 25, 10, [&](std::int64_t first, std::int64_t) { order.push_back(first); });
    EXPECT_EQ(order, (std::vector<std::int64_t>{0, 10, 20}));
}

TEST(ForEachChunk, TheLowestFailingChunkIsReported)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        try {
            for_each_chunk(threads, 100, 1, [](std::int64_t first, std::int64_t) {
                if (first == 37 || first == 80)
                    throw std::runtime_error("chunk " + std::to_string(first));
            });
            ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& failure) {
            // Chunk 80 may or may not have started before 37 failed; if it
            // did, 37 still wins.
            EXPECT_EQ(std::string(failure.what()), "chunk 37");
        }
    }
}

TEST(AvailableProcessors, AtLeastOne) { EXPECT_GE(available_processors(), 1); }

}  // namespace
