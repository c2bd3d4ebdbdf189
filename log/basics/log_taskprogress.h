#pragma once
// The process-wide list of running background tasks, and the scope through which a worker
// registers one and reports how far it has got.
#include "ulvo_guarded.h"
#include "ulvo_lock.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ryn
{

class TaskProgressInfo : public ulvo::RCObject
{
public:
    TaskProgressInfo(const ulvo::String& name, std::int32_t id) : m_name(name), m_id(id) {}

    const ulvo::String& name() const { return m_name; }
    std::int32_t id() const { return m_id; }
    // Thousandths done; -1 while indeterminate.
    std::int32_t progress() const { return m_progress.load(); }
    std::int32_t holders() const { return m_holders.load(); }

private:
    friend class TaskProgressHandler;
    friend class TaskProgress;

    const ulvo::String m_name;
    const std::int32_t m_id;
    std::atomic<std::int32_t> m_progress{-1};
    // Written only by TaskProgress scopes.
    std::atomic<std::int32_t> m_holders{0};
};

using TaskProgressInfoPtr = ulvo::RCPtr<TaskProgressInfo>;

class TaskProgressHandler : public ulvo::GuardedObject
{
public:
    static constexpr unsigned kListChanged = 1;
    static constexpr unsigned kProgressChanged = 2;

    // What a poller saw last; {0, 0} before its first poll.
    struct Seen
    {
        std::uint32_t list = 0;
        std::uint32_t progress = 0;
    };

    TaskProgressHandler() = default;
    ~TaskProgressHandler() override;

    static TaskProgressHandler& instance();

    TaskProgressInfoPtr addTask(const ulvo::String& name);
    // Fractions below 0 mean indeterminate; others are stored as thousandths, unclamped.
    void setProgress(const TaskProgressInfoPtr& task, double fraction);
    void removeTask(const TaskProgressInfoPtr& task);
    // Refreshes `tasks` only when the list changed; answers kListChanged | kProgressChanged.
    unsigned poll(std::vector<TaskProgressInfoPtr>& tasks, Seen& seen) const;
    bool hasTasks() const;

private:
    mutable ulvo::RecursiveLock m_lock;
    std::vector<TaskProgressInfoPtr> m_tasks;
    std::uint32_t m_listCounter = 1;
    // Written without the lock: every plotting thread reports progress, and they would queue on it.
    std::atomic<std::uint32_t> m_progressCounter{1};
    std::int32_t m_nextId = 0;
};

// Holds one registered task; the last holder of a task removes it from the registry. A stage is
// divided into steps (one unless given); a nested stage has no task of its own and reports its
// progress as the fraction of its parent's current step.
class TaskProgress
{
public:
    explicit TaskProgress(const ulvo::String& name);
    TaskProgress(TaskProgress& parent, std::uint32_t steps);
    TaskProgress(const TaskProgress& other);
    // Drops the old task and shares the other's, starting over with its reports.
    TaskProgress& operator=(const TaskProgress& other);
    ~TaskProgress();

    // done / total of the current step; the task's thousandths are published when they changed.
    void report(std::uint64_t done, std::uint64_t total);
    // On to the next step, never beyond the step count.
    void advance();
    // `done` / `total` of step `step` of `steps` of `stage`, passed up the chain of stages.
    static void propagate(TaskProgress& stage, std::uint32_t step, std::uint32_t steps, std::uint64_t done,
                          std::uint64_t total);

    const TaskProgressInfoPtr& task() const { return m_task; }
    std::uint32_t step() const { return m_step; }

private:
    void hold(const TaskProgressInfoPtr& task);
    void letGo();
    void publish(std::int32_t perMille);

    TaskProgressInfoPtr m_task;
    TaskProgress* m_parent = nullptr;
    std::int32_t m_lastPerMille = -1;
    std::uint32_t m_step = 0;
    std::uint32_t m_steps = 1;
};

} // namespace ryn
