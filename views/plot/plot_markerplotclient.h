#pragma once
// A view's hold on its marker job: asks the background job to place a layer's markers on the
// pixel columns when the columns or the range change, and keeps the markers of the last
// complete job on show until the new ones arrive.
#include "plot_logtracefuture.h"
#include "plot_traceplot.h"

#include <cstdint>
#include <deque>

namespace ryn
{

class MarkerPlotClient
{
public:
    explicit MarkerPlotClient(LogViewAsync* owner) : m_owner(owner) {}
    ~MarkerPlotClient();
    MarkerPlotClient(const MarkerPlotClient&) = delete;
    MarkerPlotClient& operator=(const MarkerPlotClient&) = delete;

    // Without `force`, nothing happens for the columns and range already asked for.
    void request(LogFile* logFile, const RangeVariant& range, std::uint64_t columns, std::int64_t lapStart,
                 bool force);
    void collect();
    void getMarkers(std::deque<Marker>& out);
    void clear() { m_markers.clear(); }

    bool isPending() const { return m_future && !m_future->isComplete(); }
    const std::deque<Marker>& previousMarkers() const { return m_previousMarkers; }

private:
    LogViewAsync* m_owner;
    LogTraceFuturePtr m_future;
    std::uint64_t m_columns = 0;
    RangeVariant m_range;
    std::deque<Marker> m_markers;
    std::uint64_t m_previousColumns = 0;
    RangeVariant m_previousRange;
    std::deque<Marker> m_previousMarkers;
};

} // namespace ryn
