#pragma once
// The reader/writer lock of log data: 32 permits, a reader takes one and a writer all of them.
// Not recursive in any combination: a thread that holds it and locks again gets an exception
// instead of a deadlock. A reader keeps its permit in a slot of its own between locks while
// nobody waits, so that readers locking once per block write no memory they share.
#include "ulvo_exception.h"
#include "ulvo_fifosemaphore.h"

#include <array>
#include <atomic>
#include <cstddef>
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

    // A permit kept between locks, or in use by the reader that kept it.
    struct alignas(64) PermitSlot
    {
        std::atomic<std::uint32_t> state{0};
    };

private:
    static constexpr std::size_t kPermitSlots = 32;

    void throwIfHeld() const;
    void enterWriter(std::uint32_t self);
    // Each thread lists the locks it holds itself: no shared memory is written to know them.
    void claimSlot() const;
    // The slot whose permit the thread's hold used, if any; the listing is dropped.
    PermitSlot* releaseSlot() const noexcept;
    PermitSlot& permitSlotOfThisThread() noexcept;
    // A permit from the semaphore after every kept one has been given back to it.
    void acquireWanted();
    void giveBackKept() noexcept;
    // Keeps a free permit in the slot, or gives it back when somebody waits.
    void keepOrRelease(PermitSlot& slot) noexcept;

    // Waiters take permits in the order they came, so a collecting writer gets the next one.
    FifoSemaphore semaphore_{permits};
    // Callers waiting for permits or about to: while there are any, no permit is kept.
    alignas(64) std::atomic<std::uint32_t> wanted_{0};
    // Writers among them: while there are any, readers wait their turn.
    std::atomic<std::uint32_t> writers_{0};
    std::array<PermitSlot, kPermitSlots> slots_{};
    std::mutex writerSection_;
    // Written by the writer inside the writer section, read by any thread.
    std::atomic<std::uint32_t> ownerThread_{0};
    std::int32_t ownerDepth_ = 0;
};

} // namespace ulvo
