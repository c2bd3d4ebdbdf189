#include "ulvo_rwmutex.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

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

// The locks this thread holds, the latest last.
std::vector<const RwMutex*>& rwMutexesHeldHere() noexcept
{
    thread_local std::vector<const RwMutex*> held;
    return held;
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
    // Listed first: a failed listing then holds nothing.
    claimSlot();
    semaphore_.acquire();
}

void RwMutex::unlockRead()
{
    releaseSlot();
    semaphore_.release();
}

void RwMutex::lockWrite()
{
    const std::uint32_t self = currentThreadId();
    throwIfHeld(self);
    claimSlot();
    enterWriter(self);
}

void RwMutex::unlockWrite()
{
    releaseSlot();
    semaphore_.release(permits);
    if (ownerDepth_-- == 1)
        ownerThread_.store(0, std::memory_order_release);
    writerSection_.unlock();
}

void RwMutex::upgrade()
{
    // The thread stays listed: it goes from one hold to the other.
    semaphore_.release();
    enterWriter(currentThreadId());
}

bool RwMutex::isWriteHeldByCurrentThread() const noexcept
{
    return ownerThread_.load(std::memory_order_acquire) == currentThreadId();
}

void RwMutex::throwIfHeld(std::uint32_t self) const
{
    const std::vector<const RwMutex*>& held = rwMutexesHeldHere();
    if (std::find(held.begin(), held.end(), this) != held.end())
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
}

void RwMutex::claimSlot() const
{
    rwMutexesHeldHere().push_back(this);
}

void RwMutex::releaseSlot() const noexcept
{
    std::vector<const RwMutex*>& held = rwMutexesHeldHere();
    const auto found = std::find(held.rbegin(), held.rend(), this);
    if (found != held.rend())
        held.erase(std::next(found).base());
}

} // namespace ulvo
