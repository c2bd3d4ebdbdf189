#include "ulvo_thread.h"

#include "ulvo_string.h"
#include "ulvo_threadexit.h"

#include <pthread.h>

#include <string>
#include <system_error>
#include <utility>

namespace ulvo
{

namespace
{

// The system takes names of at most 15 bytes; cutting inside a UTF-8 sequence would leave an
// invalid name.
std::string systemThreadName(std::string name)
{
    constexpr std::size_t limit = 15;
    if (name.size() <= limit)
        return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

} // namespace

void setCurrentThreadName(const String& name)
{
    const std::string text = systemThreadName(toNarrow(name));
    pthread_setname_np(pthread_self(), text.c_str());
}

namespace thread
{
std::chrono::steady_clock::time_point deadlineAfter(std::uint32_t milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}
} // namespace thread

Thread::~Thread()
{
    running_.store(false);
    joinAndRelease();
}

void Thread::start()
{
    if (running_.exchange(false))
        onStopRequest();
    joinAndRelease();
    running_.store(true);
    try
    {
        thread_ = std::make_unique<std::thread>(&Thread::threadMain, this);
    }
    catch (...)
    {
        running_.store(false);
        throw;
    }
}

void Thread::requestStop()
{
    running_.store(false);
    onStopRequest();
}

void Thread::stop()
{
    requestStop();
    joinAndRelease();
}

void Thread::joinAndRelease()
{
    if (worker_.load() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    if (thread_)
    {
        thread_->join();
        thread_.reset();
    }
    running_.store(false);
}

void Thread::setName(const String& name)
{
    setCurrentThreadName(name);
}

void Thread::threadMain(Thread* self)
{
    self->worker_.store(std::this_thread::get_id());
    thread::HookScope hooks;
    try
    {
        self->run();
    }
    catch (...)
    {
        thread::logCurrentException("Worker thread ended by an exception: ");
    }
    self->running_.store(false);
    self->worker_.store(std::thread::id());
}

RunnableThread::~RunnableThread()
{
    discardPending();
    requestStop();
    joinAndRelease();
    stopQueue();
    waitIdle();
    discardPending();
}

void RunnableThread::start()
{
    // The queue must run before the new thread looks at it, and after the old run has ended.
    if (isRunning())
        requestStop();
    joinAndRelease();
    {
        std::lock_guard lock(mutex_);
        queueRunning_.store(1);
    }
    Thread::start();
}

void RunnableThread::enqueue(Runnable* runnable)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(runnable);
    }
    wake_.notify_all();
}

void RunnableThread::run()
{
    {
        std::lock_guard lock(mutex_);
        busy_.fetch_add(1);
    }
    struct Leave
    {
        RunnableThread& queue;
        ~Leave()
        {
            {
                std::lock_guard lock(queue.mutex_);
                queue.busy_.fetch_sub(1);
            }
            queue.wake_.notify_all();
        }
    } leave{*this};

    while (queueRunning_.load() != 0)
    {
        Runnable* runnable = take();
        if (!runnable)
            continue;
        struct Finish
        {
            RunnableThread& queue;
            Runnable* runnable;
            ~Finish() { queue.finish(runnable); }
        } finish{*this, runnable};
        RunnableDelegate* delegate = runnable->delegate();
        if (delegate && delegate->isActive())
            delegate->execute(*runnable);
        else
            runnable->run();
    }
}

Runnable* RunnableThread::take()
{
    std::unique_lock lock(mutex_);
    if (queueRunning_.load() != 0 && pending_.empty())
        wake_.wait(lock);
    if (queueRunning_.load() == 0 || pending_.empty())
        return nullptr;
    inProgress_.splice(inProgress_.end(), pending_, pending_.begin());
    return inProgress_.back();
}

void RunnableThread::finish(Runnable* runnable)
{
    {
        std::lock_guard lock(mutex_);
        inProgress_.remove(runnable);
    }
    if (runnable->ownedByQueue())
        delete runnable;
}

void RunnableThread::onStopRequest()
{
    stopQueue();
}

void RunnableThread::stopQueue()
{
    {
        std::lock_guard lock(mutex_);
        queueRunning_.store(0);
    }
    wake_.notify_all();
}

void RunnableThread::waitIdle()
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return busy_.load() == 0; });
}

void RunnableThread::discardPending()
{
    std::list<Runnable*> discarded;
    {
        std::lock_guard lock(mutex_);
        discarded.swap(pending_);
    }
    for (Runnable* runnable : discarded)
        if (runnable->ownedByQueue())
            delete runnable;
}

} // namespace ulvo
