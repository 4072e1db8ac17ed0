#include "core/helper_crew.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

// A slow part holds up no others while parts are left: here part 0, on the
// caller, waits until every other part has run, which only the helpers can
// do. (Parts handed out beforehand, a share to each thread, would leave
// some behind part 0 on the caller.)
TEST(HelperCrew, PartsLeftGoToWhicheverThreadIsFree)
{
    HelperCrew crew(2);
    for (const std::size_t parts : {3u, 7u, 20u}) {
        std::mutex lock;
        std::condition_variable changed;
        std::size_t others_done = 0;
        bool waited_out = true;
        crew.run(parts, [&](std::size_t k) {
            std::unique_lock<std::mutex> hold(lock);
            if (k == 0) {
                waited_out = changed.wait_for(hold, std::chrono::seconds(20), [&] { return others_done == parts - 1; });
                return;
            }
            ++others_done;
            changed.notify_all();
        });
        EXPECT_TRUE(waited_out) << parts << " parts: part 0 was left waiting for parts it would run itself";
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
