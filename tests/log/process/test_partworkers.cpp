#include "process_partworkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using ryn::logger::PartWorkers;

// Pieces are posted faster than the parts take them, so that the poster waits for the oldest;
// each part runs its pieces in order, and what they wrote is there after settle.
TEST(PartWorkers, EveryPartRunsEachPieceInOrderAndSettleSeesThem)
{
    PartWorkers workers(3);
    ASSERT_EQ(workers.parts(), 3u);
    std::vector<std::vector<int>> seen(workers.parts());
    for (int piece = 0; piece < 200; ++piece)
        workers.post(
            [&seen, piece](std::size_t part)
            {
                if (piece % 20 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                seen[part].push_back(piece);
            });
    workers.settle();
    for (const std::vector<int>& pieces : seen)
    {
        ASSERT_EQ(pieces.size(), 200u);
        for (int piece = 0; piece < 200; ++piece)
            ASSERT_EQ(pieces[piece], piece);
    }
}

TEST(PartWorkers, AFailureIsThrownOnceAtSettleAndLaterPiecesRunAgain)
{
    PartWorkers workers(2);
    int ranAfter = 0;
    workers.post(
        [](std::size_t part)
        {
            if (part == 1)
                throw std::runtime_error("part failed");
        });
    workers.post([&](std::size_t part) { ranAfter += part == 1; });
    EXPECT_THROW(workers.settle(), std::runtime_error);
    EXPECT_EQ(ranAfter, 0);
    EXPECT_NO_THROW(workers.settle());
    std::vector<int> ran(workers.parts(), 0);
    workers.post([&](std::size_t part) { ran[part] = 1; });
    EXPECT_NO_THROW(workers.settle());
    EXPECT_EQ(ran, std::vector<int>(workers.parts(), 1));
}

// Pieces still going when the workers go are finished first: they may read what the poster owns.
TEST(PartWorkers, PiecesPostedBeforeTheEndAllRun)
{
    std::vector<int> count(2, 0);
    {
        PartWorkers workers(2);
        for (int piece = 0; piece < 10; ++piece)
            workers.post([&](std::size_t part) { ++count[part]; });
    }
    EXPECT_EQ(count, std::vector<int>(2, 10));
}

} // namespace
