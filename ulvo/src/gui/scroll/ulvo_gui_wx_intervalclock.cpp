/*
 * Implements the interval clock with a continuous wxTimer that calls the stored function at each
 * interval.
 */
#include "ulvo_gui_wx_intervalclock.h"

#include <wx/timer.h>

namespace ulvo::gui::wx
{

namespace
{

class ToolkitIntervalClock : public IntervalClock, private wxTimer
{
public:
    void start(int milliseconds, std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        Start(milliseconds, wxTIMER_CONTINUOUS);
    }
    void stop() override { Stop(); }

private:
    void Notify() override { m_tick(); }

    // Kept after stop; destroying the clock also ends the ticks, because wxTimer stops itself in
    // its destructor.
    std::function<void()> m_tick;
};

} // namespace

std::unique_ptr<IntervalClock> makeToolkitIntervalClock()
{
    return std::make_unique<ToolkitIntervalClock>();
}

} // namespace ulvo::gui::wx
