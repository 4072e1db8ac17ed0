// A file on disk is read on threads of its own beside the walk's work. The
// two share the processors the process may use (its affinity, as a
// scheduler gives a job a share of a machine): whatever --threads asks,
// they never ask for more processors than there are, since threads beyond
// them only take turns, and each has at least one.

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "core/parallel.hpp"
#include "input/block_filling.hpp"
#include "input/genotype_walk.hpp"
#include "support/processor_share.hpp"

TEST(ReadingThreads, ReadingAndWalkShareTheProcessors)
{
    const int present = available_processors();
    for (const int processors : {2, 3, 4, 5, 8, 12, 15, 16, present}) {
        if (processors > present)
            continue;
        SCOPED_TRACE(std::to_string(processors) + " processors");
        const ProcessorShare share(processors);
        ASSERT_TRUE(share.taken());
        ASSERT_EQ(available_processors(), processors);
        for (int threads = 2; threads <= 2 * present + 1; ++threads) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const int reading = reading_threads(threads);
            const int walking = walk_work_threads(threads);
            EXPECT_GE(reading, 1);
            EXPECT_GE(walking, 1);
            EXPECT_LE(walking, threads);
            EXPECT_LE(reading + walking, processors);
            // The reading takes no more than half; the walk gets the rest
            // it asks for.
            EXPECT_LE(reading, std::max(1, processors / 2));
            EXPECT_EQ(walking, std::min(std::min(threads, processors), processors - reading));
        }
    }
}
