/*
 * Owns the queues of a log view's background job and the pool of plotting workers. A trace request
 * moves as a list node from queued through dispatching to running, or to following when a like
 * plot is already under way, and ends in done, where its requester takes the result. Markers have
 * their own lists and are placed on the job's thread. One mutex guards the lists and slots, and
 * nodes are spliced rather than copied, so references to them stay valid across the moves.
 */
#include "plot_logviewasync.h"

#include "log_fileaccessexception.h"
#include "log_taskprogress.h"
#include "log_timesegments.h"

#include "ulvo_guiqueue.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace ryn
{

namespace
{

constexpr std::size_t kMaxPlotWorkers = 16;

std::size_t plotPoolSize()
{
    // The processor count may be reported as 0 when unknown, which gives 2 workers. Otherwise 4
    // processors give 8 workers, and 12 give 16 because of the cap.
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 2 : std::min<std::size_t>(2 * std::size_t(processors), kMaxPlotWorkers);
}

void warnAccessRefused(const char* what, const ulvo::Exception& error)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, what, error.what());
}

// Requests that make the same points: one plot serves them all.
bool plotsAlike(const TracePlotRequest& a, const TracePlotRequest& b)
{
    // Any input that changes the points must be compared here, or a requester would be handed the
    // plot of another request. The revisions keep a plot made before a channel changed from
    // serving a request made after it.
    return a.columns == b.columns && a.range == b.range && a.lapShift == b.lapShift &&
           a.lapStart == b.lapStart && a.userTimeOffset == b.userTimeOffset &&
           a.userDistanceOffset == b.userDistanceOffset && a.channel == b.channel && a.logFile == b.logFile &&
           a.peakData == b.peakData && a.definitionRevision == b.definitionRevision &&
           a.dataRevision == b.dataRevision;
}

} // namespace

void computePlotBoundaries(LogFile& file, std::uint64_t columns, const RangeVariant& range,
                           std::int64_t lapShift, std::int64_t lapStart, std::int64_t userTimeOffset,
                           double userDistanceOffset, std::vector<std::int64_t>& boundaries,
                           TaskProgress& progress)
{
    TimeSegmentRequest segments;
    segments.segments = columns;
    segments.range = range;
    segments.shift = lapShift;
    segments.referenceTime = lapStart;
    segments.timeOffset = userTimeOffset;
    segments.distanceOffset = userDistanceOffset;
    file.timeSegments().read(segments, progress);
    boundaries = std::move(segments.times);
}

// Only the slots are made here; dispatchFront creates a worker when a slot is first used.
LogViewAsync::LogViewAsync() : m_slots(plotPoolSize()) {}

LogViewAsync::~LogViewAsync()
{
    // The job's own thread first, so that it starts no worker while they are joined.
    requestStop();
    joinAndRelease();
    // The workers are joined from a copy, without the lock, because one that is just finishing
    // needs that lock in workerFinished and could not end otherwise.
    std::vector<LogTraceAsyncPtr> workers;
    {
        std::lock_guard lock(m_mutex);
        for (Slot& slot : m_slots)
            if (slot.worker)
                workers.push_back(slot.worker);
    }
    for (const LogTraceAsyncPtr& worker : workers)
    {
        worker->requestStop();
        worker->joinAndRelease();
    }
}

void LogViewAsync::setClock(std::function<Clock::time_point()> clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
    m_clockSet.store(static_cast<bool>(m_clock));
}

LogViewAsync::Clock::time_point LogViewAsync::now() const
{
    // The flag spares the lock when no clock was set. A clock that was set is copied and called
    // outside the lock, so it may call back into this object.
    if (!m_clockSet.load())
        return Clock::now();
    std::function<Clock::time_point()> clock;
    {
        std::lock_guard lock(m_mutex);
        clock = m_clock;
    }
    return clock ? clock() : Clock::now();
}

LogTraceFuturePtr LogViewAsync::requestPlot(const TracePlotRequest& request)
{
    LogTraceFuturePtr future(new LogTraceFuture(this));
    // The node is built in a list of its own, so that copying the request and allocating happen
    // before the lock and only a splice happens under it.
    TraceList node;
    node.push_back(TraceNode{request, {}});
    node.back().request.future = future;
    node.back().request.result.clear();
    {
        std::lock_guard lock(m_mutex);
        m_queued.splice(m_queued.end(), node);
    }
    m_wake.notify_all();
    return future;
}

