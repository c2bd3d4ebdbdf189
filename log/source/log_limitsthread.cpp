#include "log_limitsthread.h"

#include "log_fileaccessexception.h"
#include "log_limitsqueue.h"
#include "log_lockorder.h"

#include "ulvo_logging.h"

#include <sys/resource.h>
#include <unistd.h>

namespace ryn
{

namespace
{

// The worker mutex with its rank recorded, in a form a condition variable can wait on.
class LimitsWorkerLock
{
public:
    explicit LimitsWorkerLock(std::mutex& mutex) : m_mutex(mutex)
    {
        lockorder::acquire(LockRank::Worker, &mutex);
        m_lock = std::unique_lock(mutex);
    }
    ~LimitsWorkerLock()
    {
        m_lock.unlock();
        lockorder::release(LockRank::Worker, &m_mutex);
    }
    LimitsWorkerLock(const LimitsWorkerLock&) = delete;
    LimitsWorkerLock& operator=(const LimitsWorkerLock&) = delete;

    std::unique_lock<std::mutex>& held() { return m_lock; }

private:
    std::mutex& m_mutex;
    std::unique_lock<std::mutex> m_lock;
};

// Below normal: limits never compete with the GUI or the loaders. Only this thread changes.
void lowerLimitsWorkerPriority()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

// A failed job ends like a cancelled one; the worker goes on with the next.
void logLimitsFailure(const char* what)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, "Limits calculation failed: ", what);
}

} // namespace

LimitThreadTask::~LimitThreadTask() = default;

bool LimitThreadTask::adopt(const LimitThreadTask&)
{
    return false;
}

LimitsThread::LimitsThread(LimitsQueue& queue) : m_queue(queue) {}

LimitsThread::~LimitsThread()
{
    requestStop();
    joinAndRelease();
}

void LimitsThread::post(LimitThreadTaskPtr job)
{
    LimitsWorkerLock hold(m_mutex);
    m_job = std::move(job);
    m_cancelled.store(0);
    m_busy = true;
    m_wakeup.notify_one();
}

LimitThreadTaskPtr LimitsThread::cancel()
{
    LimitsWorkerLock hold(m_mutex);
    if (!m_job)
        return nullptr;
    m_cancelled.store(1);
    m_wakeup.notify_one();
    return std::move(m_job);
}

bool LimitsThread::isBusy()
{
    LimitsWorkerLock hold(m_mutex);
    return m_busy;
}

bool LimitsThread::isComputing(const void* subject)
{
    LimitsWorkerLock hold(m_mutex);
    return m_job && m_job->subject() == subject;
}

const void* LimitsThread::currentSubject()
{
    LimitsWorkerLock hold(m_mutex);
    return m_job ? m_job->subject() : nullptr;
}

bool LimitsThread::isComputingPeakData()
{
    LimitsWorkerLock hold(m_mutex);
    return m_job && m_job->wantsPeakData();
}

void LimitsThread::onStopRequest()
{
    LimitsWorkerLock hold(m_mutex);
    m_wakeup.notify_one();
}

LimitThreadTaskPtr LimitsThread::waitForJob()
{
    LimitsWorkerLock hold(m_mutex);
    if (!m_job)
    {
        // A job cancelled before it ran: going idle goes through finishJob, which tells the queue.
        if (m_busy)
            return nullptr;
        if (isRunning())
            m_wakeup.wait(hold.held());
    }
    if (!m_job || m_cancelled.load() != 0)
        return nullptr;
    m_busy = true;
    return m_job;
}

void LimitsThread::finishJob(const LimitThreadTaskPtr& ran)
{
    LimitThreadTaskPtr done;
    LimitsWorkerLock hold(m_mutex);
    // A job posted since this pass began stays for the next one.
    if (m_job && m_job != ran)
        return;
    done = std::move(m_job);
    m_busy = false;
}

void LimitsThread::run()
{
    lowerLimitsWorkerPriority();
    const LimitsJobControl control(runningFlag(), m_cancelled);
    while (isRunning())
    {
        // The worker's own reference: a cancel drops only the posted one.
        LimitThreadTaskPtr job = waitForJob();
        if (job)
            computeJob(*job, control);
        if (!isRunning())
            break;
        // Also after a job cancelled before it started: the queue may have work for this worker.
        finishJob(job);
        job.reset();
        m_queue.workerFinished();
    }
}

void LimitsThread::computeJob(LimitThreadTask& job, const LimitsJobControl& control)
{
    try
    {
        job.compute(control);
    }
    catch (const LogFileAccessException& refused)
    {
        // A protected log that may not be read: the job ends with nothing published.
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "Limits calculation stopped: ", refused.what());
    }
    catch (const std::exception& error)
    {
        logLimitsFailure(error.what());
    }
    catch (...)
    {
        logLimitsFailure("unknown exception");
    }
}

} // namespace ryn
