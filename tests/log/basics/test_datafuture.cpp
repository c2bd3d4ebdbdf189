/*
 * Exercises the life of a data request: post gives the requester a counted handle, a loader takes
 * a ticket with takePending, complete stores the converted range, and deliver runs the callback
 * with what complete returned. The tests follow the record behind the handle through normal
 * completion, early dropping, cancelling and the death of the pool. They compare freeCount with
 * recordCount to show that records come back to the pool, and one test runs a loader thread
 * against several requesters at once.
 */
#include "log_datafuture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

using ryn::LogDataRequestPool;
using ryn::RangeVariant;

RangeVariant futureTimeRange(std::int64_t start, std::int64_t end)
{
    return ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)};
}

RangeVariant futureDistanceRange(double start, double end)
{
    return ryn::TRange<ryn::Metres>{start, end};
}

TEST(LogDataFutureTest, ResultIsThereOnlyOnceConvertedAndTheCallbackRunsWhileHeld)
{
    LogDataRequestPool pool;
    int calls = 0;
    ryn::LogDataFutureHandle handle =
        pool.post(futureTimeRange(1, 2), 0, [&](ryn::LogDataFuture*) { ++calls; });

    // Filled with a range nobody posted, so the check after the failed getResult shows that the
    // output is left as it was.
    RangeVariant requested = futureDistanceRange(7, 8);
    RangeVariant converted = requested;
    EXPECT_FALSE(handle->getResult(requested, converted));
    EXPECT_EQ(requested, futureDistanceRange(7, 8));

    ryn::LogDataTicket ticket;
    ASSERT_TRUE(pool.takePending(ticket));
    EXPECT_EQ(ticket.requested, futureTimeRange(1, 2));
    // Taking a request removes it from the pending ones, so a second take finds nothing although
    // the request is still unanswered.
    EXPECT_FALSE(pool.takePending(ticket));
    LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(10, 20)));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(handle->getResult(requested, converted));
    EXPECT_EQ(requested, futureTimeRange(1, 2));
    EXPECT_EQ(converted, futureDistanceRange(10, 20));

    // The last handle keeps the record in use even after delivery; only letting go of it makes the
    // free count match the record count again.
    handle.reset();
    EXPECT_EQ(pool.freeCount(), pool.recordCount());
}

TEST(LogDataFutureTest, ADroppedRequestIsNeitherRunNorNotifiedAndItsRecordIsReused)
{
    LogDataRequestPool pool;
    int calls = 0;
    auto count = [&](ryn::LogDataFuture*) { ++calls; };
    {
        // Both handles share one record, which is given up when the block ends. That happens
        // before any take, so the request leaves the pending ones with its holders.
        ryn::LogDataFutureHandle first = pool.post(futureTimeRange(1, 2), 0, count);
        ryn::LogDataFutureHandle copy = first;
        EXPECT_EQ(first->holders(), 2);
    }
    ryn::LogDataTicket ticket;
    EXPECT_FALSE(pool.takePending(ticket));
    EXPECT_EQ(pool.freeCount(), pool.recordCount());

    // Dropped after the loader took it: answered into nothing, nobody called.
    ryn::LogDataFutureHandle second = pool.post(futureTimeRange(3, 4), 0, count);
    ASSERT_TRUE(pool.takePending(ticket));
    second.reset();
    LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(1, 1)));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool.freeCount(), pool.recordCount());

    // An answer for an earlier use of the record does not land in the next one.
    ryn::LogDataFutureHandle third = pool.post(futureTimeRange(5, 6), 0, count);
    // The ticket was not taken again: it still belongs to the second request, whose record is
    // already back in the pool.
    LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(2, 2)));
    EXPECT_FALSE(third->isReady());
    EXPECT_EQ(calls, 0);
}

TEST(LogDataFutureTest, EmptyCallbackCancelResetAndADeadOwner)
{
    RangeVariant requested, converted;
    // Declared outside the block so that it outlives the pool, while the other handle is destroyed
    // before the pool.
    ryn::LogDataFutureHandle survivor;
    {
        LogDataRequestPool pool;
        ryn::LogDataFutureHandle handle = pool.post(futureTimeRange(1, 2), 0, nullptr);
        ryn::LogDataTicket ticket;
        ASSERT_TRUE(pool.takePending(ticket));
        LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(3, 4)));
        EXPECT_TRUE(handle->getResult(requested, converted));

        handle->cancel();
        // Reset clears both the cancelled mark and the earlier answer, so the same future can
        // serve again.
        EXPECT_TRUE(handle->reset(nullptr, &pool, nullptr));
        EXPECT_FALSE(handle->isCancelled());
        EXPECT_FALSE(handle->isReady());
        survivor = handle;
    }
    // The future went with its log file: the handle reads as empty and lets go quietly.
    EXPECT_FALSE(survivor);
    survivor.reset();
}