LogTraceFuturePtr LogViewAsync::requestMarkers(const MarkerPlotRequest& request)
{
    LogTraceFuturePtr future(new LogTraceFuture(this));
    MarkerList node;
    node.push_back(MarkerNode{request});
    node.back().request.future = future;
    {
        std::lock_guard lock(m_mutex);
        m_markerQueued.splice(m_markerQueued.end(), node);
    }
    m_wake.notify_all();
    return future;
}

// The caller holds the mutex, and the iterator is good only as long as it does or the node is
// known to stay.
LogViewAsync::TraceList::iterator LogViewAsync::findLocked(TraceList& list, const LogTraceFuture* future)
{
    return std::find_if(list.begin(), list.end(),
                        [future](const TraceNode& node) { return node.request.future.get() == future; });
}

bool LogViewAsync::getPartialResult(const LogTraceFuture* future, TracePlotResult& out)
{
    std::lock_guard lock(m_mutex);
    auto node = findLocked(m_running, future);
    if (node == m_running.end())
    {
        // A follower has no points of its own yet, so it is shown those of the plot it waits for.
        // A request still queued or being dispatched is not found and answers false.
        const auto follower = findLocked(m_following, future);
        if (follower == m_following.end())
            return false;
        node = findLocked(m_running, follower->leader.get());
        if (node == m_running.end())
            return false;
    }
    // Copied, not swapped, as the leader and its followers may each ask for the same partial
    // points.
    out.points = node->request.result.points;
    out.sampleCount = node->request.result.sampleCount;
    out.failed = false;
    return true;
}

// Also sweeps the done list: a result whose ticket is held by nobody but its own node can no
// longer be asked for, so it is dropped on the way. When the ticket is not found, `out` is left as
// it was.
bool LogViewAsync::takeResult(const LogTraceFuture* future, TracePlotResult& out)
{
    TraceList dropped;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto node = m_done.begin(); node != m_done.end();)
        {
            // Taken before the splice, after which the node's successor would be looked for in the
            // other list.
            const auto next = std::next(node);
            const LogTraceFuturePtr& held = node->request.future;
            if (held.get() == future && !found)
            {
                std::swap(out, node->request.result);
                found = true;
                dropped.splice(dropped.end(), m_done, node);
            }
            else if (!held || held->refCount() == 1)
            {
                dropped.splice(dropped.end(), m_done, node);
            }
            node = next;
        }
    }
    // The requests' log files and channels are let go outside the lock.
    return found;
}

bool LogViewAsync::takeMarkerResult(const LogTraceFuture* future, std::deque<Marker>& out)
{
    // Declared outside the lock's scope, so that the swept requests are destroyed after the mutex
    // is released.
    MarkerList dropped;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto node = m_markerDone.begin(); node != m_markerDone.end();)
        {
            const auto next = std::next(node);
            const LogTraceFuturePtr& held = node->request.future;
            if (held.get() == future && !found)
            {
                out.swap(node->request.markers);
                found = true;
                dropped.splice(dropped.end(), m_markerDone, node);
            }
            else if (!held || held->refCount() == 1)
            {
                dropped.splice(dropped.end(), m_markerDone, node);
            }
            node = next;
        }
    }
    return found;
}

void LogViewAsync::partialResult(const LogTraceFuturePtr& future, const TracePoint* points, std::size_t count,
                                 std::uint64_t sampleCount)
{
    {
        std::lock_guard lock(m_mutex);
        const auto node = findLocked(m_running, future.get());
        if (node == m_running.end())
            return;
        node->request.result.points.assign(points, points + count);
        node->request.result.sampleCount = sampleCount;
    }
    // The message may be delivered after this object is gone; the guarded pointer then gives null
    // and the notice is dropped. The ticket is captured by value, which keeps it alive until then.
    ulvo::GuardedPtr<LogViewAsync> self(this);
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [self, future]
        {
            if (LogViewAsync* job = self.get())
                job->partialResultReady(future);
        }));
}

// Called on the worker's thread. The slot is freed in the same locked step that completes the
// request, and the wake afterwards lets the job dispatch a queued request to it.
void LogViewAsync::workerFinished(LogTraceAsync* worker, int slot, const LogTraceFuturePtr& future)
{
    TracePlotResult result;
    worker->takeResult(result);
    {
        std::lock_guard lock(m_mutex);
        if (slot >= 0 && static_cast<std::size_t>(slot) < m_slots.size())
            m_slots[static_cast<std::size_t>(slot)].busy = false;
        const auto node = findLocked(m_running, future.get());
        if (node != m_running.end())
        {
            std::swap(node->request.result, result);
            completeTraceLocked(m_running, node);
            const bool abandoned = future && future->isCancelled();
            // The node just completed is the last of the done list, since the lock has been held
            // since it was appended. A cancelled plot may have stopped halfway, so its points are
            // not passed on to the followers.
            releaseFollowersLocked(future, abandoned ? nullptr : &m_done.back().request.result);
        }
        else
        {
            releaseFollowersLocked(future, nullptr);
        }
    }
    m_wake.notify_all();
    postTracesFinished();
}

