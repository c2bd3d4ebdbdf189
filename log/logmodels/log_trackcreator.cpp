/*
 * Hands track jobs from callers to one worker thread through a single pending slot guarded by
 * m_mutex. request fills the slot and raises m_requests, takeJob pairs the job with that count,
 * and run keeps a result only while the count is unchanged. cancel raises the count without
 * filling the slot, which makes a running computation stale. The computation itself runs without
 * the lock.
 */
#include "log_trackcreator.h"

#include "log_taskprogress.h"

#include "ulvo_guiqueue.h"
#include "ulvo_stringarg.h"

namespace ryn
{

TrackCreator::TrackCreator(Computation computation) : m_computation(std::move(computation)) {}

TrackCreator::~TrackCreator()
{
    // The base only joins; a worker waiting for a job has to be woken first.
    stop();
}

void TrackCreator::request(const TrackParams& params, const LogFilePtr& logFile)
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_pending = std::make_unique<Job>(Job{params, logFile, {}, nullptr});
        // Raised under the lock that fills the slot, so takeJob reads the number that belongs to
        // its job.
        ++m_requests;
        m_result.reset();
    }
    m_wake.notify_all();
    if (!isRunning())
        start();
}

void TrackCreator::cancel()
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_pending.reset();
    ++m_requests;
    m_result.reset();
}

TrackPtr TrackCreator::result() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_result;
}

bool TrackCreator::overtaken() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_answered != m_requests;
}

void TrackCreator::onStopRequest()
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_pending.reset();
    }
    m_wake.notify_all();
}

std::unique_ptr<TrackCreator::Job> TrackCreator::takeJob(std::uint64_t& number)
{
    std::unique_lock<std::mutex> held(m_mutex);
    m_wake.wait(held, [this] { return m_pending || !isRunning(); });
    number = m_requests;
    return isRunning() ? std::move(m_pending) : nullptr;
}

TrackPtr TrackCreator::compute(Job& job)
{
    if (!m_computation)
        return TrackPtr();
    TaskProgress progress(ulvo::translate(L"Calculate Track"));
    progress.report(0, 1);
    job.progress = &progress;
    TrackPtr track = m_computation(job);
    job.progress = nullptr;
    return track;
}

void TrackCreator::run()
{
    while (isRunning())
    {
        std::uint64_t number = 0;
        std::unique_ptr<Job> job = takeJob(number);
        if (!job)
            return;
        // Locks m_mutex itself, so it must not be called with that mutex held.
        job->isCancelled = [this, number]
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            return !isRunning() || m_requests != number;
        };
        TrackPtr track = compute(*job);
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            // If job 5 was computed while request 6 came in, m_requests is 6, so the track is
            // dropped and the loop takes the next job.
            if (!isRunning() || m_requests != number)
                continue;
            m_result = std::move(track);
            m_answered = number;
        }
        ulvo::gui::wx::GuiThreadQueue::post(m_finished);
    }
}

} // namespace ryn
