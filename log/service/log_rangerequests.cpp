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
        m_completed.push_back(std::move(pinned));
    }
    return true;
}

bool LogRangeRequests::hasCompleted() const
{
    std::lock_guard hold(m_lock);
    return !m_completed.empty();
}

void LogRangeRequests::deliverCompleted()
{
    for (;;)
    {
        LogDataFutureHandle pinned;
        {
            std::lock_guard hold(m_lock);
            if (m_completed.empty())
                return;
            pinned = std::move(m_completed.front());
            m_completed.pop_front();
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
