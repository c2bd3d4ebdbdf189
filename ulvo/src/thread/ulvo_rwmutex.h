#pragma once
// The reader/writer lock of log data: 32 permits, a reader takes one and a writer all of them.
// Not recursive in any combination: a thread that holds it and locks again gets an exception
// instead of a deadlock.
#include "ulvo_exception.h"
#include "ulvo_fifosemaphore.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace ulvo
{

class RwMutexRecursiveLockException : public Exception
{
public:
    explicit RwMutexRecursiveLockException(std::uint32_t threadId);
};

class RwMutex
{
public:
    static constexpr int permits = 32;

    RwMutex() = default;
    RwMutex(const RwMutex&) = delete;
    RwMutex& operator=(const RwMutex&) = delete;

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();
    // Turns the caller's shared lock into the exclusive one. Not atomic: the shared lock is given
    // up first, so other writers may run in between. Released with unlockWrite.
    void upgrade();

    // Whether the calling thread is the writer; for callers that must not take locks ranked
    // before this one while it is held.
    bool isWriteHeldByCurrentThread() const noexcept;
    // The kernel thread id of the writer, 0 while there is none.
    std::uint32_t writerThread() const noexcept { return ownerThread_.load(std::memory_order_acquire); }

    class ReadLock
    {
    public:
        explicit ReadLock(RwMutex& mutex) : mutex_(mutex) { mutex.lockRead(); }
        ~ReadLock() { mutex_.unlockRead(); }
        ReadLock(const ReadLock&) = delete;
        ReadLock& operator=(const ReadLock&) = delete;

    private:
        RwMutex& mutex_;
    };

    class WriteLock
    {
    public:
        explicit WriteLock(RwMutex& mutex) : mutex_(mutex) { mutex.lockWrite(); }
        ~WriteLock() { mutex_.unlockWrite(); }
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;

    private:
        RwMutex& mutex_;
    };

private:
    void throwIfHeld(std::uint32_t self) const;
    void enterWriter(std::uint32_t self);
    // Each thread lists the locks it holds itself: no shared memory is written to know them.
    void claimSlot() const;
    void releaseSlot() const noexcept;

    // Waiters take permits in the order they came, so a collecting writer gets the next one.
    FifoSemaphore semaphore_{permits};
    std::mutex writerSection_;
    // Written by the writer inside the writer section, read by any thread.
    std::atomic<std::uint32_t> ownerThread_{0};
    std::int32_t ownerDepth_ = 0;
};

} // namespace ulvo
