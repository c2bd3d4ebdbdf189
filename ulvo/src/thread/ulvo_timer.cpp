/*
 * Serves a list of pending one-shot timers with a single wxTimer. Scheduling adds to the list and
 * restarts the toolkit timer if the new due time comes first; its event runs expire(), which fires
 * what is due and programs the timer for the rest. The worker thread's timer shares none of this:
 * it wraps a timerfd that is created, set and then waited on.
 */
#include "ulvo_timer.h"

#include "ulvo_clock.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>

#include <wx/event.h>
#include <wx/timer.h>

namespace ulvo
{

class TimerServiceImpl : public wxEvtHandler
{
public:
    explicit TimerServiceImpl(std::function<void()> callback)
        : timer_(new wxTimer(this, wxID_ANY)), callback_(std::move(callback))
    {
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { callback_(); }, timer_->GetId());
    }
    ~TimerServiceImpl() override { delete timer_; }
    TimerServiceImpl(const TimerServiceImpl&) = delete;
    TimerServiceImpl& operator=(const TimerServiceImpl&) = delete;

    wxTimer& timer() { return *timer_; }

private:
    wxTimer* timer_;
    std::function<void()> callback_;
};

TimerSingleShot::~TimerSingleShot() = default;

TimerService& TimerService::instance()
{
    static TimerService service;
    return service;
}

TimerService::TimerService() : handler_(std::make_unique<TimerServiceImpl>([this] { expire(); })) {}

TimerService::~TimerService() = default;

std::int64_t TimerService::now()
{
    // The unsigned difference carries the count over a wrap: from low bits 0xFFFFFFF0 to a reading
    // of 0x10 it adds 32. Calls must come less than 2^32 ms, about 49 days, apart.
    const std::uint32_t reading = clockSource().milliseconds();
    clock_ += static_cast<std::uint32_t>(reading - static_cast<std::uint32_t>(clock_));
    return clock_;
}

RefCountedGuardedPtr<TimerSingleShot> TimerService::singleShot(std::uint32_t milliseconds)
{
    return schedule(now() + milliseconds);
}

RefCountedGuardedPtr<TimerSingleShot> TimerService::schedule(std::int64_t due)
{
    const std::int64_t delay = std::max<std::int64_t>(due - now(), 0);
    const bool running = handler_->timer().IsRunning();
    // nextDue_ counts only while the toolkit timer runs; a stopped one is started whatever it
    // holds.
    if (!running || due < nextDue_)
    {
        nextDue_ = due;
        startToolkitTimer(delay);
    }
    RefCountedGuardedPtr<TimerSingleShot> timer(new TimerSingleShot(due));
    timers_.push_back(timer);
    return timer;
}

void TimerService::startToolkitTimer(std::int64_t delay)
{
    // The toolkit counts in int and wants at least 1 ms.
    handler_->timer().StartOnce(static_cast<int>(std::clamp<std::int64_t>(delay, 1, INT_MAX)));
}

void TimerService::expire()
{
    const std::int64_t current = now();
    std::vector<RefCountedGuardedPtr<TimerSingleShot>> due;
    // Due timers leave timers_ before any slot runs, since a slot may schedule another and so
    // reallocate the vector. At 1000, those due at 990 and 1000 move out and one due at 1005
    // stays, for a new delay of 5 ms.
    for (auto& timer : timers_)
        if (timer && timer->due() <= current)
            due.push_back(std::move(timer));
    std::erase_if(timers_, [](const auto& timer) { return !timer; });

    const auto reprogram = [this, current]
    {
        if (timers_.empty())
            return;
        const auto earliest = std::min_element(
            timers_.begin(), timers_.end(), [](const auto& a, const auto& b) { return a->due() < b->due(); });
        nextDue_ = (*earliest)->due();
        startToolkitTimer(nextDue_ - current);
    };
    for (auto timer = due.begin(); timer != due.end(); ++timer)
    {
        try
        {
            (*timer)->fired();
        }
        catch (...)
        {
            // The timers not yet fired stay pending, and the toolkit timer keeps serving them.
            timers_.insert(timers_.begin(), std::next(timer), due.end());
            // The timer that threw is not put back, so it does not fire twice. The others are
            // overdue, so the delay is clamped to 1 ms.
            reprogram();
            throw;
        }
    }
    due.clear();
    reprogram();
}

WaitableTimer::~WaitableTimer()
{
    close();
}

bool WaitableTimer::create()
{
    close();
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    return valid();
}

bool WaitableTimer::set(std::int64_t duration)
{
    if (!valid())
        return false;
    // A zero expiry would disarm the timer instead of making it due.
    const std::int64_t nanoseconds = std::max<std::int64_t>(duration, 0) * 100;
    // 15000000 units make 1 s and 500000000 ns.
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(nanoseconds == 0 ? 1 : nanoseconds % 1000000000);
    return timerfd_settime(fd_, 0, &spec, nullptr) == 0;
}

bool WaitableTimer::wait()
{
    if (!valid())
        return false;
    // The descriptor is blocking, so read waits for the expiry and gives its count in 8 bytes.
    std::uint64_t expirations = 0;
    ssize_t got = 0;
    do
        got = read(fd_, &expirations, sizeof expirations);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof expirations);
}

void WaitableTimer::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second close, or the destructor after it, do nothing.
    fd_ = -1;
}

} // namespace ulvo
