#include "core/helper_crew.hpp"

#include <atomic>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Rounds of fewer parts than helpers, as many, and more: every part runs
// once a round, part 0 on the caller, and a round is over when run returns.
TEST(HelperCrew, RunsEveryPartOnceARoundWhateverTheirNumber)
{
    for (const std::size_t helpers : {0u, 1u, 5u}) {
        HelperCrew crew(helpers);
        for (int round = 0; round < 300; ++round) {
            const std::size_t parts = 1 + static_cast<std::size_t>(round) % 9;
            std::vector<std::atomic<int>> runs(parts);
            std::thread::id first_part;
            crew.run(parts, [&](std::size_t k) {
                if (k == 0)
                    first_part = std::this_thread::get_id();
                runs[k].fetch_add(1);
            });
            for (std::size_t k = 0; k < parts; ++k)
                ASSERT_EQ(runs[k].load(), 1) << helpers << " helpers, part " << k << " of " << parts;
            ASSERT_EQ(first_part, std::this_thread::get_id());
        }
    }
}

// Parts that throw, on helpers and on the caller: every part still runs,
// the lowest-numbered failure comes back, and the crew serves the next
// round as before.
TEST(HelperCrew, RethrowsTheLowestFailureOnceEveryPartHasRun)
{
    HelperCrew crew(3);
    for (const std::size_t failing : {1u, 2u, 5u}) {
        std::atomic<int> ran{0};
        try {
            crew.run(6, [&](std::size_t k) {
                ran.fetch_add(1);
                if (k >= failing)
                    throw std::runtime_error("part " + std::to_string(k));
            });
            ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(std::string(failure.what()), "part " + std::to_string(failing));
        }
        EXPECT_EQ(ran.load(), 6);
    }
    std::atomic<int> ran{0};
    crew.run(4, [&](std::size_t) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 4);
}