// With a result, each follower of this leader gets a copy and is complete. Without one, a
// cancelled follower is completed as it is, and the others go back to the queue's front to be
// plotted themselves, ahead of requests that came later.
void LogViewAsync::releaseFollowersLocked(const LogTraceFuturePtr& leader, const TracePlotResult* result)
{
    for (auto node = m_following.begin(); node != m_following.end();)
    {
        const auto next = std::next(node);
        if (node->leader == leader)
        {
            // The reference to the leader's ticket must go, as takeResult recognises an unwanted
            // result by its reference count of 1.
            node->leader.reset();
            const LogTraceFuturePtr& future = node->request.future;
            if (result || (future && future->isCancelled()))
            {
                if (result)
                    node->request.result = *result;
                completeTraceLocked(m_following, node);
            }
            else
            {
                m_queued.splice(m_queued.begin(), m_following, node);
            }
        }
        node = next;
    }
}

bool LogViewAsync::followRunningLocked()
{
    TraceNode& node = m_dispatching.front();
    // A cancelled plot is no leader, because it may stop before it has all its points.
    const auto leader = std::find_if(m_running.begin(), m_running.end(),
                                     [&](const TraceNode& running)
                                     {
                                         return running.request.future &&
                                                !running.request.future->isCancelled() &&
                                                plotsAlike(running.request, node.request);
                                     });
    if (leader == m_running.end())
        return false;
    // The node now waits without a slot; workerFinished completes or requeues it when the leader
    // ends.
    node.leader = leader->request.future;
    m_following.splice(m_following.end(), m_dispatching, m_dispatching.begin());
    return true;
}

bool LogViewAsync::shareFinishedLocked()
{
    TraceNode& node = m_dispatching.front();
    const auto finished =
        std::find_if(m_done.begin(), m_done.end(),
                     [&](const TraceNode& done)
                     {
                         return done.request.future && !done.request.future->isCancelled() &&
                                !done.request.result.failed && plotsAlike(done.request, node.request);
                     });
    if (finished == m_done.end())
        return false;
    // The finished result is copied because its own requester may still come for it. Sharing works
    // only until that result is taken or swept from the done list.
    node.request.result = finished->request.result;
    completeTraceLocked(m_dispatching, m_dispatching.begin());
    return true;
}

// The node reaches the done list before its ticket is set complete, since requesters test the
// ticket without the lock and then expect takeResult to find the result.
void LogViewAsync::completeTraceLocked(TraceList& from, TraceList::iterator node)
{
    const LogTraceFuturePtr future = node->request.future;
    m_done.splice(m_done.end(), from, node);
    if (future)
        future->setComplete();
    m_completed.notify_all();
}

bool LogViewAsync::awaitTraces(const std::function<bool()>& done,
                               std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested with the mutex held, so it must not call methods here that lock it;
    // testing tickets with isComplete is enough. Answers false if the condition still does not
    // hold at the deadline.
    return m_completed.wait_until(lock, deadline, done);
}

void LogViewAsync::postTracesFinished()
{
    ulvo::gui::wx::GuiThreadQueue::postOnce(tracesFinished);
}

void LogViewAsync::postMarkersFinished()
{
    ulvo::gui::wx::GuiThreadQueue::postOnce(markersFinished);
}

std::size_t LogViewAsync::startedWorkerCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return bool(slot.worker); }));
}

std::size_t LogViewAsync::queuedCount() const
{
    std::lock_guard lock(m_mutex);
    // Includes a request whose time segments are being read, which has left the queue but has no
    // worker yet.
    return m_queued.size() + m_dispatching.size();
}

std::size_t LogViewAsync::runningCount() const
{
    std::lock_guard lock(m_mutex);
    // Followers count as running although they occupy no worker, so the number can exceed the pool
    // size.
    return m_running.size() + m_following.size();
}

std::size_t LogViewAsync::doneCount() const
{
    std::lock_guard lock(m_mutex);
    return m_done.size();
}

bool LogViewAsync::hasIdleSlotLocked() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return !slot.busy; });
}

bool LogViewAsync::hasWorkLocked() const
{
    // A cancelled request at the front counts as work even with all slots busy, because dropping
    // it needs no worker. Without an idle slot a live request does not count, or the job would
    // spin instead of sleeping.
    return (!m_queued.empty() && hasIdleSlotLocked()) || !m_markerQueued.empty() ||
           (!m_queued.empty() && m_queued.front().request.future &&
            m_queued.front().request.future->isCancelled());
}

