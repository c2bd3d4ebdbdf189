#pragma once
// The hand-over both ECU logger links share. Their worker prepares files, then hands the ECU
// work to the GUI thread, where the mediator runs the transactions, and sleeps until that stage
// wakes it with its result; then it converts what was read. The stage-done flag is set and read
// under the link's state mutex, so a wake that comes before the wait is kept and a spurious
// wake-up never resumes the worker early. A stop wakes the worker too, so no join waits on a
// GUI stage that the joining thread itself would have to run.
#include "logger_loggerresult.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ryn
{

class EcuStageRunner : public ulvo::GuardedObject
{
public:
    // `stateMutex` and `wake` belong to the link and `running` is its worker's running flag; all
    // three outlive the runner.
    EcuStageRunner(std::mutex& stateMutex, std::condition_variable& wake, const std::atomic<bool>& running);
    EcuStageRunner(const EcuStageRunner&) = delete;
    EcuStageRunner& operator=(const EcuStageRunner&) = delete;

    // Emitted on the GUI thread to begin the stage; the link connects its first step.
    ulvo::Signal0 startSignal;

    // Worker: queues the start signal and waits until the stage or a stop wakes it. The stage's
    // result; Aborted when a stop came first or came during the stage.
    LoggerResult::Code runStage();
    // GUI thread: ends the stage whose start signal was emitted last with `result`; a stage
    // already ended or stopped keeps its own.
    void wakeWorker(LoggerResult::Code result);
    // The same, queued on the GUI thread: a transaction that reports its end from inside its own
    // completion is released before the worker goes on with what it wrote.
    void wakeWorkerLater(LoggerResult::Code result);
    // After the running flag was cleared: the stage under way ends at once with Aborted, and a
    // later one is not begun.
    void stop();

private:
    void beginStage();
    void wakeStage(std::uint64_t stage, LoggerResult::Code result);

    std::mutex& stateMutex_;
    std::condition_variable& wake_;
    const std::atomic<bool>& running_;
    // The rest is guarded by stateMutex_. Each stage has its own number, so a late wake of an
    // earlier stage cannot end a later one.
    std::uint64_t stage_ = 0;
    bool done_ = true;
    // GUI thread only: the stage whose start signal was emitted, which its wakes end. A wake asked
    // for after one stage ended belongs to it, even when the worker has queued the next by then.
    std::uint64_t begun_ = 0;
    ulvo::Signal0 beginSignal_;
    LoggerResult::Code result_ = LoggerResult::Failed;
};

} // namespace ryn
