#include "eculoggers_ecustagerunner.h"

#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"

namespace ryn
{

EcuStageRunner::EcuStageRunner(std::mutex& stateMutex, std::condition_variable& wake,
                               const std::atomic<bool>& running)
    : stateMutex_(stateMutex), wake_(wake), running_(running)
{
    beginSignal_.connect(this, [this] { beginStage(); });
}

LoggerResult::Code EcuStageRunner::runStage()
{
    std::unique_lock lock(stateMutex_);
    // A stop clears the running flag before it takes the mutex: one that came first is seen here.
    if (!running_.load())
        return LoggerResult::Aborted;
    ++stage_;
    done_ = false;
    result_ = LoggerResult::Failed;
    // Queued while the mutex is held: the stage cannot end before the wait below has begun,
    // and the done flag keeps it even then.
    ulvo::gui::wx::GuiThreadQueue::post(beginSignal_);
    wake_.wait(lock, [this] { return done_; });
    return result_;
}

void EcuStageRunner::beginStage()
{
    {
        std::lock_guard lock(stateMutex_);
        begun_ = stage_;
    }
    startSignal();
}

void EcuStageRunner::wakeWorker(LoggerResult::Code result)
{
    wakeStage(begun_, result);
}

void EcuStageRunner::wakeWorkerLater(LoggerResult::Code result)
{
    const std::uint64_t stage = begun_;
    ulvo::GuardedPtr<EcuStageRunner> self(this);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0(
        [self, stage, result]
        {
            if (EcuStageRunner* runner = self.get())
                runner->wakeStage(stage, result);
        }));
}

void EcuStageRunner::stop()
{
    {
        std::lock_guard lock(stateMutex_);
        if (!done_)
            result_ = LoggerResult::Aborted;
        done_ = true;
    }
    wake_.notify_all();
}

void EcuStageRunner::wakeStage(std::uint64_t stage, LoggerResult::Code result)
{
    {
        std::lock_guard lock(stateMutex_);
        if (stage != stage_ || done_)
            return;
        done_ = true;
        result_ = result;
    }
    wake_.notify_all();
}

} // namespace ryn
