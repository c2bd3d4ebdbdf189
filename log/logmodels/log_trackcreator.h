#pragma once
// Calculates the project's track on a worker of its own. Only the newest request counts: a
// request replaces the one waiting and drops the last result, and a calculation overtaken by a
// newer request is thrown away. Each calculation that stands raises `finished` on the GUI
// thread, where the owner takes `result`. Stopping ends the worker; the destructor joins it.
#include "log_file.h"
#include "log_track.h"

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ryn
{

class TaskProgress;

class TrackCreator : public ulvo::Thread
{
public:
    struct Job
    {
        TrackParams params;
        LogFilePtr logFile;
        // Polled by the computation; true once the job is overtaken or the worker stops.
        std::function<bool()> isCancelled;
        // The "Calculate Track" task while the computation runs.
        TaskProgress* progress = nullptr;
    };
    // Null when no track can be made from the job.
    using Computation = std::function<TrackPtr(const Job&)>;

    // Without a computation every request answers null.
    explicit TrackCreator(Computation computation = {});
    ~TrackCreator() override;

    // Any thread. Starts the worker on first use.
    void request(const TrackParams& params, const LogFilePtr& logFile);
    void submit(const TrackParams& params, const LogFilePtr& logFile) { request(params, logFile); }
    // Drops the waiting request and the one running, as a newer request would, without asking
    // for another: their answers, and `finished` raised for them, are stale.
    void cancel();
    // The last calculation that stood, or null.
    TrackPtr result() const;
    // True while a request newer than the last calculation that stood waits or runs: a
    // `finished` raised before it was made is stale, and its null result is no failure.
    bool overtaken() const;
    ulvo::Signal<>& finished() { return m_finished; }

protected:
    void run() override;
    void onStopRequest() override;

private:
    // Waits for a job; `number` is the request it answers. Null once stopped.
    std::unique_ptr<Job> takeJob(std::uint64_t& number);
    TrackPtr compute(Job& job);

    Computation m_computation;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Job> m_pending;
    // Counts requests, so that a calculation knows when it has been overtaken.
    std::uint64_t m_requests = 0;
    std::uint64_t m_answered = 0;
    TrackPtr m_result;
    ulvo::Signal<> m_finished;
};

} // namespace ryn
