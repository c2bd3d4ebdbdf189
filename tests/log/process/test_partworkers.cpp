#include "process_partworkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using ryn::logger::PartWorkers;

// Pieces are posted faster than the tasks run, so that the poster waits for the oldest and the
// threads take each other's tasks; each task runs its pieces in order, never two at once, and
// what they wrote is there after settle.
TEST(PartWorkers, EveryTaskRunsEachPieceInOrderAndSettleSeesThem)
{
    PartWorkers workers({{0, 1, 2, 3, 4, 5}, {6}, {7, 8}});
    ASSERT_EQ(workers.parts(), 3u);
    constexpr int kTasks = 9;
    std::vector<std::vector<int>> seen(kTasks);
    std::vector<std::atomic<int>> running(kTasks);
    std::atomic<bool> overlapped{false};
    for (int piece = 0; piece < 300; ++piece)
        workers.post(
            [&, piece](std::size_t task)
            {
                if (running[task].fetch_add(1) != 0)
                    overlapped = true;
                if (static_cast<std::size_t>(piece % 20) == task % 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                seen[task].push_back(piece);
                running[task].fetch_sub(1);
            });
    workers.settle();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(workers.done(), workers.posted());
    for (const std::vector<int>& pieces : seen)
    {
        ASSERT_EQ(pieces.size(), 300u);
        for (int piece = 0; piece < 300; ++piece)
            ASSERT_EQ(pieces[piece], piece);
    }
}

// A thread held up in one task leaves the rest of its list to the others.
TEST(PartWorkers, TasksOfAHeldUpListAreTakenByTheOtherThreads)
{
    PartWorkers workers({{0, 1, 2, 3, 4, 5, 6, 7}, {8}, {9}});
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::thread::id heldUp;
    workers.post(
        [&](std::size_t task)
        {
            if (task == 0)
            {
                {
                    std::lock_guard lock(mutex);
                    heldUp = std::this_thread::get_id();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (task < 8)
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
        });
    workers.settle();
    threads.erase(heldUp);
    EXPECT_FALSE(threads.empty());
}

TEST(PartWorkers, AFailureIsThrownOnceAtSettleAndLaterPiecesRunAgain)
{
    PartWorkers workers({{0}, {1}});
    std::atomic<int> ranAfter = 0;
    workers.post(
        [](std::size_t task)
        {
            if (task == 1)
                throw std::runtime_error("task failed");
        });
    workers.post([&](std::size_t task) { ranAfter += task == 1; });
    EXPECT_THROW(workers.settle(), std::runtime_error);
    EXPECT_EQ(ranAfter, 0);
    EXPECT_NO_THROW(workers.settle());
    std::vector<int> ran(2, 0);
    workers.post([&](std::size_t task) { ran[task] = 1; });
    EXPECT_NO_THROW(workers.settle());
    EXPECT_EQ(ran, std::vector<int>(2, 1));
}

// Pieces still going when the workers go are finished first: they may read what the poster owns.
TEST(PartWorkers, PiecesPostedBeforeTheEndAllRun)
{
    std::vector<int> count(3, 0);
    {
        PartWorkers workers({{0, 2}, {1}});
        for (int piece = 0; piece < 20; ++piece)
            workers.post([&](std::size_t task) { ++count[task]; });
    }
    EXPECT_EQ(count, std::vector<int>(3, 20));
}

} // namespace
