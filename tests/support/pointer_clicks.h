#pragma once
// Clicks as a person makes them with the real pointer: moved there first, held for 40 ms, and
// the two clicks of a double click 80 ms apart, at that pace however busy the program is.
#include "gui_pump.h"
#include "x_test_pointer.h"

#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>

namespace ulvo::testing
{

inline bool movePointerTo(const wxPoint& screen)
{
    XTestPointer::moveTo(screen.x, screen.y);
    return pumpGuiUntil([&] { return wxGetMousePosition() == screen; });
}

// Runs the event loop until the hand has made its last step.
inline bool play(std::vector<XTestPointerHand::Step> steps)
{
    const XTestPointerHand hand(std::move(steps));
    return pumpGuiUntil([&] { return hand.done(); });
}

inline bool clickAt(const wxPoint& screen, unsigned button = 1)
{
    return movePointerTo(screen) && play({{button, true, 0}, {button, false, 40}});
}

// The second press is let go of 40 ms after `letGo` holds (a hand that waits for the window the
// double click opens), else 40 ms after it was made.
inline bool doubleClickAt(const wxPoint& screen, const std::function<bool()>& letGo = {})
{
    if (!movePointerTo(screen))
        return false;
    if (!letGo)
        return play({{1, true, 0}, {1, false, 40}, {1, true, 80}, {1, false, 40}});
    return play({{1, true, 0}, {1, false, 40}, {1, true, 80}}) && pumpGuiUntil(letGo) &&
           play({{1, false, 40}});
}

// Pressed at `from`, carried to `to` in small steps, each reached before the next, and let go there
// once `ready` holds (the target offers to take what is dragged); false when it never does.
inline bool dragWithPointer(const wxPoint& from, const wxPoint& to, const std::function<bool()>& ready)
{
    if (!movePointerTo(from) || !play({{1, true, 0}}))
        return false;
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
        if (!movePointerTo(from + (to - from) * step / steps))
            break;
    // The drag may have started from its timer after the last step; a move it sees after that
    // shows it where the pointer is.
    const bool offered =
        pumpGuiUntil([&] { return movePointerTo(to + wxPoint(1, 0)) && movePointerTo(to) && ready(); });
    play({{1, false, 40}});
    return offered;
}

// A place once the window manager stopped moving it: the same twice, 100 ms apart.
inline wxRect settledRect(const std::function<wxRect()>& rectOf)
{
    wxRect last;
    pumpGuiUntil(
        [&]
        {
            const wxRect now = rectOf();
            const bool still = now == last && !now.IsEmpty();
            last = now;
            wxMilliSleep(100);
            return still;
        });
    return last;
}

inline wxPoint centreOf(const wxRect& rect)
{
    return rect.GetPosition() + rect.GetSize() / 2;
}

inline wxPoint screenCentreOf(const wxWindow& window)
{
    return centreOf(window.GetScreenRect());
}

inline bool clickOn(const wxWindow& window)
{
    return clickAt(screenCentreOf(window));
}

} // namespace ulvo::testing
