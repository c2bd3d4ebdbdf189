#pragma once
// Worker threads. A Thread owns at most one system thread at a time and can be started again
// after a run has ended; a RunnableThread works through a queue of runnables.
#include "ulvo_guarded.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace ulvo
{

class String;

// Names the calling thread for debuggers and crash reports; never fails. The system keeps at
// most 15 bytes of the UTF-8 name, cut at a character boundary.
void setCurrentThreadName(const String& name);

namespace thread
{
// An absolute deadline for timed waits, on the steady clock so that clock changes do not move it.
std::chrono::steady_clock::time_point deadlineAfter(std::uint32_t milliseconds);
} // namespace thread

class Thread : public GuardedObject
{
public:
    Thread() noexcept = default;
    // Joins without calling onStopRequest: a derived worker whose run waits to be woken must
    // stop itself in its own destructor.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Asks a previous run to end and waits for it, then runs `run` on a new thread.
    // Throws std::system_error when no thread can be made, or when called from the worker itself.
    virtual void start();
    // Clears the running flag and wakes the worker; does not wait.
    void requestStop();
    // As requestStop, then waits for the run to end.
    void stop();
    // Waits for the current or last run to end and frees its thread; clears the running flag.
    void joinAndRelease();

    bool isRunning() const noexcept { return running_.load(); }

    static void setName(const String& name);

protected:
    // The work, on the worker thread. It polls the running flag and returns once it is cleared.
    // An exception leaving it is logged and ends the run, not the program.
    virtual void run() = 0;
    // Called on the requesting thread after the running flag was cleared; overrides only wake
    // the worker (notify a condition, set an event).
    virtual void onStopRequest() {}

    // For long operations that take a cancel flag.
    const std::atomic<bool>& runningFlag() const noexcept { return running_; }

private:
    static void threadMain(Thread* self);

    std::unique_ptr<std::thread> thread_;
    std::atomic<bool> running_{false};
    // Set by the worker itself, so that it can tell a join of itself before `thread_` is stored.
    std::atomic<std::thread::id> worker_{};
};

class Runnable;

// Executes runnables on behalf of the queue while it reports itself active.
class RunnableDelegate
{
public:
    virtual ~RunnableDelegate() = default;
    virtual bool isActive() const = 0;
    virtual void execute(Runnable& runnable) = 0;
};

class Runnable
{
public:
    // A runnable owned by the queue is deleted by it after it ran or when it is discarded.
    explicit Runnable(bool ownedByQueue = true, RunnableDelegate* delegate = nullptr) noexcept
        : ownedByQueue_(ownedByQueue), delegate_(delegate)
    {
    }
    virtual ~Runnable() = default;
    Runnable(const Runnable&) = delete;
    Runnable& operator=(const Runnable&) = delete;

    virtual void run() = 0;

    bool ownedByQueue() const noexcept { return ownedByQueue_; }
    RunnableDelegate* delegate() const noexcept { return delegate_; }

private:
    bool ownedByQueue_;
    RunnableDelegate* delegate_;
};

class RunnableThread : public Thread
{
public:
    RunnableThread() = default;
    // Discards what never ran and waits for a runnable being executed to finish.
    ~RunnableThread() override;

    void start() override;
    // Appends a runnable; it runs after every runnable enqueued before it.
    void enqueue(Runnable* runnable);
    // Waits until no thread is inside the loop.
    void waitIdle();
    // Drops the runnables that have not started, deleting those the queue owns.
    void discardPending();

protected:
    void run() override;
    void onStopRequest() override;

private:
    Runnable* take();
    void finish(Runnable* runnable);
    void stopQueue();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Runnable*> pending_;
    std::list<Runnable*> inProgress_;
    std::atomic<int> queueRunning_{0};
    std::atomic<int> busy_{0};
};

} // namespace ulvo
