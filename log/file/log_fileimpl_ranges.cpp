// Range conversions between time and distance, served on the loader thread through its distance
// mapper, newest first, and answered on the GUI thread.
#include "log_file.h"
#include "log_fileimpl.h"

namespace ryn
{

LogDataFutureHandle LogFileImpl::requestData(const RangeVariant& range, std::int64_t referenceTime,
                                             LogDataFuture::Callback callback)
{
    LogDataFutureHandle handle = m_rangeRequests.request(range, referenceTime, std::move(callback));
    Hold hold(*this);
    m_wake.notifyAll();
    return handle;
}

bool LogFileImpl::rangeRequestQueued()
{
    return m_rangeRequests.hasPending();
}

void LogFileImpl::serveRangeRequest()
{
    if (m_rangeRequests.serveNewest(m_distanceMapper))
        postNotify();
}

bool LogFileImpl::hasCompletedRequests() const
{
    return m_rangeRequests.hasCompleted();
}

void LogFileImpl::deliverCompletedRequests()
{
    m_rangeRequests.deliverCompleted();
}

LogTimeSegments& LogFileImpl::timeSegments()
{
    return m_timeSegments;
}

LogTimeSegmentData LogFileImpl::timeSegmentData() const
{
    std::lock_guard<std::mutex> guard(m_timeSegmentDataMutex);
    return m_timeSegmentData;
}

void LogFileImpl::setTimeSegmentData(LogTimeSegmentData data)
{
    std::lock_guard<std::mutex> guard(m_timeSegmentDataMutex);
    m_timeSegmentData = std::move(data);
}

} // namespace ryn
