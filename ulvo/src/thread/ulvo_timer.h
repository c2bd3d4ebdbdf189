#pragma once
// Single-shot timers for the GUI thread, all driven by one toolkit timer programmed for the
// earliest due time; and a high-resolution timer a worker thread blocks on.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

class TimerSingleShot : public RefCountedGuardedObject
{
public:
    explicit TimerSingleShot(std::int64_t due) noexcept : due_(due) {}
    ~TimerSingleShot() override;

    // Emitted once, on the GUI thread, at or after the due time.
    Signal0 fired;

    std::int64_t due() const noexcept { return due_; }

private:
    std::int64_t due_;
};

class TimerServiceImpl;

// GUI thread only. There is no cancel: disconnect the slot or let its receiver die.
class TimerService
{
public:
    static TimerService& instance();
    // Releases the pending timers without firing them.
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // The service clock in milliseconds: the millisecond tick extended past its 32-bit wrap.
    std::int64_t now();
    // A timer due `milliseconds` from now; it fires even when the caller drops the pointer.
    RefCountedGuardedPtr<TimerSingleShot> singleShot(std::uint32_t milliseconds);
    // A timer due at `due` on the service clock; one in the past fires at the next expiry.
    RefCountedGuardedPtr<TimerSingleShot> schedule(std::int64_t due);

private:
    TimerService();
    void expire();
    void startToolkitTimer(std::int64_t delay);

    std::unique_ptr<TimerServiceImpl> handler_;
    std::vector<RefCountedGuardedPtr<TimerSingleShot>> timers_;
    std::int64_t nextDue_ = 0;
    std::int64_t clock_ = 0;
};

// A one-shot timer on the monotonic clock for a single worker thread.
class WaitableTimer
{
public:
    WaitableTimer() noexcept = default;
    ~WaitableTimer();
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Closes any earlier timer; false when the system gives none.
    bool create();
    // Arms the timer once, `duration` units of 100 ns from now; a duration of 0 or less is
    // due at once.
    bool set(std::int64_t duration);
    // Blocks until the armed timer expires; false without a timer. Never returns for a timer
    // that was not armed.
    bool wait();
    void close();

    bool valid() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace ulvo
