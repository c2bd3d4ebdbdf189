#pragma once
// The ticket between a trace and the view's background job: set complete exactly once, when the
// result reaches the job's done list, and cancelled by a requester that no longer wants it.
#include "ulvo_refcount.h"

#include <atomic>
#include <cstdint>

namespace ryn
{

class LogViewAsync;

class LogTraceFuture : public ulvo::RCObject
{
public:
    explicit LogTraceFuture(LogViewAsync* owner) : m_owner(owner) {}

    LogViewAsync* owner() const { return m_owner; }
    bool isComplete() const { return m_complete.load(std::memory_order_acquire) != 0; }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire) != 0; }
    // Answers the flag as it was.
    bool setComplete() { return m_complete.exchange(1, std::memory_order_acq_rel) != 0; }
    void cancel() { m_cancelled.exchange(1, std::memory_order_acq_rel); }

private:
    LogViewAsync* m_owner;
    std::atomic<std::int32_t> m_complete{0};
    std::atomic<std::int32_t> m_cancelled{0};
};

using LogTraceFuturePtr = ulvo::RCPtr<LogTraceFuture>;

} // namespace ryn
