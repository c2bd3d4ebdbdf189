#pragma once
// The range conversions a log file serves on its loader thread: a time range of one layer as
// distances from a reference time, or a distance range as the times of this log. Requests are
// served newest first; answers go back to the requesters on the GUI thread.
#include "log_channelvaluemapper.h"
#include "log_datafuture.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ryn
{

// Time (t0, t1) -> (d(t0) - d(ref), d(t1) - d(ref)); distance (d0, d1) -> the times the distance
// reaches d0 + d(ref) and d1 + d(ref); smaller end first.
RangeVariant correlatedRange(ChannelValueMapper& distance, const RangeVariant& range,
                             std::int64_t referenceTime);

class LogRangeRequests
{
public:
    LogRangeRequests();
    LogRangeRequests(const LogRangeRequests&) = delete;
    LogRangeRequests& operator=(const LogRangeRequests&) = delete;

    LogDataFutureHandle request(const RangeVariant& range, std::int64_t referenceTime,
                                LogDataFuture::Callback callback);
    bool hasPending() const { return m_pool.hasPending(); }

    // Loader thread: converts the newest request still wanted; false when there is none. A
    // conversion that fails completes with the default range.
    bool serveNewest(ChannelValueMapper& distance);

    bool hasCompleted() const;
    // GUI thread: runs the callbacks of the completed requests still held, in completion order.
    // A callback that throws is logged; the others still run.
    void deliverCompleted();

private:
    LogDataRequestPool m_pool;
    mutable std::mutex m_lock;
    // Each holds its future until delivered; delivered from `m_completedHead` on, and the places
    // are kept for the next ones once all are out.
    std::vector<LogDataFutureHandle> m_completed;
    std::size_t m_completedHead = 0;
};

} // namespace ryn
