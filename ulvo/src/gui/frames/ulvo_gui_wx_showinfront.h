#pragma once
// Showing a top-level window the user asked for as the active one, with the keyboard focus.
class wxTopLevelWindow;

namespace ulvo::gui::wx
{

// A window manager that prevents focus stealing keeps the focus where it is unless the new window
// says which user action opened it: the window maps stamped with the time of the user's last
// action and asks to be activated with that time, as the toolkit does not for a window shown
// outside the handler of that action.
void showInFront(wxTopLevelWindow* window);

} // namespace ulvo::gui::wx
