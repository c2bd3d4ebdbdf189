#include "ulvo_rwmutex.h"

#include "ulvo_stringarg.h"

#include <unistd.h>

namespace ulvo
{

namespace
{

// gettid is a system call; readers take the lock once per block, so the id is kept per thread.
std::uint32_t currentThreadId() noexcept
{
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(gettid());
    return id;
}

} // namespace

RwMutexRecursiveLockException::RwMutexRecursiveLockException(std::uint32_t threadId)
    : Exception(translate("Recursive lock of RwMutex in thread 0x%0").arg(threadId, 8, 16, L'0'))
{
}

void RwMutex::lockRead()
{
    const std::uint32_t self = currentThreadId();
    throwIfHeld(self);
    semaphore_.acquire();
    claimSlot(self);
}

void RwMutex::unlockRead()
{
    releaseSlot(currentThreadId());
    semaphore_.release();
}

void RwMutex::lockWrite()
{
    const std::uint32_t self = currentThreadId();
    throwIfHeld(self);
    enterWriter(self);
}

void RwMutex::unlockWrite()
{
    releaseSlot(currentThreadId());
    semaphore_.release(permits);
    if (ownerDepth_-- == 1)
        ownerThread_.store(0, std::memory_order_release);
    writerSection_.unlock();
}

void RwMutex::upgrade()
{
    const std::uint32_t self = currentThreadId();
    releaseSlot(self);
    semaphore_.release();
    enterWriter(self);
}

bool RwMutex::isWriteHeldByCurrentThread() const noexcept
{
    return ownerThread_.load(std::memory_order_acquire) == currentThreadId();
}

void RwMutex::throwIfHeld(std::uint32_t self) const
{
    for (const auto& holder : holders_)
        if (holder.load() == self)
            throw RwMutexRecursiveLockException(self);
}

void RwMutex::enterWriter(std::uint32_t self)
{
    // Writers collect permits one at a time, serialised here so that two of them never each
    // hold part of the permits.
    writerSection_.lock();
    ++ownerDepth_;
    ownerThread_.store(self, std::memory_order_release);
    for (int taken = 0; taken < permits; ++taken)
        semaphore_.acquire();
    claimSlot(self);
}

void RwMutex::claimSlot(std::uint32_t self) noexcept
{
    // The permits bound the holders to the number of slots, so a free one turns up.
    for (;;)
    {
        for (auto& holder : holders_)
        {
            std::uint32_t expected = 0;
            if (holder.compare_exchange_strong(expected, self))
                return;
        }
    }
}

void RwMutex::releaseSlot(std::uint32_t self) noexcept
{
    for (auto& holder : holders_)
    {
        if (holder.load() == self)
        {
            holder.exchange(0);
            return;
        }
    }
}

} // namespace ulvo
