/*
 * Checks ulvo::RwMutex by letting threads count themselves while they hold it and comparing the
 * counts with what sharing and exclusion permit. RwMutex::permits bounds the readers, and a writer
 * or an upgrade waits until no other thread reads. The threads refer to locals of their test, so
 * each test joins them before it ends and sets any release flag before that. Waits on a counter go
 * through waitFor(), which gives up silently, so the checks that follow carry the verdict.
 */
#include "ulvo_rwmutex.h"

#include "memory_log.h"
#include "string_printer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Polls up to 5000 times with 1 ms between, so for about 5 s at the least, and reports nothing on
// a timeout.
void waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
}

// `count` threads that each take a read lock, count themselves in `holding` and keep the lock
// until `release`.
std::vector<std::thread> holdReadLocks(ulvo::RwMutex& mutex, int count, std::atomic<int>& holding,
                                       const std::atomic<bool>& release)
{
    std::vector<std::thread> readers;
    // The lambdas run on after this function has returned. They reach the caller's objects through
    // the reference parameters, which stays valid; using i or count in them would not.
    for (int i = 0; i < count; ++i)
        readers.emplace_back(
            [&]
            {
                ulvo::RwMutex::ReadLock lock(mutex);
                // Not lowered on the way out, so this counts the threads that ever got in, not
                // those inside now.
                ++holding;
                while (!release)
                    std::this_thread::sleep_for(1ms);
            });
    return readers;
}

TEST(RwMutexTest, ThirtyTwoReadersHoldItTogetherAndAThirtyThirdWaits)
{
    ulvo::RwMutex mutex;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> readers = holdReadLocks(mutex, ulvo::RwMutex::permits + 1, holding, release);
    waitFor([&] { return holding == ulvo::RwMutex::permits; });
    // Leaves the extra reader time to get in wrongly; without the pause the check could run before
    // it tried.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(holding, ulvo::RwMutex::permits);
    // Must come before the joins, since the readers hold their locks until they see it.
    release = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(holding, ulvo::RwMutex::permits + 1);
}

TEST(RwMutexTest, WriterExcludesReadersAndOtherWriters)
{
    ulvo::RwMutex mutex;
    // A plain int, so the lock alone protects it. Two writers inside together could both read 7
    // and both write 8, and the sum would fall short of 4 * 500 = 2000.
    int shared = 0;
    std::atomic<int> readersInside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 500; ++i)
                {
                    ulvo::RwMutex::WriteLock lock(mutex);
                    if (readersInside != 0)
                        overlap = true;
                    const int seen = shared;
                    std::this_thread::yield();
                    shared = seen + 1;
                }
            });
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 500; ++i)
                {
                    ulvo::RwMutex::ReadLock lock(mutex);
                    ++readersInside;
                    std::this_thread::yield();
                    --readersInside;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 4 * 500);
    EXPECT_FALSE(overlap);
}

TEST(RwMutexTest, EveryNestedLockOfAHolderThrowsAndKeepsTheFirstLock)
{
    ulvo::testing::InstalledMemoryLog quiet;
    ulvo::RwMutex mutex;
    char expected[64];
    // The id is padded to eight upper-case hex digits: thread 4660 gives 0x00001234.
    std::snprintf(expected, sizeof expected, "Recursive lock of RwMutex in thread 0x%08X",
                  static_cast<unsigned>(gettid()));

    mutex.lockRead();
    try
    {
        mutex.lockRead();
        ADD_FAILURE() << "nested read lock";
    }
    catch (const ulvo::RwMutexRecursiveLockException& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()), expected);
    }
    EXPECT_THROW(mutex.lockWrite(), ulvo::RwMutexRecursiveLockException);
    // One unlock is enough: the refused attempts took nothing that would have to be given back.
    mutex.unlockRead();

    mutex.lockWrite();
    EXPECT_THROW(mutex.lockWrite(), ulvo::RwMutexRecursiveLockException);
    EXPECT_THROW(mutex.lockRead(), ulvo::RwMutexRecursiveLockException);
    mutex.unlockWrite();

    // Everything was given back: another thread takes it exclusively.
    std::thread other([&] { ulvo::RwMutex::WriteLock lock(mutex); });
    other.join();
}

// A thread holding two locks gives back either one first: it still holds the other, which it
// cannot take again, and may take again the one it gave back; at the end every permit is back.
TEST(RwMutexTest, OfTwoLocksOfOneThreadEitherGoesBackFirst)
{
    ulvo::testing::InstalledMemoryLog quiet;
    for (const bool latestFirst : {false, true})
    {
        SCOPED_TRACE(latestFirst ? "latest first" : "in the order taken");
        ulvo::RwMutex first;
        ulvo::RwMutex second;
        first.lockRead();
        second.lockRead();
        ulvo::RwMutex& given = latestFirst ? second : first;
        ulvo::RwMutex& held = latestFirst ? first : second;
        given.unlockRead();
        EXPECT_THROW(held.lockRead(), ulvo::RwMutexRecursiveLockException);
        // The lock lives until the end of this statement, so its permit is back before the held
        // mutex is released.
        EXPECT_NO_THROW(ulvo::RwMutex::ReadLock again(given));
        held.unlockRead();
        // Runs on another thread and takes each mutex for writing, which would hang if a permit
        // were still out.
        std::thread other(
            [&]
            {
                ulvo::RwMutex::WriteLock a(first);
                ulvo::RwMutex::WriteLock b(second);
            });
        other.join();
    }
}

