/*
 * Holds one marker future at a time: request() cancels the job before it and queues another, and
 * collect() fetches the markers once that job is complete. getMarkers() collects first, so a
 * caller that polls it needs no separate call; neither waits for a running job.
 */
#include "plot_markerplotclient.h"

#include "plot_logviewasync.h"

#include <utility>

namespace ryn
{

MarkerPlotClient::~MarkerPlotClient()
{
    if (m_future)
        m_future->cancel();
}

void MarkerPlotClient::request(LogFile* logFile, const RangeVariant& range, std::uint64_t columns,
                               std::int64_t lapStart, bool force)
{
    if (!force && columns == m_columns && range == m_range)
        return;
    // While a job is pending m_markers is empty, so swapping then would lose the previous set; it
    // outlasts a quick series of requests.
    if (!m_future || m_future->isComplete())
    {
        std::swap(m_columns, m_previousColumns);
        std::swap(m_range, m_previousRange);
        std::swap(m_markers, m_previousMarkers);
    }
    m_columns = columns;
    m_range = range;
    m_markers.clear();
    MarkerPlotRequest markers;
    markers.columns = columns;
    markers.range = range;
    markers.lapStart = lapStart;
    markers.logFile = LogFilePtr(logFile);
    if (m_future)
        m_future->cancel();
    m_future = m_owner->requestMarkers(markers);
}

void MarkerPlotClient::collect()
{
    if (!m_future || !m_future->isComplete())
        return;
    m_owner->takeMarkerResult(m_future.get(), m_markers);
    m_future.reset();
}

void MarkerPlotClient::getMarkers(std::deque<Marker>& out)
{
    collect();
    out = m_markers;
}

} // namespace ryn
