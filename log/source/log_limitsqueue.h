#pragma once
// The one process-wide queue of limits jobs of all open logs and its pool of workers. It runs
// between an explicit start and shutdown; no thread is joined during static destruction.
#include "log_limitsscheduler.h"
#include "log_limitsthread.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace ryn
{

class LimitsQueue : public LimitsScheduler
{
public:
    // Twice the processors, at least 2 and at most 16.
    static std::size_t poolSizeFor(unsigned processors);

    explicit LimitsQueue(std::size_t poolSize);
    // Shuts down first.
    ~LimitsQueue() override;
    LimitsQueue(const LimitsQueue&) = delete;
    LimitsQueue& operator=(const LimitsQueue&) = delete;

    // The process-wide queue, never destroyed.
    static LimitsQueue& instance();

    // Every operation does nothing before start and after shutdown. Data sources reach the
    // queue that started last.
    void start();
    // Drops the queued jobs, stops every worker at its next block boundary and joins it.
    void shutdown();

    // Replaces a queued job of the same channel; a worker computing that channel abandons it.
    // Both hand back the jobs they took out.
    ReleasedLimitsJobs enqueue(LimitThreadTaskPtr job);
    void prioritise(const void* subject);
    ReleasedLimitsJobs remove(const void* subject);
    // From a worker's thread after each pass of its loop.
    void workerFinished();

    // The data sources' side: one limits job per channel.
    ReleasedLimitsJobs enqueue(LogChannel* channel) override;
    void prioritise(LogChannel* channel) override;
    ReleasedLimitsJobs remove(LogChannel* channel) override;
    bool hasJobFor(std::vector<const LogChannel*> channels) override;
    bool takeQueued(LogChannel* channel) override;
    void holdStarts(bool held) override;

    bool isEnabled() const;
    std::size_t poolSize() const { return m_slots.size(); }
    // The channels of the queued jobs, front first.
    std::vector<const void*> queuedSubjects() const;

private:
    // Jobs leave the queue through here and are released after the lock: releasing a job may
    // release its channel.
    void retire(const void* subject);
    void stopWorkers(const void* subject);
    void dispatch();
    void dropFinishedAtFront();
    // The queued jobs whose channels the job about to start computes in its pass leave the queue.
    void adoptQueued(LimitThreadTask& job);
    LimitsThread* chooseWorker();

    mutable std::recursive_mutex m_mutex;
    bool m_enabled = false;
    int m_holds = 0;
    std::deque<LimitThreadTaskPtr> m_queue;
    std::vector<std::unique_ptr<LimitsThread>> m_slots;
    std::vector<LimitThreadTaskPtr> m_retired;
};

} // namespace ryn
