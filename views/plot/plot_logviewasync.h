#pragma once
// The background job of one log view: takes trace plot requests from any thread, cuts each view
// range into pixel-column times on its own thread, hands the request to an idle worker of its
// pool and keeps finished and partial results until the trace collects them; a request equal to
// a running plot, or to a finished one not yet collected, shares its points. It also places the
// markers of a layer's log file on the columns. Requests move between lists without copying; a
// future completes exactly once, when its request reaches a done list.
#include "plot_logtraceasync.h"
#include "plot_traceplot.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <vector>

namespace ryn
{

class LogViewAsync : public ulvo::Thread
{
public:
    using Clock = TracePlotControl::Clock;

    LogViewAsync();
    // Stops the pool and the job's own thread and waits for them.
    ~LogViewAsync() override;

    // Any thread; the caller holds one counted reference, the queued request the other.
    LogTraceFuturePtr requestPlot(const TracePlotRequest& request);
    LogTraceFuturePtr requestMarkers(const MarkerPlotRequest& request);
    // The points of the running request that holds the future; false when none runs.
    bool getPartialResult(const LogTraceFuture* future, TracePlotResult& out);
    // The finished result (exchanged); results nobody holds any more are dropped on the way.
    bool takeResult(const LogTraceFuture* future, TracePlotResult& out);
    bool takeMarkerResult(const LogTraceFuture* future, std::deque<Marker>& out);
    // Until `done` holds or `deadline` passes, woken as plots complete; answers `done` then. It is
    // asked under the job's lock, so it must take none of the job's locks itself.
    bool awaitTraces(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

    // From the workers.
    void partialResult(const LogTraceFuturePtr& future, const TracePoint* points, std::size_t count,
                       std::uint64_t sampleCount);
    void workerFinished(LogTraceAsync* worker, int slot, const LogTraceFuturePtr& future);

    // min(2 x processors, 16), 2 when the system reports none.
    std::size_t poolSize() const { return m_slots.size(); }
    std::size_t startedWorkerCount() const;
    // Requests in each state, for tests.
    std::size_t queuedCount() const;
    // Those sharing a running plot count as running.
    std::size_t runningCount() const;
    std::size_t doneCount() const;
    // Partial results are timed by this clock; tests inject one.
    void setClock(std::function<Clock::time_point()> clock);
    Clock::time_point now() const;

    // Emitted on the GUI thread.
    ulvo::Signal<> tracesFinished;
    ulvo::Signal<> markersFinished;
    ulvo::Signal<LogTraceFuturePtr> partialResultReady;

protected:
    void run() override;
    void onStopRequest() override;

private:
    struct TraceNode
    {
        TracePlotRequest request;
        // The running request whose plot this one shares.
        LogTraceFuturePtr leader;
    };
    struct MarkerNode
    {
        MarkerPlotRequest request;
    };
    using TraceList = std::list<TraceNode>;
    using MarkerList = std::list<MarkerNode>;
    struct Slot
    {
        LogTraceAsyncPtr worker;
        bool busy = false;
    };

    bool hasWorkLocked() const;
    bool hasIdleSlotLocked() const;
    // Moves cancelled requests from the front of the queues to the done lists.
    void dropCancelledLocked();
    // Under the lock: the front of the dispatch list waits on an equal running plot if there is one.
    bool followRunningLocked();
    // Under the lock: the front of the dispatch list completes with a copy of an equal finished
    // plot that its trace has not collected yet.
    bool shareFinishedLocked();
    void dispatchFront();
    // Under the lock: the requests sharing the finished plot of `leader` complete with a copy of
    // `result`, or go back to the queue when that plot was abandoned.
    void releaseFollowersLocked(const LogTraceFuturePtr& leader, const TracePlotResult* result);
    void plotFrontMarkers();
    void placeMarkers(MarkerPlotRequest& request, TaskProgress& steps);
    // Under the lock: the node to the done list, its future complete.
    void completeTraceLocked(TraceList& from, TraceList::iterator node);
    void postTracesFinished();
    void postMarkersFinished();
    static TraceList::iterator findLocked(TraceList& list, const LogTraceFuture* future);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_completed;
    std::vector<Slot> m_slots;
    TraceList m_queued;
    TraceList m_dispatching;
    TraceList m_running;
    TraceList m_following;
    TraceList m_done;
    MarkerList m_markerQueued;
    MarkerList m_markerRunning;
    MarkerList m_markerDone;
    std::function<Clock::time_point()> m_clock;
    // Plotting threads read the clock at every column: without a clock set they take no lock.
    std::atomic<bool> m_clockSet{false};
};

// Fills the boundaries of a request from its log file's time segments.
void computePlotBoundaries(LogFile& file, std::uint64_t columns, const RangeVariant& range,
                           std::int64_t lapShift, std::int64_t lapStart, std::int64_t userTimeOffset,
                           double userDistanceOffset, std::vector<std::int64_t>& boundaries,
                           TaskProgress& progress);

} // namespace ryn
