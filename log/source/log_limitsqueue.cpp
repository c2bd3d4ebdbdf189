#include "log_limitsqueue.h"

#include "log_channellimits.h"
#include "log_lockorder.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace ryn
{

std::size_t LimitsQueue::poolSizeFor(unsigned processors)
{
    return processors == 0 ? 2 : std::min<std::size_t>(2 * std::size_t(processors), 16);
}

LimitsQueue::LimitsQueue(std::size_t poolSize) : m_slots(poolSize) {}

LimitsQueue::~LimitsQueue()
{
    shutdown();
}

LimitsQueue& LimitsQueue::instance()
{
    // Never destroyed: workers may still run while static objects go.
    static LimitsQueue* queue = new LimitsQueue(poolSizeFor(std::thread::hardware_concurrency()));
    return *queue;
}

void LimitsQueue::start()
{
    {
        RankedLock hold(m_mutex, LockRank::LimitsQueue);
        m_enabled = true;
    }
    installLimitsScheduler(this);
}

bool LimitsQueue::isEnabled() const
{
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    return m_enabled;
}

void LimitsQueue::shutdown()
{
    if (limitsScheduler() == this)
        installLimitsScheduler(nullptr);
    std::vector<std::unique_ptr<LimitsThread>> workers;
    std::deque<LimitThreadTaskPtr> dropped;
    {
        RankedLock hold(m_mutex, LockRank::LimitsQueue);
        m_enabled = false;
        dropped.swap(m_queue);
        for (auto& slot : m_slots)
            workers.push_back(std::move(slot));
    }
    // Outside the lock: a worker finishing a job calls back into the queue.
    for (auto& worker : workers)
    {
        if (worker)
            worker->requestStop();
    }
    workers.clear();
}

ReleasedLimitsJobs LimitsQueue::enqueue(LimitThreadTaskPtr job)
{
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (!m_enabled || !job)
        return {};
    const void* subject = job->subject();
    retire(subject);
    if (job->wantsPeakData())
        m_queue.push_front(std::move(job));
    else
        m_queue.push_back(std::move(job));
    stopWorkers(subject);
    dispatch();
    return std::exchange(m_retired, {});
}

void LimitsQueue::prioritise(const void* subject)
{
    std::vector<LimitThreadTaskPtr> retired;
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (!m_enabled)
        return;
    auto found = std::find_if(m_queue.begin(), m_queue.end(),
                              [&](const LimitThreadTaskPtr& queued) { return queued->subject() == subject; });
    if (found != m_queue.end() && found != m_queue.begin())
    {
        LimitThreadTaskPtr job = std::move(*found);
        m_queue.erase(found);
        m_queue.push_front(std::move(job));
    }
    dispatch();
    retired.swap(m_retired);
}

ReleasedLimitsJobs LimitsQueue::remove(const void* subject)
{
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (!m_enabled)
        return {};
    retire(subject);
    stopWorkers(subject);
    dispatch();
    return std::exchange(m_retired, {});
}

void LimitsQueue::workerFinished()
{
    std::vector<LimitThreadTaskPtr> retired;
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (!m_enabled)
        return;
    dispatch();
    retired.swap(m_retired);
}

void LimitsQueue::retire(const void* subject)
{
    for (auto job = m_queue.begin(); job != m_queue.end();)
    {
        if ((*job)->subject() == subject)
        {
            m_retired.push_back(std::move(*job));
            job = m_queue.erase(job);
        }
        else
        {
            ++job;
        }
    }
}

ReleasedLimitsJobs LimitsQueue::enqueue(LogChannel* channel)
{
    // The job registers a visible task: none is made for a queue that would drop it.
    if (channel && isEnabled())
        return enqueue(std::make_shared<ChannelLimitsJob>(LogChannelPtr(channel)));
    return {};
}

void LimitsQueue::prioritise(LogChannel* channel)
{
    prioritise(static_cast<const void*>(channel));
}

ReleasedLimitsJobs LimitsQueue::remove(LogChannel* channel)
{
    return remove(static_cast<const void*>(channel));
}

bool LimitsQueue::hasJobFor(std::vector<const LogChannel*> channels)
{
    std::sort(channels.begin(), channels.end());
    const auto listed = [&channels](const void* subject)
    {
        return subject &&
               std::binary_search(channels.begin(), channels.end(), static_cast<const LogChannel*>(subject));
    };
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (std::any_of(m_queue.begin(), m_queue.end(),
                    [&listed](const LimitThreadTaskPtr& job) { return listed(job->subject()); }))
        return true;
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [&listed](const std::unique_ptr<LimitsThread>& worker)
                       { return worker && listed(worker->currentSubject()); });
}

bool LimitsQueue::takeQueued(LogChannel* channel)
{
    std::vector<LimitThreadTaskPtr> retired;
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    if (!m_enabled)
        return false;
    const bool queued =
        std::any_of(m_queue.begin(), m_queue.end(),
                    [channel](const LimitThreadTaskPtr& job) { return job->subject() == channel; });
    // Claimed under the lock that those asking whether a job is pending take.
    if (!queued || !channel->claimLimits())
        return false;
    retire(channel);
    retired.swap(m_retired);
    return true;
}

void LimitsQueue::holdStarts(bool held)
{
    std::vector<LimitThreadTaskPtr> retired;
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    m_holds += held ? 1 : -1;
    if (!m_enabled)
        return;
    dispatch();
    retired.swap(m_retired);
}

std::vector<const void*> LimitsQueue::queuedSubjects() const
{
    RankedLock hold(m_mutex, LockRank::LimitsQueue);
    std::vector<const void*> subjects;
    for (const LimitThreadTaskPtr& job : m_queue)
        subjects.push_back(job->subject());
    return subjects;
}

void LimitsQueue::stopWorkers(const void* subject)
{
    for (auto& worker : m_slots)
    {
        if (worker && worker->isComputing(subject))
            m_retired.push_back(worker->cancel());
    }
}

void LimitsQueue::dropFinishedAtFront()
{
    while (!m_queue.empty() && m_queue.front()->isFinished())
    {
        m_retired.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
}

LimitsThread* LimitsQueue::chooseWorker()
{
    LimitsThread* idle = nullptr;
    for (auto& slot : m_slots)
    {
        if (!slot)
        {
            slot = std::make_unique<LimitsThread>(*this);
            slot->start();
            return slot.get();
        }
        if (!slot->isBusy())
            idle = slot.get();
    }
    return idle;
}

void LimitsQueue::adoptQueued(LimitThreadTask& job)
{
    for (auto queued = m_queue.begin(); queued != m_queue.end();)
    {
        if (job.adopt(**queued))
        {
            m_retired.push_back(std::move(*queued));
            queued = m_queue.erase(queued);
        }
        else
        {
            ++queued;
        }
    }
}

void LimitsQueue::dispatch()
{
    dropFinishedAtFront();
    if (m_queue.empty() || m_holds > 0)
        return;
    // Peak data a view waits for runs alone.
    if (!m_queue.front()->wantsPeakData() &&
        std::any_of(m_slots.begin(), m_slots.end(),
                    [](const auto& worker) { return worker && worker->isComputingPeakData(); }))
        return;
    for (std::size_t round = 0; round < m_slots.size() && !m_queue.empty(); ++round)
    {
        LimitsThread* worker = chooseWorker();
        if (!worker)
            return;
        dropFinishedAtFront();
        if (m_queue.empty())
            return;
        LimitThreadTaskPtr job = std::move(m_queue.front());
        m_queue.pop_front();
        adoptQueued(*job);
        worker->post(std::move(job));
    }
}

} // namespace ryn