// Stops at the first live request: of cancelled, cancelled, live, cancelled, the first two go to
// the done list and the last stays until it reaches the front. Dropped requests are still set
// complete, so that nobody waits on them for good.
void LogViewAsync::dropCancelledLocked()
{
    while (!m_queued.empty() && m_queued.front().request.future &&
           m_queued.front().request.future->isCancelled())
        completeTraceLocked(m_queued, m_queued.begin());
    while (!m_markerQueued.empty() && m_markerQueued.front().request.future &&
           m_markerQueued.front().request.future->isCancelled())
    {
        const auto done = m_markerQueued.begin();
        m_markerDone.splice(m_markerDone.end(), m_markerQueued, done);
        // The iterator remains valid after the splice and now points into the done list.
        done->request.future->setComplete();
    }
}

void LogViewAsync::run()
{
    ulvo::setCurrentThreadName(L"LogView:job");
    while (isRunning())
    {
        bool haveTrace = false;
        bool haveMarkers = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !isRunning() || hasWorkLocked(); });
            if (!isRunning())
                return;
            dropCancelledLocked();
            if (!m_queued.empty() && hasIdleSlotLocked())
            {
                // At most one trace and one marker request are taken per pass, and both are
                // handled after the lock is released, as reading the log file may take long.
                m_dispatching.splice(m_dispatching.end(), m_queued, m_queued.begin());
                haveTrace = true;
            }
            if (!m_markerQueued.empty())
            {
                m_markerRunning.splice(m_markerRunning.end(), m_markerQueued, m_markerQueued.begin());
                haveMarkers = true;
            }
        }
        if (haveTrace)
            dispatchFront();
        if (haveMarkers)
            plotFrontMarkers();
    }
}

