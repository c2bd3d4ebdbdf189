#include "ulvo_helperthreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// What a task keeps for its thread must be its alone: a thread number is one thread, the caller's
// 0, and two tasks told the same number never run at once.
TEST(HelperThreadsTest, TasksAreToldTheirThreadWhichRunsOneAtATime)
{
    constexpr std::size_t helpers = 5;
    ulvo::HelperThreads threads(helpers);
    ASSERT_EQ(threads.helpers(), helpers);
    std::vector<std::atomic<bool>> busy(helpers + 1);
    std::mutex mutex;
    std::map<std::size_t, std::thread::id> idOf;
    const std::thread::id caller = std::this_thread::get_id();
    bool overlapped = false;
    bool misnamed = false;
    for (const std::size_t count : {1, 7, 64, 300})
    {
        std::vector<std::atomic<int>> runs(count);
        threads.runOnThreads(count,
                             [&](std::size_t task, std::size_t thread)
                             {
                                 ++runs[task];
                                 if (thread > helpers || busy[thread].exchange(true))
                                 {
                                     std::lock_guard lock(mutex);
                                     overlapped = true;
                                     return;
                                 }
                                 {
                                     std::lock_guard lock(mutex);
                                     const auto [known, added] =
                                         idOf.emplace(thread, std::this_thread::get_id());
                                     misnamed |= known->second != std::this_thread::get_id() ||
                                                 (thread == 0) != (std::this_thread::get_id() == caller);
                                 }
                                 std::this_thread::yield();
                                 busy[thread] = false;
                             });
        for (std::size_t task = 0; task < count; ++task)
            EXPECT_EQ(runs[task].load(), 1) << "task " << task << " of " << count;
    }
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(misnamed);
}

} // namespace