TEST(RwMutexTest, UpgradeWaitsForOtherReadersAndUnlockWriteFreesEverything)
{
    ulvo::RwMutex mutex;
    std::atomic<bool> readerIn{false};
    std::atomic<bool> readerOut{false};
    std::thread reader(
        [&]
        {
            ulvo::RwMutex::ReadLock lock(mutex);
            readerIn = true;
            std::this_thread::sleep_for(50ms);
            // Set while the reader still has its lock, so an upgrade that did not wait would find
            // it false.
            readerOut = true;
        });
    waitFor([&] { return readerIn.load(); });
    mutex.lockRead();
    mutex.upgrade();
    EXPECT_TRUE(readerOut);
    // Gives back the permit from lockRead() along with the rest; no unlockRead() follows an
    // upgrade.
    mutex.unlockWrite();
    reader.join();

    std::vector<std::thread> readers;
    std::atomic<int> inside{0};
    for (int i = 0; i < ulvo::RwMutex::permits; ++i)
        readers.emplace_back(
            [&]
            {
                ulvo::RwMutex::ReadLock lock(mutex);
                ++inside;
                waitFor([&] { return inside == ulvo::RwMutex::permits; });
            });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(inside, ulvo::RwMutex::permits);
}

// A reader that locks once per block must not keep a waiting writer out until it stops.
TEST(RwMutexTest, AWaitingWriterGetsInBeforeAReaderLocksAgain)
{
    ulvo::RwMutex mutex;
    std::atomic<int> reads{0};
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            // 2000 locks of at least 200 µs make 0.4 s, so the reader ends by itself even if the
            // writer has to wait for it.
            for (int i = 0; i < 2000 && !stop; ++i)
            {
                ulvo::RwMutex::ReadLock lock(mutex);
                ++reads;
                std::this_thread::sleep_for(200us);
            }
        });
    waitFor([&] { return reads >= 3; });
    const int before = reads;
    mutex.lockWrite();
    const int after = reads;
    mutex.unlockWrite();
    stop = true;
    reader.join();
    // One more read is allowed, as the reader may lock between the snapshot and the writer's
    // request.
    EXPECT_LE(after - before, 1);
}

// Readers that take and give back permits without waiting, and writers that wait for all of
// them, in quick turns: no writer shares the lock, and every lock is granted (none is left
// waiting for a permit given back meanwhile).
TEST(RwMutexTest, QuickReadersAndWritersTakingTurnsNeverOverlapAndAllGetIn)
{
    ulvo::RwMutex mutex;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<bool> overlap{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    ulvo::RwMutex::ReadLock lock(mutex);
                    ++readersInside;
                    if (writersInside != 0)
                        overlap = true;
                    --readersInside;
                }
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 150; ++i)
                {
                    ulvo::RwMutex::WriteLock lock(mutex);
                    // Raised before it is compared, so of two writers inside together the second
                    // sees 2. Readers check from their side above.
                    if (++writersInside != 1 || readersInside != 0)
                        overlap = true;
                    --writersInside;
                    ++writes;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(writes, 300);
}

// Readers keep their permit between locks; those kept by readers that have gone must still
// reach readers on other threads and a writer.
TEST(RwMutexTest, PermitsKeptByReadersThatLeftReachNewReadersAndAWriter)
{
    ulvo::RwMutex mutex;
    // Each thread is joined before the next starts, so permits + 8 readers come and go one at a
    // time, more than there are permits to keep.
    for (int i = 0; i < ulvo::RwMutex::permits + 8; ++i)
        std::thread([&] { ulvo::RwMutex::ReadLock lock(mutex); }).join();

    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> readers = holdReadLocks(mutex, ulvo::RwMutex::permits, holding, release);
    waitFor([&] { return holding == ulvo::RwMutex::permits; });
    EXPECT_EQ(holding, ulvo::RwMutex::permits);
    release = true;
    for (auto& reader : readers)
        reader.join();

    mutex.lockWrite();
    std::atomic<bool> readerIn{false};
    std::thread reader(
        [&]
        {
            ulvo::RwMutex::ReadLock lock(mutex);
            readerIn = true;
        });
    // A slow machine cannot make this check fail wrongly: a reader that has not started yet leaves
    // the flag false too.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(readerIn) << "no kept permit lets a reader past the writer";
    mutex.unlockWrite();
    reader.join();
    EXPECT_TRUE(readerIn);
}

} // namespace

TEST(RwMutexTest, OnlyTheWritingThreadSeesItselfAsWriter)
{
    ulvo::RwMutex mutex;
    EXPECT_FALSE(mutex.isWriteHeldByCurrentThread());

    mutex.lockRead();
    EXPECT_FALSE(mutex.isWriteHeldByCurrentThread());
    mutex.upgrade();
    EXPECT_TRUE(mutex.isWriteHeldByCurrentThread());
    // writerThread() gives the kernel's thread id, as gettid() does, not a std::thread::id; 0
    // stands for no writer.
    EXPECT_EQ(mutex.writerThread(), static_cast<std::uint32_t>(gettid()));

    // Starts true so that the check fails if the thread does not write its answer.
    bool otherSeesItself = true;
    std::thread other([&] { otherSeesItself = mutex.isWriteHeldByCurrentThread(); });
    other.join();
    EXPECT_FALSE(otherSeesItself);

    mutex.unlockWrite();
    EXPECT_FALSE(mutex.isWriteHeldByCurrentThread());
    EXPECT_EQ(mutex.writerThread(), 0u);
}
