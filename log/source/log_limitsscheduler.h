#pragma once
// The process-wide background computation of channel limits as data sources reach it. The
// limits queue installs itself at start and removes itself at shutdown; while none is installed
// sources queue nothing.
#include <memory>
#include <vector>

namespace ryn
{

class LogChannel;
class LimitThreadTask;

// Jobs a call took out of the scheduler, for the caller to let go once it holds no lock of the
// channels' source: a job let go may queue the channels it took over again.
using ReleasedLimitsJobs = std::vector<std::shared_ptr<LimitThreadTask>>;

class LimitsScheduler
{
public:
    virtual ~LimitsScheduler() = default;
    [[nodiscard]] virtual ReleasedLimitsJobs enqueue(LogChannel* channel) = 0;
    // Moves the channel's queued job to the front.
    virtual void prioritise(LogChannel* channel) = 0;
    // Drops the channel's queued job and stops a worker computing it.
    [[nodiscard]] virtual ReleasedLimitsJobs remove(LogChannel* channel) = 0;
    // Whether a job of one of the channels is queued or running.
    virtual bool hasJobFor(std::vector<const LogChannel*> channels) = 0;
    // Drops the channel's queued job for a running job that computes the channel with its own, the
    // channel claimed for that job before its queued job goes; false, and nothing changed, when
    // none was queued (the job then being the scheduler's to run) or another pass holds the channel.
    virtual bool takeQueued(LogChannel* channel);
    // While held, queued jobs wait to be started, so that jobs queued together can share passes.
    virtual void holdStarts(bool held);
};

// Holds the installed scheduler's starts for its lifetime.
class LimitsBatch
{
public:
    LimitsBatch();
    ~LimitsBatch();
    LimitsBatch(const LimitsBatch&) = delete;
    LimitsBatch& operator=(const LimitsBatch&) = delete;

private:
    LimitsScheduler* m_scheduler;
};

// Null to uninstall.
void installLimitsScheduler(LimitsScheduler* scheduler);
LimitsScheduler* limitsScheduler();

} // namespace ryn
