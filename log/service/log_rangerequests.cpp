#include "log_rangerequests.h"

#include "ulvo_logging.h"

#include <algorithm>
#include <exception>

namespace ryn
{

namespace
{

void logFailedRangeRequest(const char* where, const std::exception& error)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, where, error.what());
}

} // namespace

RangeVariant correlatedRange(ChannelValueMapper& distance, const RangeVariant& range,
                             std::int64_t referenceTime)
{
    if (const auto* times = std::get_if<0>(&range))
    {
        const double origin = distance.valueAtTime(referenceTime);
        const double a = distance.valueAtTime(times->start.count()) - origin;
        const double b = distance.valueAtTime(times->end.count()) - origin;
        return TRange<Metres>{std::min(a, b), std::max(a, b)};
    }
    const auto& distances = std::get<1>(range);
    const double origin = distance.valueAtTime(referenceTime);
    const std::int64_t a = distance.timeAtValue(distances.start + origin);
    const std::int64_t b = distance.timeAtValue(distances.end + origin);
    return TRange<TimeValue>{TimeValue(std::min(a, b)), TimeValue(std::max(a, b))};
}

LogRangeRequests::LogRangeRequests()
{
    m_completed.reserve(LogDataRequestPool::kBatch);
}

LogDataFutureHandle LogRangeRequests::request(const RangeVariant& range, std::int64_t referenceTime,
                                              LogDataFuture::Callback callback)
{
    return m_pool.post(range, referenceTime, std::move(callback));
}

bool LogRangeRequests::serveNewest(ChannelValueMapper& distance)
{
    LogDataTicket ticket;
    if (!m_pool.takePending(ticket))
        return false;
    RangeVariant converted;
    try
    {
        converted = correlatedRange(distance, ticket.requested, ticket.referenceTime);
    }
    catch (const std::exception& error)
    {
        logFailedRangeRequest("Range conversion failed: ", error);
    }
    LogDataFutureHandle pinned = m_pool.complete(ticket, converted);
    if (pinned)
    {
        std::lock_guard hold(m_lock);
        if (m_completed.size() == m_completed.capacity())
        {
            m_completed.erase(m_completed.begin(), m_completed.begin() + m_completedHead);
            m_completedHead = 0;
            if (m_completed.size() == m_completed.capacity())
                m_completed.reserve(m_completed.capacity() + LogDataRequestPool::kBatch);
        }
        m_completed.push_back(std::move(pinned));
    }
    return true;
}

bool LogRangeRequests::hasCompleted() const
{
    std::lock_guard hold(m_lock);
    return m_completedHead < m_completed.size();
}

void LogRangeRequests::deliverCompleted()
{
    for (;;)
    {
        LogDataFutureHandle pinned;
        {
            std::lock_guard hold(m_lock);
            if (m_completedHead == m_completed.size())
                return;
            pinned = std::move(m_completed[m_completedHead++]);
            if (m_completedHead == m_completed.size())
            {
                m_completed.clear();
                m_completedHead = 0;
            }
        }
        try
        {
            LogDataRequestPool::deliver(pinned);
        }
        catch (const std::exception& error)
        {
            logFailedRangeRequest("Range request callback failed: ", error);
        }
    }
}

} // namespace ryn
