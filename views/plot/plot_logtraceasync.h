#pragma once
// One plotting worker of a log view's pool: takes one trace plot request at a time, plots it on
// its own thread and hands the result back to the view's background job, which completes the
// request's future.
#include "plot_traceplot.h"
#include "plot_traceplotter.h"

#include "ulvo_thread.h"

#include <condition_variable>
#include <mutex>

namespace ryn
{

class LogViewAsync;

class LogTraceAsync : public ulvo::RCObject, public ulvo::Thread, private TracePlotControl
{
public:
    LogTraceAsync(LogViewAsync* owner, int number);
    ~LogTraceAsync() override;

    void submit(const TracePlotRequest& request, const LogTraceFuturePtr& future);
    // Exchanges the result into `out`, for the owner's done list.
    void takeResult(TracePlotResult& out);

protected:
    void run() override;
    void onStopRequest() override;

private:
    bool shouldStop() override;
    void publishPartial(const TracePoint* points, std::size_t count, std::uint64_t sampleCount) override;
    Clock::time_point now() override;
    void plotCurrent();

    LogViewAsync* m_owner;
    int m_number;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    TracePlotRequest m_pending;
    LogTraceFuturePtr m_pendingFuture;
    TracePlotRequest m_current;
    LogTraceFuturePtr m_currentFuture;
    bool m_stop = false;
    TracePlotResult m_result;
    TracePlotter m_plotter;
    std::vector<TracePoint> m_partial;
};

using LogTraceAsyncPtr = ulvo::RCPtr<LogTraceAsync>;

} // namespace ryn
