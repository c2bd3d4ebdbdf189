/*
 * Checks lock ranking twice: through RankedLock guards on real mutexes, and through bare acquire
 * and release calls keyed by plain addresses. heldCount reports the calling thread's entries, so
 * each test has to release what it took before it returns, or the entries would count in the next
 * test on that thread. Where ranks are not checked, both tests skip.
 */
#include "log_lockorder.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{

TEST(LockOrderTest, HigherRanksFollowLowerOnesAndABreachThrowsWithoutRecording)
{
    if (!ryn::lockorder::kChecked)
        GTEST_SKIP() << "ranks are checked in debug builds only";
    ulvo::testing::InstalledMemoryLog quiet;
    std::recursive_mutex channel, otherChannel;
    std::mutex source, worker;

    {
        ryn::RankedLock<std::recursive_mutex> outer(channel, ryn::LockRank::Channel);
        ryn::RankedLock<std::mutex> inner(source, ryn::LockRank::SourceData);
        // Entering a held lock again is no breach, whatever lies above it.
        ryn::RankedLock<std::recursive_mutex> again(channel, ryn::LockRank::Channel);
        EXPECT_EQ(ryn::lockorder::heldCount(), 3);
        // A second mutex of Channel rank is too low while SourceData is held. The constructor
        // throws, so no guard exists to undo anything, and the count of 3 shows that the refusal
        // left no entry.
        EXPECT_THROW(ryn::RankedLock<std::recursive_mutex>(otherChannel, ryn::LockRank::Channel),
                     ryn::LockOrderException);
        EXPECT_EQ(ryn::lockorder::heldCount(), 3);
    }
    EXPECT_EQ(ryn::lockorder::heldCount(), 0);

    {
        ryn::RankedLock<std::mutex> inner(worker, ryn::LockRank::Worker);
        try
        {
            ryn::RankedLock<std::mutex> wrong(source, ryn::LockRank::SourceData);
            ADD_FAILURE() << "the source lock was taken inside a worker lock";
        }
        catch (const ryn::LockOrderException& e)
        {
            EXPECT_EQ(e.message(), "Lock ordering violation");
        }
    }
    // The refused mutex was never locked.
    EXPECT_TRUE(source.try_lock());
    // The successful try_lock above took the mutex, and destroying a locked mutex is undefined
    // behaviour.
    source.unlock();
}

TEST(LockOrderTest, LocksMayBeReleasedOutOfOrderAndEachThreadKeepsItsOwnStack)
{
    if (!ryn::lockorder::kChecked)
        GTEST_SKIP() << "ranks are checked in debug builds only";
    // Only the addresses of these integers matter, since no real mutex is locked here.
    int channel = 0, definition = 0;
    ryn::lockorder::acquire(ryn::LockRank::Channel, &channel);
    ryn::lockorder::acquire(ryn::LockRank::ChannelDefinition, &definition);
    // Channel was taken first, so this removes an entry from beneath a newer one.
    ryn::lockorder::release(ryn::LockRank::Channel, &channel);

    int heldElsewhere = -1;
    std::thread other(
        [&]
        {
            ryn::lockorder::acquire(ryn::LockRank::Channel, &channel);
            heldElsewhere = ryn::lockorder::heldCount();
            ryn::lockorder::release(ryn::LockRank::Channel, &channel);
        });
    other.join();
    // The other thread could take Channel while this one holds ChannelDefinition. The join makes
    // reading its result free of a race.
    EXPECT_EQ(heldElsewhere, 1);

    // Only the definition lock is left, so a second channel ranks too low still.
    int secondChannel = 0;
    EXPECT_THROW(ryn::lockorder::acquire(ryn::LockRank::Channel, &secondChannel), ryn::LockOrderException);
    ryn::lockorder::release(ryn::LockRank::ChannelDefinition, &definition);
    EXPECT_EQ(ryn::lockorder::heldCount(), 0);
}

} // namespace
