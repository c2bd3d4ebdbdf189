#pragma once
// The limits workers and their jobs. A job computes the limits of one channel; a worker runs one
// job at a time at low priority and abandons it at the next block boundary when it is cancelled
// or stopped.
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ryn
{

class LimitsQueue;

// What a running job polls between blocks.
class LimitsJobControl
{
public:
    LimitsJobControl(const std::atomic<bool>& running, const std::atomic<std::int32_t>& cancelled)
        : m_running(running), m_cancelled(cancelled)
    {
    }
    bool shouldStop() const { return !m_running.load() || m_cancelled.load() != 0; }
    bool isCancelled() const { return m_cancelled.load() != 0; }

private:
    const std::atomic<bool>& m_running;
    const std::atomic<std::int32_t>& m_cancelled;
};

class LimitThreadTask
{
public:
    virtual ~LimitThreadTask();

    // The channel the job is for, compared by identity only.
    virtual const void* subject() const = 0;
    // Limits already known or the channel detached: dropped without running.
    virtual bool isFinished() const = 0;
    // Jobs of channels whose peak data a view waits for go first and run alone.
    virtual bool wantsPeakData() const = 0;
    // On the worker thread.
    virtual void compute(const LimitsJobControl& control) = 0;
    // Before the job starts: whether its pass computes the queued job's channel too, that job
    // then being dropped.
    virtual bool adopt(const LimitThreadTask& queued);
};

using LimitThreadTaskPtr = std::shared_ptr<LimitThreadTask>;

class LimitsThread : public ulvo::Thread
{
public:
    explicit LimitsThread(LimitsQueue& queue);
    // Stops and joins the thread.
    ~LimitsThread() override;

    void post(LimitThreadTaskPtr job);
    // Answers the posted job it dropped, for the caller to release outside its locks.
    LimitThreadTaskPtr cancel();
    bool isBusy();
    bool isComputing(const void* subject);
    // The channel of the job posted or running; null when idle or once cancelled.
    const void* currentSubject();
    bool isComputingPeakData();

protected:
    void run() override;
    void onStopRequest() override;

private:
    LimitThreadTaskPtr waitForJob();
    void computeJob(LimitThreadTask& job, const LimitsJobControl& control);
    void finishJob(const LimitThreadTaskPtr& ran);

    LimitsQueue& m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wakeup;
    LimitThreadTaskPtr m_job;
    std::atomic<std::int32_t> m_cancelled{0};
    bool m_busy = false;
};

} // namespace ryn