void LogViewAsync::onStopRequest()
{
    // The workers are stopped from a copy, so that this mutex is not held while each of them locks
    // its own.
    std::vector<LogTraceAsyncPtr> workers;
    {
        std::lock_guard lock(m_mutex);
        for (Slot& slot : m_slots)
            if (slot.worker)
                workers.push_back(slot.worker);
    }
    for (const LogTraceAsyncPtr& worker : workers)
        worker->requestStop();
    // Under the lock, so that the job cannot miss the wake between its test and its wait.
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

// Serves the front request by the cheapest means first: following a like plot under way, copying a
// finished one, and only then reading the time segments and engaging a worker.
void LogViewAsync::dispatchFront()
{
    bool shared = false;
    {
        std::lock_guard lock(m_mutex);
        if (followRunningLocked())
            return;
        // Lanes painted one after another ask late for plots the first ones already have.
        shared = shareFinishedLocked();
    }
    if (shared)
    {
        postTracesFinished();
        return;
    }
    // Only this thread moves nodes out of the dispatch list, so the node stays put unlocked.
    TraceNode& node = m_dispatching.front();
    TracePlotRequest& request = node.request;
    // A request without a log file is completed empty but not marked as failed, unlike one whose
    // file access was refused.
    bool failed = !request.logFile;
    if (request.logFile)
    {
        try
        {
            TaskProgress task(ulvo::String(ulvo::translate(L"Read Time Segments")));
            computePlotBoundaries(*request.logFile, request.columns, request.range, request.lapShift,
                                  request.lapStart, request.userTimeOffset, request.userDistanceOffset,
                                  request.boundaries, task);
        }
        catch (const LogFileAccessException& error)
        {
            warnAccessRefused("LogViewAsync: time segments not read: ", error);
            request.result.failed = true;
            failed = true;
        }
    }
    LogTraceAsyncPtr worker;
    int slotIndex = -1;
    {
        std::lock_guard lock(m_mutex);
        if (failed)
        {
            completeTraceLocked(m_dispatching, m_dispatching.begin());
        }
        else
        {
            for (std::size_t i = 0; i < m_slots.size() && slotIndex < 0; ++i)
                if (!m_slots[i].busy)
                {
                    slotIndex = static_cast<int>(i);
                    // Marked busy under the lock, before the worker has the request, so that the
                    // slot cannot be given away twice. The worker is kept in the slot and reused
                    // for later requests.
                    m_slots[i].busy = true;
                    if (!m_slots[i].worker)
                        m_slots[i].worker = LogTraceAsyncPtr(new LogTraceAsync(this, slotIndex));
                    worker = m_slots[i].worker;
                }
            if (worker)
                m_running.splice(m_running.end(), m_dispatching, m_dispatching.begin());
            else
                m_queued.splice(m_queued.begin(), m_dispatching, m_dispatching.begin());
        }
    }
    if (failed)
    {
        postTracesFinished();
        return;
    }
    if (!worker)
        return;
    if (!worker->isRunning())
        worker->start();
    // The node is in the running list by now, but the references still hold: it leaves that list
    // only in workerFinished, which this request cannot reach before it is submitted. The worker
    // takes its own copy, boundaries included.
    worker->submit(request, request.future);
}

void LogViewAsync::plotFrontMarkers()
{
    MarkerNode& node = m_markerRunning.front();
    MarkerPlotRequest& request = node.request;
    request.markers.clear();
    try
    {
        TaskProgress task(ulvo::String(ulvo::translate(L"Plot Markers")));
        // Two steps: reading the column boundaries, then walking the markers.
        TaskProgress steps(task, 2);
        placeMarkers(request, steps);
    }
    catch (const LogFileAccessException& error)
    {
        warnAccessRefused("LogViewAsync: markers not placed: ", error);
    }
    catch (const std::runtime_error&)
    {
        // The markers found so far stand.
    }
    {
        std::lock_guard lock(m_mutex);
        // The ticket is copied before the node moves on. The request is complete even when placing
        // the markers failed, so its requester does not wait in vain.
        const LogTraceFuturePtr future = request.future;
        m_markerDone.splice(m_markerDone.end(), m_markerRunning, m_markerRunning.begin());
        if (future)
            future->setComplete();
    }
    postMarkersFinished();
}

// Gives each kept marker its column in `workingInteger` and its distance from the lap start in
// `workingReal`, 0 without a distance channel. With boundaries 0, 10, 20, 30 and 3 columns, a
// visible marker at 12 gets column 1; a lap marker at -5 gets -1 and one at 30 gets 3, just
// outside either edge.
void LogViewAsync::placeMarkers(MarkerPlotRequest& request, TaskProgress& steps)
{
    LogFile* file = request.logFile.get();
    if (!file || !file->isLoaded() || !file->getDataSource())
        return;
    ChannelValueMapper mapper;
    mapper.setChannel(file->getDistanceChannel());
    computePlotBoundaries(*file, request.columns, request.range, request.lapShift, request.lapStart,
                          request.userTimeOffset, request.userDistanceOffset, request.boundaries, steps);
    steps.advance();
    const ulvo::RCPtr<LogDataMarkerInfo> info = file->getMarkerInfo();
    const std::vector<std::int64_t>& boundaries = request.boundaries;
    if (!info || boundaries.empty())
        return;
    const bool withDistance = bool(mapper.channel());
    const double startDistance = withDistance ? mapper.valueAtTime(request.lapStart) : 0.0;
    const auto keep = [&](const Marker& marker, std::int32_t column)
    {
        Marker& copy = request.markers.emplace_back(marker);
        copy.workingInteger = column;
        copy.workingReal = withDistance ? mapper.valueAtTime(marker.time) - startDistance : 0.0;
    };
    const auto isLapMarker = [](const Marker& marker)
    { return marker.type == MarkerType::Beacon && marker.enabledLap; };
    const std::deque<Marker>& markers = info->markers;
    const std::uint64_t total = markers.size();
    std::size_t m = 0;
    // Lap markers outside the view are kept whether visible or not, while inside it only
    // visibility counts. The index carries on through all three loops, which relies on the markers
    // being in time order.
    for (; m < markers.size() && markers[m].time < boundaries.front(); ++m)
        if (isLapMarker(markers[m]))
            keep(markers[m], -1);
    // Each column needs two boundaries, so 501 of them allow 500 columns even if 800 were asked
    // for. The list is not empty here, so the subtraction cannot wrap.
    const std::uint64_t columns = std::min<std::uint64_t>(request.columns, boundaries.size() - 1);
    for (std::uint64_t i = 0; i < columns && m < markers.size(); ++i)
    {
        // A column includes its start and excludes its end, so a marker exactly on a boundary
        // belongs to the column on its right and is kept once.
        for (; m < markers.size() && markers[m].time >= boundaries[i] && markers[m].time < boundaries[i + 1];
             ++m)
        {
            if (markers[m].visible)
                keep(markers[m], static_cast<std::int32_t>(i));
            steps.report(m, total);
        }
        if (m < markers.size() && markers[m].time < boundaries[i])
            break;
    }
    // Whatever remains lies past the last column walked, and its lap markers get the requested
    // column count as their column, even if fewer columns had boundaries.
    for (; m < markers.size(); ++m)
        if (isLapMarker(markers[m]))
            keep(markers[m], static_cast<std::int32_t>(request.columns));
}

} // namespace ryn