TEST(LogDataFutureTest, HoldersLettingGoDuringDeliveryGiveEachRecordBackOnce)
{
    LogDataRequestPool pool;
    constexpr int kRequesters = 4;
    constexpr int kRounds = 400;
    std::atomic<bool> loading{true};
    std::atomic<int> lateCallbacks{0};

    std::thread loader(
        [&]
        {
            // The loader stops only when nothing is pending and loading is false. That flag falls
            // after the requesters are joined, and by then they have dropped their handles, so no
            // live request is left behind.
            for (;;)
            {
                ryn::LogDataTicket ticket;
                if (pool.takePending(ticket))
                    LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(1, 2)));
                else if (!loading.load())
                    break;
                else
                    std::this_thread::yield();
            }
        });

    std::vector<std::thread> requesters;
    for (int r = 0; r < kRequesters; ++r)
    {
        requesters.emplace_back(
            [&, r]
            {
                std::mt19937 random(r);
                for (int i = 0; i < kRounds; ++i)
                {
                    // One flag per request, shared with the callback by value because the callback
                    // may outlast this round of the loop.
                    auto dropped = std::make_shared<std::atomic<bool>>(false);
                    ryn::LogDataFutureHandle handle =
                        pool.post(futureTimeRange(i, i + 1), 0,
                                  [dropped, &lateCallbacks](ryn::LogDataFuture* f)
                                  {
                                      if (dropped->load())
                                          ++lateCallbacks;
                                      RangeVariant a, b;
                                      // Reads the result from inside the callback, so delivery
                                      // must allow calls back into the future it is delivering.
                                      f->getResult(a, b);
                                  });
                    ryn::LogDataFutureHandle copy = handle;
                    // Between 0 and 49 yields shift the moment of dropping, so it can fall before,
                    // during or after the delivery.
                    for (int spin = random() % 50; spin > 0; --spin)
                        std::this_thread::yield();
                    handle.reset();
                    copy.reset();
                    // Set only after both holders have let go: a callback that starts later sees
                    // true and is counted as late.
                    dropped->store(true);
                }
            });
    }
    // The requesters must finish before loading is cleared; otherwise the loader could leave while
    // requests are still being posted.
    for (std::thread& t : requesters)
        t.join();
    loading.store(false);
    loader.join();

    EXPECT_EQ(lateCallbacks.load(), 0);
    EXPECT_EQ(pool.freeCount(), pool.recordCount());
    // One live request per requester, and the one the loader may still be delivering: one batch.
    EXPECT_EQ(pool.recordCount(), LogDataRequestPool::kBatch);
}

TEST(LogDataFutureTest, RecordsComeInBatchesOf64AndAllGoBack)
{
    LogDataRequestPool pool;
    EXPECT_EQ(pool.recordCount(), 64u);
    // Holding the handles keeps the records in use and the requests pending; dropped handles would
    // free their records and the pool would not need to grow.
    std::vector<ryn::LogDataFutureHandle> held;
    for (int i = 0; i < 64; ++i)
        held.push_back(pool.post(futureTimeRange(i, i + 1), 0, nullptr));
    EXPECT_EQ(pool.recordCount(), 64u);
    EXPECT_EQ(pool.freeCount(), 0u);

    // The 65th request finds no free record and brings in a second batch: 128 records less 65 in
    // use leaves 63 free.
    held.push_back(pool.post(futureTimeRange(64, 65), 0, nullptr));
    EXPECT_EQ(pool.recordCount(), 128u);
    EXPECT_EQ(pool.freeCount(), 63u);

    // Newest first, each once, also across the batches.
    for (int i = 64; i >= 0; --i)
    {
        ryn::LogDataTicket ticket;
        ASSERT_TRUE(pool.takePending(ticket)) << i;
        EXPECT_EQ(ticket.requested, futureTimeRange(i, i + 1));
        LogDataRequestPool::deliver(pool.complete(ticket, futureDistanceRange(i, i)));
    }
    RangeVariant requested, converted;
    // Request 3 was answered with 3..3, so finding that here shows the answers reached their own
    // records despite the reversed order.
    ASSERT_TRUE(held[3]->getResult(requested, converted));
    EXPECT_EQ(converted, futureDistanceRange(3, 3));
    held.clear();
    EXPECT_EQ(pool.freeCount(), 128u);
    EXPECT_EQ(pool.recordCount(), 128u) << "never shrinks";
}

} // namespace
