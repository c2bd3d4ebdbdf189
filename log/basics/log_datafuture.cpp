/*
 * Carries a range request from the requester to the loader and back, in records that are used
 * again and again. `post` fills a free record and queues a ticket, `takePending` hands a ticket
 * out, `complete` stores the answer and pins the future, and `deliver` runs the callback. When the
 * last holder lets go, `release` leads through the owner to `releaseRequest`, which frees the
 * record. A future's `m_delivery` is taken before the pool's `m_lock`, never after it, so code
 * holding `m_lock` must not drop a handle.
 */
#include "log_datafuture.h"

namespace ryn
{

LogDataFutureOwner::~LogDataFutureOwner() = default;

LogDataFuture::~LogDataFuture() = default;

bool LogDataFuture::reset(LogDataRequest* record, LogDataFutureOwner* owner, Callback callback)
{
    m_owner = owner;
    m_record = record;
    m_callback = std::move(callback);
    m_ready.exchange(0);
    return m_cancelled.exchange(0) != 0;
}

void LogDataFuture::notify()
{
    if (m_callback && !isCancelled())
        m_callback(this);
}

bool LogDataFuture::getResult(RangeVariant& requested, RangeVariant& converted)
{
    LogDataFutureOwner* owner = m_owner.get();
    return owner && owner->requestResult(*this, requested, converted);
}

void LogDataFuture::addHolder()
{
    m_holders.fetch_add(1);
}

bool LogDataFuture::addHolderIfHeld()
{
    std::int32_t count = m_holders.load();
    // A failed exchange reloads `count`, so the loop retries with the current value and stops once
    // it reads 0; a count of 1 becomes 2, but 0 is never raised here.
    while (count > 0)
    {
        if (m_holders.compare_exchange_weak(count, count + 1))
            return true;
    }
    return false;
}

void LogDataFuture::release()
{
    // Held through `releaseRequest` as well, so the record cannot go back to the pool while
    // another thread is inside the callback.
    std::lock_guard delivering(m_delivery);
    // `fetch_sub` returns the count before the subtraction: 1 means this was the last holder.
    if (m_holders.fetch_sub(1) != 1)
        return;
    if (LogDataFutureOwner* owner = m_owner.get())
        owner->releaseRequest(*this);
}

LogDataFutureHandle::LogDataFutureHandle(const LogDataFutureHandle& other) : m_future(other.m_future)
{
    if (LogDataFuture* future = m_future.get())
        future->addHolder();
}

LogDataFutureHandle& LogDataFutureHandle::operator=(LogDataFutureHandle other) noexcept
{
    // The parameter is already a counted copy or a moved handle; after the swap its destructor
    // releases the future held here before, which also makes self-assignment harmless.
    m_future.swap(other.m_future);
    return *this;
}

LogDataFutureHandle::~LogDataFutureHandle()
{
    reset();
}

void LogDataFutureHandle::reset()
{
    if (LogDataFuture* future = m_future.get())
        future->release();
    m_future.reset();
}

LogDataRequestPool::LogDataRequestPool()
{
    m_pending.reserve(kBatch);
    std::lock_guard hold(m_lock);
    addBatch(std::make_unique<LogDataRequest[]>(kBatch));
}

LogDataRequestPool::~LogDataRequestPool() = default;

void LogDataRequestPool::addBatch(std::unique_ptr<LogDataRequest[]> batch)
{
    m_free.reserve(m_free.size() + kBatch);
    // Taken from the back: the batch's first record goes first.
    for (std::size_t i = kBatch; i > 0; --i)
        m_free.push_back(&batch[i - 1]);
    // Moving the pointer leaves the array where it is, so the addresses just put into `m_free`
    // stay valid.
    m_batches.push_back(std::move(batch));
}

LogDataFutureHandle LogDataRequestPool::post(const RangeVariant& requested, std::int64_t referenceTime,
                                             LogDataFuture::Callback callback)
{
    std::unique_lock hold(m_lock);
    if (m_free.empty())
    {
        // Made outside the lock, which the loader takes for every request it serves.
        hold.unlock();
        auto batch = std::make_unique<LogDataRequest[]>(kBatch);
        hold.lock();
        // Added even if other threads refilled or emptied the list meanwhile, so `back()` below
        // always finds a record.
        addBatch(std::move(batch));
    }
    LogDataRequest* record = m_free.back();
    m_free.pop_back();
    record->busy = true;
    ++record->serial;
    record->requested = requested;
    record->referenceTime = referenceTime;
    record->converted = RangeVariant();
    record->future.reset(record, this, std::move(callback));
    // The requester's holder is counted before anybody can see the record.
    record->future.addHolder();
    if (m_pending.size() == m_pending.capacity())
        m_pending.reserve(m_pending.capacity() + kBatch);
    m_pending.push_back({record, record->serial, requested, referenceTime});
    return LogDataFutureHandle(&record->future);
}

bool LogDataRequestPool::takePending(LogDataTicket& ticket)
{
    std::lock_guard hold(m_lock);
    while (!m_pending.empty())
    {
        LogDataTicket next = std::move(m_pending.back());
        m_pending.pop_back();
        // Tickets of released or reused requests are not searched for on release; they stay queued
        // until they are popped and dropped here.
        if (next.record->busy && next.record->serial == next.serial && !next.record->future.isCancelled())
        {
            ticket = std::move(next);
            return true;
        }
    }
    return false;
}

bool LogDataRequestPool::hasPending() const
{
    std::lock_guard hold(m_lock);
    return !m_pending.empty();
}

LogDataFutureHandle LogDataRequestPool::complete(const LogDataTicket& ticket, const RangeVariant& converted)
{
    std::lock_guard hold(m_lock);
    LogDataRequest* record = ticket.record;
    // If a record was ticketed with serial 5, released and posted again as 6, the late answer for
    // 5 fails this comparison and is discarded.
    if (!record || !record->busy || record->serial != ticket.serial || record->future.isCancelled())
        return {};
    record->converted = converted;
    record->future.setReady();
    if (!record->future.addHolderIfHeld())
        return {};
    // Adopts the count that `addHolderIfHeld` took; counting again would keep the record from ever
    // being freed.
    return LogDataFutureHandle(&record->future);
}

void LogDataRequestPool::deliver(const LogDataFutureHandle& pinned)
{
    LogDataFuture* future = pinned.get();
    if (!future)
        return;
    std::lock_guard delivering(future->m_delivery);
    // The pin is one holder: a requester must hold the future too.
    if (future->holders() > 1)
        future->notify();
}

bool LogDataRequestPool::requestResult(LogDataFuture& future, RangeVariant& requested,
                                       RangeVariant& converted)
{
    if (!future.isReady())
        return false;
    std::lock_guard hold(m_lock);
    if (LogDataRequest* record = future.record())
    {
        requested = record->requested;
        converted = record->converted;
    }
    else
    {
        requested = RangeVariant();
        converted = RangeVariant();
    }
    return true;
}

void LogDataRequestPool::releaseRequest(LogDataFuture& future)
{
    std::lock_guard hold(m_lock);
    // A holder taken since the count fell to 0 keeps the request: it is given back by whoever
    // lets go last, once.
    if (future.holders() != 0)
        return;
    // Cancelled before the record becomes free, so `complete` and `notify` refuse it until `post`
    // resets the future.
    future.cancel();
    LogDataRequest* record = future.record();
    if (!record || !record->busy)
        return;
    record->busy = false;
    future.clearRecord();
    m_free.push_back(record);
}

std::size_t LogDataRequestPool::freeCount() const
{
    std::lock_guard hold(m_lock);
    return m_free.size();
}

std::size_t LogDataRequestPool::recordCount() const
{
    std::lock_guard hold(m_lock);
    return m_batches.size() * kBatch;
}

} // namespace ryn
