/*
 * Turns the pointer's distance from the window edges into a direction and a pause for each axis,
 * and steps whenever a pause has run out. Calls to update measure the pointer, and the first one
 * also connects to the timer; onTick then works with the last measurement until stop or
 * destruction. Steps go to the scroll function if one is set, and that function may stop or
 * destroy the scroller.
 */
#include "ulvo_gui_wx_autoscroller.h"

#include "ulvo_animtimer.h"

#include <wx/window.h>

#include <cmath>
#include <cstdlib>

namespace ulvo::gui::wx
{
namespace
{

struct EdgeReading
{
    int direction = 0;
    int distance = 0;
};

// Where the pointer stands against the zones at both ends of one axis of the client area. A window
// too small for two zones has both limits on its centre line.
EdgeReading readEdge(int pointer, int origin, int length, int zone)
{
    // With origin 100, length 200 and zone 20 the limits are 120 and 279: pointer 110 gives -1 at
    // distance 10, pointer 290 gives +1 at distance 11, and 200 gives no direction.
    int low = origin + zone;
    int high = origin + length - zone - 1;
    if (length < 2 * zone)
        low = high = static_cast<int>(origin + (length - 1) / 2.0);
    if (pointer <= low)
        return {-1, low - pointer};
    if (pointer >= high)
        return {+1, pointer - high};
    return {};
}

double stepInterval(int distance)
{
    // Falls from 0.5 s at distance 0 through about 0.22 s at 2 towards a floor of 0.05 s.
    return 0.05 + 0.45 * std::exp(-std::abs(distance) / 2.0);
}

} // namespace

void AutoScroller::Axis::restart()
{
    clock.restart();
    start = clock.now();
}

double AutoScroller::Axis::elapsedSeconds()
{
    // The unsigned 32-bit difference stays right when the millisecond count wraps between the two
    // readings.
    return static_cast<std::uint32_t>(clock.now() - start) / 1000.0;
}

AutoScroller::AutoScroller()
{
    m_horizontal.restart();
    m_vertical.restart();
}

AutoScroller::~AutoScroller()
{
    stop();
}

void AutoScroller::setScrollFunction(void* context, ScrollFunction function)
{
    m_context = context;
    m_function = function;
}

void AutoScroller::update(wxWindow* window, const wxPoint& screenPosition)
{
    m_window = window;
    m_position = screenPosition;
    measure();
    if (isRunning())
        return;
    AnimTimer& timer = AnimTimer::instance();
    timer.tick.connect(this, [this] { onTick(); });
    m_timer = GuardedPtr<AnimTimer>(&timer);
    m_horizontal.restart();
    m_vertical.restart();
    if (!m_function)
        return;
    if (m_verticalDirection != 0 && !step(wxVERTICAL, m_verticalDirection))
        return;
    if (m_horizontalDirection != 0)
        step(wxHORIZONTAL, m_horizontalDirection);
}

void AutoScroller::stop()
{
    m_window = nullptr;
    // A function that calls stop during its vertical step is thereby not called for the horizontal
    // step of the same round.
    m_horizontalDirection = 0;
    if (AnimTimer* timer = m_timer.get())
        timer->tick.disconnectReceiver(this);
    m_timer = GuardedPtr<AnimTimer>();
}

void AutoScroller::measure()
{
    m_horizontalDirection = m_verticalDirection = 0;
    if (!m_window)
        return;
    const wxPoint origin = m_window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = m_window->GetClientSize();
    const EdgeReading vertical = readEdge(m_position.y, origin.y, size.y, m_edgeZone);
    const EdgeReading horizontal = readEdge(m_position.x, origin.x, size.x, m_edgeZone);
    m_verticalDirection = vertical.direction;
    m_horizontalDirection = horizontal.direction;
    m_verticalInterval = stepInterval(vertical.distance);
    m_horizontalInterval = stepInterval(horizontal.distance);
}

void AutoScroller::onTick()
{
    if (m_vertical.elapsedSeconds() > m_verticalInterval)
    {
        // Restarted before the step, since the scroller may be gone after it.
        m_vertical.restart();
        if (m_function)
        {
            if (m_verticalDirection != 0 && !step(wxVERTICAL, m_verticalDirection))
                return;
        }
        else if (m_window)
            m_window->ScrollLines(m_verticalDirection);
    }
    // Without a function only whole lines scroll, and only vertically.
    if (m_function && m_horizontal.elapsedSeconds() > m_horizontalInterval)
    {
        m_horizontal.restart();
        if (m_horizontalDirection != 0)
            step(wxHORIZONTAL, m_horizontalDirection);
    }
}

bool AutoScroller::step(int orientation, int direction)
{
    // The function may destroy the scroller.
    const GuardedPtr<AutoScroller> alive(this);
    m_function(m_context, m_position, orientation, direction);
    return alive.valid();
}

} // namespace ulvo::gui::wx
