#include "log_taskprogress.h"

#include <algorithm>

namespace ryn
{

namespace
{
// Counters skip 0 so that a poller's first {0, 0} always differs.
void bumpTaskCounter(std::uint32_t& counter)
{
    counter = counter == UINT32_MAX ? 1 : counter + 1;
}

void bumpTaskCounter(std::atomic<std::uint32_t>& counter)
{
    std::uint32_t seen = counter.load();
    while (!counter.compare_exchange_weak(seen, seen == UINT32_MAX ? 1 : seen + 1))
    {
    }
}

std::int32_t taskPerMilleOf(std::uint32_t step, std::uint32_t steps, std::uint64_t done, std::uint64_t total)
{
    if (steps == 0 || total == 0)
        return 0;
    const unsigned __int128 inner =
        static_cast<unsigned __int128>(done) * 1000 / (static_cast<unsigned __int128>(steps) * total);
    const unsigned __int128 sum = std::uint64_t(step) * 1000 / steps + inner;
    return static_cast<std::int32_t>(std::min<unsigned __int128>(sum, INT32_MAX));
}
} // namespace

TaskProgressHandler::~TaskProgressHandler() = default;

TaskProgressHandler& TaskProgressHandler::instance()
{
    static TaskProgressHandler handler;
    return handler;
}

TaskProgressInfoPtr TaskProgressHandler::addTask(const ulvo::String& name)
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    TaskProgressInfoPtr task(new TaskProgressInfo(name, m_nextId));
    m_tasks.push_back(task);
    ++m_nextId;
    bumpTaskCounter(m_listCounter);
    return task;
}

void TaskProgressHandler::setProgress(const TaskProgressInfoPtr& task, double fraction)
{
    task->m_progress.store(fraction < 0 ? -1 : static_cast<std::int32_t>(fraction * 1000));
    bumpTaskCounter(m_progressCounter);
}

void TaskProgressHandler::removeTask(const TaskProgressInfoPtr& task)
{
    if (!task)
        return;
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    std::erase(m_tasks, task);
    bumpTaskCounter(m_listCounter);
}

unsigned TaskProgressHandler::poll(std::vector<TaskProgressInfoPtr>& tasks, Seen& seen) const
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    unsigned changes = 0;
    const std::uint32_t progress = m_progressCounter.load();
    if (progress != seen.progress)
    {
        changes = kProgressChanged;
        seen.progress = progress;
    }
    if (m_listCounter != seen.list)
    {
        changes |= kListChanged;
        seen.list = m_listCounter;
        tasks = m_tasks;
    }
    return changes;
}

bool TaskProgressHandler::hasTasks() const
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    return !m_tasks.empty();
}

TaskProgress::TaskProgress(const ulvo::String& name)
{
    hold(TaskProgressHandler::instance().addTask(name));
}

TaskProgress::TaskProgress(TaskProgress& parent, std::uint32_t steps) : m_parent(&parent), m_steps(steps) {}

TaskProgress::TaskProgress(const TaskProgress& other)
    : m_parent(other.m_parent), m_lastPerMille(other.m_lastPerMille), m_step(other.m_step),
      m_steps(other.m_steps)
{
    hold(other.m_task);
}

TaskProgress& TaskProgress::operator=(const TaskProgress& other)
{
    if (this != &other)
    {
        TaskProgressInfoPtr task = other.m_task;
        letGo();
        hold(task);
        m_parent = other.m_parent;
        m_lastPerMille = -1;
        m_step = other.m_step;
        m_steps = other.m_steps;
    }
    return *this;
}

TaskProgress::~TaskProgress()
{
    letGo();
}

void TaskProgress::hold(const TaskProgressInfoPtr& task)
{
    m_task = task;
    if (m_task)
        m_task->m_holders.fetch_add(1);
}

void TaskProgress::letGo()
{
    if (m_task && m_task->m_holders.fetch_sub(1) == 1)
        TaskProgressHandler::instance().removeTask(m_task);
    m_task.reset();
}

void TaskProgress::report(std::uint64_t done, std::uint64_t total)
{
    propagate(*this, m_step, m_steps, done, total);
}

void TaskProgress::advance()
{
    if (m_step < m_steps)
        ++m_step;
}

void TaskProgress::propagate(TaskProgress& stage, std::uint32_t step, std::uint32_t steps, std::uint64_t done,
                             std::uint64_t total)
{
    const std::int32_t perMille = taskPerMilleOf(step, steps, done, total);
    if (stage.m_parent)
    {
        stage.m_lastPerMille = perMille;
        TaskProgress& parent = *stage.m_parent;
        propagate(parent, parent.m_step, parent.m_steps, static_cast<std::uint64_t>(perMille), 1000);
        return;
    }
    stage.publish(perMille);
}

void TaskProgress::publish(std::int32_t perMille)
{
    if (!m_task || perMille == m_lastPerMille)
        return;
    m_lastPerMille = perMille;
    TaskProgressHandler::instance().setProgress(m_task, perMille / 1000.0);
}

} // namespace ryn
