#pragma once
// Periodic ticks on the GUI thread, behind an interface so that tests can tick by hand.
#include <functional>
#include <memory>

namespace ulvo::gui::wx
{

class IntervalClock
{
public:
    virtual ~IntervalClock() = default;
    virtual void start(int milliseconds, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

// The toolkit's timer.
std::unique_ptr<IntervalClock> makeToolkitIntervalClock();

} // namespace ulvo::gui::wx
