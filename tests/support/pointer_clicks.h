#pragma once
// Clicks of the real pointer at a window or a screen point, as a user gives them.
#include "gui_pump.h"
#include "x_test_pointer.h"

#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace ulvo::testing
{

// Moves the pointer and waits until the toolkit sees it there.
inline bool pointAt(const wxPoint& at)
{
    XTestPointer::moveTo(at.x, at.y);
    return pumpGuiUntil([at] { return wxGetMousePosition() == at; });
}

inline void clickAt(const wxPoint& at, unsigned button = 1)
{
    pointAt(at);
    XTestPointer::press(button);
    XTestPointer::release(button);
}

inline wxPoint screenCentreOf(const wxWindow& window)
{
    const wxRect area = window.GetScreenRect();
    return area.GetPosition() + area.GetSize() / 2;
}

inline void clickOn(const wxWindow& window)
{
    clickAt(screenCentreOf(window));
}

} // namespace ulvo::testing
