/*
 * Runs a thread that sleeps until a request and its ticket arrive, plots the request and reports
 * back to the owning view job. The pending pair is a mailbox between the job's thread and this
 * one, guarded by the mutex along with the stop flag and the result. Once a plot ends, the thread
 * calls the owner's workerFinished, which fetches the points through takeResult before the next
 * request is picked up.
 */
#include "plot_logtraceasync.h"

#include "plot_logviewasync.h"

#include "log_fileaccessexception.h"

#include "ulvo_logging.h"

#include <exception>

namespace ryn
{

namespace
{

void warnPlotFailure(const char* what, const char* why)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, what, why);
}

} // namespace

LogTraceAsync::LogTraceAsync(LogViewAsync* owner, int number) : m_owner(owner), m_number(number) {}

LogTraceAsync::~LogTraceAsync()
{
    requestStop();
    joinAndRelease();
}

// There is room for one waiting request: a second one before the first is picked up would replace
// it and its ticket. The owner's busy flag on each slot prevents that.
void LogTraceAsync::submit(const TracePlotRequest& request, const LogTraceFuturePtr& future)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = request;
        m_pendingFuture = future;
    }
    m_wake.notify_all();
}

void LogTraceAsync::takeResult(TracePlotResult& out)
{
    std::lock_guard lock(m_mutex);
    std::swap(out, m_result);
    m_result.clear();
}

void LogTraceAsync::onStopRequest()
{
    std::lock_guard lock(m_mutex);
    m_pendingFuture.reset();
    m_stop = true;
    m_wake.notify_all();
}

bool LogTraceAsync::shouldStop()
{
    // The current ticket is read without the lock because only run() replaces it, and not while a
    // plot is under way.
    if (!isRunning() || (m_currentFuture && m_currentFuture->isCancelled()))
        return true;
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void LogTraceAsync::publishPartial(const TracePoint* points, std::size_t count, std::uint64_t sampleCount)
{
    m_owner->partialResult(m_currentFuture, points, count, sampleCount);
}

TracePlotControl::Clock::time_point LogTraceAsync::now()
{
    return m_owner->now();
}

void LogTraceAsync::run()
{
    ulvo::setCurrentThreadName(ulvo::String::Format(L"LogView:plot%d", m_number));
    while (isRunning())
    {
        {
            std::unique_lock lock(m_mutex);
            // The owner may submit again as soon as workerFinished has freed the slot, before this
            // loop is back here. A request already present is therefore taken without waiting for
            // a wake that has passed.
            if (!m_pendingFuture)
                m_wake.wait(lock, [this] { return m_pendingFuture || !isRunning(); });
            if (!isRunning())
                return;
            m_current = std::move(m_pending);
            m_pending = TracePlotRequest();
            m_currentFuture = std::move(m_pendingFuture);
            m_stop = false;
        }
        plotCurrent();
        LogTraceFuturePtr future;
        {
            std::lock_guard lock(m_mutex);
            future = std::move(m_currentFuture);
        }
        // The request's log file and channel are let go here, outside every lock.
        m_current = TracePlotRequest();
        if (isRunning())
            m_owner->workerFinished(this, m_number, future);
    }
}

void LogTraceAsync::plotCurrent()
{
    bool plotted = false;
    bool failed = false;
    try
    {
        plotted = m_plotter.plot(m_current, *this);
    }
    catch (const LogFileAccessException& error)
    {
        // Completed empty and marked, so that the trace asks again on its next change.
        warnPlotFailure("LogTraceAsync: plot abandoned: ", error.what());
        failed = true;
    }
    catch (const std::exception& error)
    {
        warnPlotFailure("LogTraceAsync: plot failed: ", error.what());
    }
    std::lock_guard lock(m_mutex);
    // When the plotter answers false or throws, the owner gets no points rather than those of an
    // earlier request.
    m_result.clear();
    if (plotted)
    {
        m_plotter.takePoints(m_result.points);
        m_result.sampleCount = m_plotter.sampleCount();
    }
    m_result.failed = failed;
}

} // namespace ryn
