#pragma once
// The handle of one range conversion that a log file serves on its loader thread: whether the
// answer is there, the requester's callback, and the request record that goes back to the log
// file's pool when the last holder lets go.
#include "log_rangevariant.h"

#include "ulvo_guarded.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ryn
{

class LogDataFuture;
struct LogDataRequest;

// What a future asks of the log file that serves it.
class LogDataFutureOwner : public ulvo::GuardedObject
{
public:
    ~LogDataFutureOwner() override = 0;

    // False while the future is not ready; otherwise both ranges, default ones once the record
    // went back.
    virtual bool requestResult(LogDataFuture& future, RangeVariant& requested, RangeVariant& converted) = 0;
    // Called when the holder count fell to 0.
    virtual void releaseRequest(LogDataFuture& future) = 0;
};

class LogDataFuture : public ulvo::GuardedObject
{
public:
    using Callback = std::function<void(LogDataFuture*)>;

    LogDataFuture() = default;
    ~LogDataFuture() override;
    LogDataFuture(const LogDataFuture&) = delete;
    LogDataFuture& operator=(const LogDataFuture&) = delete;

    // Binds the future to a new request; answers the cancelled state it had.
    bool reset(LogDataRequest* record, LogDataFutureOwner* owner, Callback callback);
    void setReady() { m_ready.exchange(1); }
    bool isReady() const { return m_ready.load() != 0; }
    bool isCancelled() const { return m_cancelled.load() != 0; }
    void cancel() { m_cancelled.exchange(1); }
    // Runs the callback unless there is none or the future was cancelled.
    void notify();
    bool getResult(RangeVariant& requested, RangeVariant& converted);

    // Requester handles count here; the last one gives the request back. A holder that lets go
    // waits for a callback running on another thread, so none runs after it returned.
    void addHolder();
    // Counts one more holder only while another still holds the future.
    bool addHolderIfHeld();
    void release();
    std::int32_t holders() const { return m_holders.load(); }

    // Under the owner's lock only.
    LogDataRequest* record() const { return m_record; }
    void clearRecord() { m_record = nullptr; }

private:
    friend class LogDataRequestPool;

    Callback m_callback;
    std::atomic<std::int32_t> m_ready{0};
    std::atomic<std::int32_t> m_cancelled{0};
    LogDataRequest* m_record = nullptr;
    ulvo::GuardedPtr<LogDataFutureOwner> m_owner;
    std::atomic<std::int32_t> m_holders{0};
    // Orders callbacks against holders letting go; entered again by a callback that drops its
    // own handle.
    std::recursive_mutex m_delivery;
};

// A requester's hold on a future; the future may die with its log file, after which the handle
// reads as empty.
class LogDataFutureHandle
{
public:
    LogDataFutureHandle() = default;
    LogDataFutureHandle(const LogDataFutureHandle& other);
    LogDataFutureHandle(LogDataFutureHandle&& other) noexcept = default;
    LogDataFutureHandle& operator=(LogDataFutureHandle other) noexcept;
    ~LogDataFutureHandle();

    LogDataFuture* get() const { return m_future.get(); }
    LogDataFuture* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset();

private:
    friend class LogDataRequestPool;
    // Adopts a holder count already taken.
    explicit LogDataFutureHandle(LogDataFuture* future) : m_future(future) {}

    ulvo::GuardedPtr<LogDataFuture> m_future;
};

struct LogDataRequest
{
    RangeVariant requested;
    // Distances are counted from the distance at this time.
    std::int64_t referenceTime = 0;
    RangeVariant converted;
    LogDataFuture future;
    // Handed out and not yet given back; one state, changed under the pool's lock only.
    bool busy = false;
    // Counts the requests this record served, so that an answer for an earlier one is not
    // stored into a later one.
    std::uint64_t serial = 0;
};

// A request the loader thread took: the record, which request of it, and what was asked.
struct LogDataTicket
{
    LogDataRequest* record = nullptr;
    std::uint64_t serial = 0;
    RangeVariant requested;
    std::int64_t referenceTime = 0;
};

// The request records of a log file: reused, never freed before the pool, each given back once.
// Records and queue places come in batches of 64, so that steady use allocates nothing.
class LogDataRequestPool : public LogDataFutureOwner
{
public:
    static constexpr std::size_t kBatch = 64;

    LogDataRequestPool();
    ~LogDataRequestPool() override;

    // A record for a new request, pending, with the requester's handle.
    LogDataFutureHandle post(const RangeVariant& requested, std::int64_t referenceTime,
                             LogDataFuture::Callback callback);
    // The newest pending request still wanted, so that a view scrolling on gets its latest
    // range first; false when there is none.
    bool takePending(LogDataTicket& ticket);
    bool hasPending() const;
    // Stores the answer and marks the future ready. The handle returned holds the future for
    // `deliver` while a requester still holds it; it is empty otherwise.
    LogDataFutureHandle complete(const LogDataTicket& ticket, const RangeVariant& converted);
    // Runs the callback while a requester still holds the future; on the main thread, after
    // every lock is left.
    static void deliver(const LogDataFutureHandle& pinned);

    bool requestResult(LogDataFuture& future, RangeVariant& requested, RangeVariant& converted) override;
    void releaseRequest(LogDataFuture& future) override;

    std::size_t freeCount() const;
    std::size_t recordCount() const;

private:
    // Caller holds `m_lock`.
    void addBatch(std::unique_ptr<LogDataRequest[]> batch);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<LogDataRequest[]>> m_batches;
    std::vector<LogDataRequest*> m_free;
    // Newest last.
    std::vector<LogDataTicket> m_pending;
};

} // namespace ryn
