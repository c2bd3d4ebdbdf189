#include "ulvo_lock.h"

#include <stdexcept>

namespace ulvo
{

RecursiveLock::ScopedLock::ScopedLock(RecursiveLock& lock) : lock_(&lock)
{
    lock.enter();
}

RecursiveLock::ScopedLock::~ScopedLock()
{
    lock_->leave();
}

void RecursiveLock::enter()
{
    const std::thread::id self = std::this_thread::get_id();
    mutex_.lock();
    depth_.fetch_add(1, std::memory_order_relaxed);
    owner_.store(self, std::memory_order_relaxed);
}

void RecursiveLock::leave() noexcept
{
    if (depth_.fetch_sub(1, std::memory_order_relaxed) == 1)
        owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

std::int32_t RecursiveLock::suspendForWait()
{
    const std::int32_t depth = depth_.load(std::memory_order_relaxed);
    // A wait releases the mutex once; entered more often, it would sleep holding the lock.
    if (depth != 1 || owner() != std::this_thread::get_id())
        throw std::logic_error("RecursiveLock: only an owner that entered once may wait");
    // Another thread may enter while we wait; it must find the bookkeeping free.
    depth_.store(0, std::memory_order_relaxed);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    return depth;
}

void RecursiveLock::resumeAfterWait(std::int32_t depth) noexcept
{
    depth_.store(depth, std::memory_order_relaxed);
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void RecursiveLock::Condition::wait(ScopedLock& held)
{
    RecursiveLock& lock = *held.lock_;
    const std::int32_t depth = lock.suspendForWait();
    condition_.wait(lock.mutex_);
    lock.resumeAfterWait(depth);
}

bool RecursiveLock::Condition::waitFor(ScopedLock& held, std::chrono::milliseconds timeout)
{
    RecursiveLock& lock = *held.lock_;
    const std::int32_t depth = lock.suspendForWait();
    const bool notified = condition_.wait_for(lock.mutex_, timeout) == std::cv_status::no_timeout;
    lock.resumeAfterWait(depth);
    return notified;
}

} // namespace ulvo
