// The read-ahead loop of the VCF, BCF and dosage readers: batches filled on
// a thread of their own, never more than the slots ahead of the taking, and
// taken in order; a failure of the filling is thrown at its batch's turn,
// after every batch before it has been taken, and a failure of the taking
// stops the filling. The letter walk's ring also has the reading give each
// slot back once the last batch is filled and the slot's batch taken, never
// a slot in use and never twice.

#include <atomic>
#include <mutex>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/reading_ahead.hpp"

namespace {

TEST(TakeBatchesReadAhead, TakesEveryBatchInOrderNeverMoreThanTheSlotsAhead)
{
    for (const std::size_t slots : {1u, 2u, 5u}) {
        SCOPED_TRACE(slots);
        const std::size_t batches = 40;
        std::vector<std::size_t> contents(slots, 0);
        std::atomic<std::size_t> filled{0};
        std::atomic<std::size_t> taken{0};
        std::vector<std::size_t> seen;
        bool ahead_too_far = false;
        const bool started = take_batches_read_ahead(
            slots,
            [&](std::size_t k) {
                if (k >= taken.load() + slots)
                    ahead_too_far = true;
                contents[k % slots] = 1000 + k;
                filled = k + 1;
                return k + 1 == batches;
            },
            [&](std::size_t k) {
                seen.push_back(contents[k % slots]);
                taken = k + 1;
            });
        ASSERT_TRUE(started);
        EXPECT_FALSE(ahead_too_far);
        ASSERT_EQ(seen.size(), batches);
        for (std::size_t k = 0; k < batches; ++k)
            EXPECT_EQ(seen[k], 1000 + k);
    }
}

TEST(TakeBatchesReadAhead, AFillingFailureIsThrownAtItsTurnAndATakingFailureStopsTheFilling)
{
    std::vector<std::size_t> taken;
    try {
        take_batches_read_ahead(
            2,
            [&](std::size_t k) {
                if (k == 3)
                    throw std::runtime_error("batch 3 cannot be read");
                return false;
            },
            [&](std::size_t k) { taken.push_back(k); });
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "batch 3 cannot be read");
    }
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2}));

    // The data never end: the filling stops once the taking has failed.
    std::atomic<std::size_t> fills{0};
    EXPECT_THROW(take_batches_read_ahead(
                     2,
                     [&](std::size_t) {
                         ++fills;
                         return false;
                     },
                     [&](std::size_t k) {
                         if (k == 5)
                             throw std::runtime_error("batch 5 is refused");
                     }),
                 std::runtime_error);
    EXPECT_LE(fills.load(), 8u);
}

TEST(BatchesReadAhead, GivesASlotBackOnlyOnceTakenAfterTheLastBatch)
{
    for (const std::size_t batches : {1u, 3u, 12u}) {
        SCOPED_TRACE(batches);
        const std::size_t slots = 5;
        std::mutex lock;
        std::vector<int> given_back(slots, 0);
        std::vector<char> in_use(slots, 0);  // filled and not yet taken
        bool given_back_in_use = false;
        {
            BatchesReadAhead reading(slots);
            ASSERT_TRUE(reading.start(
                [&](std::size_t k) {
                    const std::lock_guard<std::mutex> hold(lock);
                    in_use[k % slots] = 1;
                    return k + 1 == batches;
                },
                [&](std::size_t slot) {
                    const std::lock_guard<std::mutex> hold(lock);
                    given_back_in_use = given_back_in_use || in_use[slot] != 0;
                    ++given_back[slot];
                }));
            for (std::size_t k = 0; k < batches; ++k) {
                EXPECT_EQ(reading.next(), k % slots);
                EXPECT_EQ(reading.last(), k + 1 == batches);
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    in_use[k % slots] = 0;
                }
                reading.taken();
            }
            reading.stop();
        }
        // Those the reading had not reached when it was stopped are the
        // taker's to give back.
        EXPECT_FALSE(given_back_in_use);
        for (std::size_t slot = 0; slot < slots; ++slot)
            EXPECT_LE(given_back[slot], slot < batches ? 1 : 0) << "slot " << slot;
    }
}

}  // namespace
