#pragma once
// The per-object recursive lock taken through a scope guard, and the atomic counter of
// intrusive reference counts.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ulvo
{

class RecursiveLock
{
public:
    class ScopedLock
    {
    public:
        explicit ScopedLock(RecursiveLock& lock);
        ~ScopedLock();
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        friend class RecursiveLock;
        RecursiveLock* lock_;
    };

    // A condition that an owner who entered the lock exactly once may wait on; the wait
    // releases the lock and takes it back before returning.
    class Condition
    {
    public:
        void wait(ScopedLock& held);
        template<class Predicate>
        void wait(ScopedLock& held, Predicate ready)
        {
            while (!ready())
                wait(held);
        }
        // False when the time ran out before a notification.
        bool waitFor(ScopedLock& held, std::chrono::milliseconds timeout);
        void notifyOne() { condition_.notify_one(); }
        void notifyAll() { condition_.notify_all(); }

    private:
        std::condition_variable_any condition_;
    };

    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // Bookkeeping: the holder (no thread when free) and how often it entered.
    std::thread::id owner() const noexcept { return owner_.load(std::memory_order_relaxed); }
    std::int32_t depth() const noexcept { return depth_.load(std::memory_order_relaxed); }

private:
    void enter();
    void leave() noexcept;
    // Frees the bookkeeping for the length of a wait and returns what to restore afterwards.
    std::int32_t suspendForWait();
    void resumeAfterWait(std::int32_t depth) noexcept;

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::atomic<std::int32_t> depth_{0};
};

namespace thread
{

template<class T>
class Atomic
{
public:
    Atomic(T value = T()) noexcept : value_(value) {}
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    void increment() noexcept { value_.fetch_add(1, std::memory_order_seq_cst); }
    // Returns the value before the decrement.
    T decrement() noexcept { return value_.fetch_sub(1, std::memory_order_seq_cst); }
    T read() const noexcept { return value_.load(std::memory_order_seq_cst); }
    // For weak links: a count that reached 0 stays there.
    bool incrementIfNotZero() noexcept
    {
        T current = value_.load(std::memory_order_seq_cst);
        while (current != 0)
            if (value_.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst))
                return true;
        return false;
    }

private:
    std::atomic<T> value_;
};

} // namespace thread

} // namespace ulvo
