#include "log_limitshelpers.h"
#include "thread_number_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Every task of every round runs once, on a thread whose number is its own and busy with one task
// at a time: rounds back to back (the helpers still looking for the next) and after pauses long
// enough for them to sleep, rounds of no task and of one among them.
TEST(LimitsHelpersTest, EveryTaskOfEveryRoundRunsOnceOnItsOwnThread)
{
    constexpr std::size_t helpers = 4;
    ryn::LimitsHelpers threads(helpers);
    ASSERT_EQ(threads.helpers(), helpers);
    ThreadNumberCheck check(helpers);
    std::size_t round = 0;
    for (const bool pause : {false, true})
        for (const std::size_t count : {0, 1, 3, 5, 64, 0, 200, 1, 9})
        {
            std::vector<std::atomic<int>> runs(count);
            threads.runOnThreads(count,
                                 [&](std::size_t task, std::size_t thread)
                                 {
                                     ++runs[task];
                                     check.during(thread, [] {});
                                 });
            for (std::size_t task = 0; task < count; ++task)
                EXPECT_EQ(runs[task].load(), 1) << "task " << task << " of round " << round;
            ++round;
            if (pause)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    EXPECT_FALSE(check.overlapped());
    EXPECT_FALSE(check.misnamed());
}

// A helper still looking at a round without tasks must not take the next round's first task under
// the old round's claim: many empty rounds, each followed at once by one with tasks.
TEST(LimitsHelpersTest, AnEmptyRoundLendsNoTaskOfTheNextRound)
{
    ryn::LimitsHelpers threads(4);
    std::vector<std::atomic<int>> runs(8);
    int doubled = 0;
    for (int round = 0; round < 20000 && doubled == 0; ++round)
    {
        threads.run(0, [](std::size_t) {});
        for (auto& run : runs)
            run.store(0);
        threads.run(runs.size(), [&](std::size_t k) { ++runs[k]; });
        for (const auto& run : runs)
            doubled += run.load() != 1;
    }
    EXPECT_EQ(doubled, 0);
}

// A round's results are all there when it returns, and a task of one round never sees the next
// round's task: many short rounds, each adding its own number to every slot.
TEST(LimitsHelpersTest, ShortRoundsEndBeforeTheNextBegins)
{
    ryn::LimitsHelpers threads(3);
    std::vector<std::uint64_t> sums(16, 0);
    for (std::uint64_t round = 1; round <= 2000; ++round)
        threads.run(sums.size(), [&](std::size_t k) { sums[k] += round; });
    for (const std::uint64_t sum : sums)
        EXPECT_EQ(sum, 2000u * 2001u / 2);
}

} // namespace
