#include "ulvo_rwmutex.h"

#include "ulvo_stringarg.h"
#include "ulvo_threadindex.h"
#include "ulvo_threadlist.h"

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

struct HeldRwMutex
{
    const RwMutex* mutex;
    // The slot of the reader's permit while it is in use there; null for a permit held otherwise.
    RwMutex::PermitSlot* slot;
};

struct HeldRwMutexesTag;

// The locks this thread holds, the latest last; static objects destroyed at exit still lock.
std::vector<HeldRwMutex>& rwMutexesHeldHere() noexcept
{
    return thread::ThreadList<HeldRwMutexesTag, HeldRwMutex>::here();
}

constexpr std::uint32_t kPermitFree = 0;
constexpr std::uint32_t kPermitKept = 1;
constexpr std::uint32_t kPermitInUse = 2;

} // namespace

RwMutexRecursiveLockException::RwMutexRecursiveLockException(std::uint32_t threadId)
    : Exception(translate("Recursive lock of RwMutex in thread 0x%0").arg(threadId, 8, 16, L'0'))
{
}

void RwMutex::lockRead()
{
    throwIfHeld();
    // Listed first: a failed listing then holds nothing.
    std::vector<HeldRwMutex>& held = rwMutexesHeldHere();
    held.push_back(HeldRwMutex{this, nullptr});
    PermitSlot& slot = permitSlotOfThisThread();
    std::uint32_t state = kPermitKept;
    // Sequentially consistent with the waiters: either a waiter sees the permit kept and takes
    // it back, or this reader sees the waiter and goes to the semaphore behind it.
    if (wanted_.load() == 0 && slot.state.compare_exchange_strong(state, kPermitInUse))
    {
        held.back().slot = &slot;
        return;
    }
    // While no writer collects permits, readers in line want one each and there are enough for
    // all: taking a free one ahead of them keeps readers out of a queue they would meet in after
    // every short write.
    const bool taken = writers_.load() == 0 ? semaphore_.tryAcquireAhead() : semaphore_.tryAcquire();
    if (!taken)
        acquireWanted();
    state = kPermitFree;
    if (slot.state.compare_exchange_strong(state, kPermitInUse))
        held.back().slot = &slot;
}

void RwMutex::unlockRead()
{
    PermitSlot* slot = releaseSlot();
    if (!slot)
    {
        // Kept in the thread's slot when that is free.
        PermitSlot& own = permitSlotOfThisThread();
        std::uint32_t state = kPermitFree;
        if (wanted_.load() == 0 && own.state.compare_exchange_strong(state, kPermitInUse))
            keepOrRelease(own);
        else
            semaphore_.release();
        return;
    }
    keepOrRelease(*slot);
}

void RwMutex::keepOrRelease(PermitSlot& slot) noexcept
{
    if (wanted_.load() != 0)
    {
        slot.state.store(kPermitFree);
        semaphore_.release();
        return;
    }
    slot.state.store(kPermitKept);
    // A caller that started waiting meanwhile may have looked at the slot before the permit was
    // kept there.
    std::uint32_t state = kPermitKept;
    if (wanted_.load() != 0 && slot.state.compare_exchange_strong(state, kPermitFree))
        semaphore_.release();
}

void RwMutex::acquireWanted()
{
    wanted_.fetch_add(1);
    giveBackKept();
    semaphore_.acquire();
    wanted_.fetch_sub(1);
}

void RwMutex::giveBackKept() noexcept
{
    for (PermitSlot& slot : slots_)
    {
        std::uint32_t state = kPermitKept;
        if (slot.state.load() == kPermitKept && slot.state.compare_exchange_strong(state, kPermitFree))
            semaphore_.release();
    }
}

RwMutex::PermitSlot& RwMutex::permitSlotOfThisThread() noexcept
{
    // Live threads never share a slot while there are no more of them than slots.
    return slots_[thread::indexOfThisThread() % kPermitSlots];
}

void RwMutex::lockWrite()
{
    throwIfHeld();
    claimSlot();
    enterWriter(currentThreadId());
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
    HeldRwMutex* held = nullptr;
    for (HeldRwMutex& each : rwMutexesHeldHere())
        if (each.mutex == this)
            held = &each;
    if (held && held->slot)
    {
        held->slot->state.store(kPermitFree);
        held->slot = nullptr;
    }
    semaphore_.release();
    enterWriter(currentThreadId());
}

bool RwMutex::isWriteHeldByCurrentThread() const noexcept
{
    return ownerThread_.load(std::memory_order_acquire) == currentThreadId();
}

void RwMutex::throwIfHeld() const
{
    for (const HeldRwMutex& each : rwMutexesHeldHere())
        if (each.mutex == this)
            throw RwMutexRecursiveLockException(currentThreadId());
}

void RwMutex::enterWriter(std::uint32_t self)
{
    // Writers collect permits one at a time, serialised here so that two of them never each
    // hold part of the permits.
    writerSection_.lock();
    ++ownerDepth_;
    ownerThread_.store(self, std::memory_order_release);
    writers_.fetch_add(1);
    wanted_.fetch_add(1);
    giveBackKept();
    for (int taken = 0; taken < permits; ++taken)
        semaphore_.acquire();
    wanted_.fetch_sub(1);
    writers_.fetch_sub(1);
}

void RwMutex::claimSlot() const
{
    rwMutexesHeldHere().push_back(HeldRwMutex{this, nullptr});
}

RwMutex::PermitSlot* RwMutex::releaseSlot() const noexcept
{
    std::vector<HeldRwMutex>& held = rwMutexesHeldHere();
    // Most often the latest lock taken is the first given back.
    if (!held.empty() && held.back().mutex == this)
    {
        PermitSlot* slot = held.back().slot;
        held.pop_back();
        return slot;
    }
    const auto found =
        std::find_if(held.rbegin(), held.rend(), [&](const HeldRwMutex& each) { return each.mutex == this; });
    if (found == held.rend())
        return nullptr;
    PermitSlot* slot = found->slot;
    held.erase(std::next(found).base());
    return slot;
}

} // namespace ulvo
