#include "thread_number_check.h"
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
    ThreadNumberCheck check(helpers);
    for (const std::size_t count : {1, 7, 64, 300})
    {
        std::vector<std::atomic<int>> runs(count);
        threads.runOnThreads(count,
                             [&](std::size_t task, std::size_t thread)
                             {
                                 ++runs[task];
                                 check.during(thread, [] { std::this_thread::yield(); });
                             });
        for (std::size_t task = 0; task < count; ++task)
            EXPECT_EQ(runs[task].load(), 1) << "task " << task << " of " << count;
    }
    EXPECT_FALSE(check.overlapped());
    EXPECT_FALSE(check.misnamed());
}

} // namespace
