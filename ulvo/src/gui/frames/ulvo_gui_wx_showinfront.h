#pragma once
// Showing a top-level window the user asked for, or came back to, as the active one, with the
// keyboard focus.
class wxTopLevelWindow;
class wxWindow;

namespace ulvo::gui::wx
{

// A window manager that prevents focus stealing keeps the focus where it is unless the new window
// says which user action opened it: the window maps stamped with the time of the user's last
// action and asks to be activated with that time, as the toolkit does not for a window shown
// outside the handler of that action.
void showInFront(wxTopLevelWindow* window);

// Makes a shown top-level window the active one again, as when a dialog opened from it has gone:
// the window manager gives the keyboard to a window of its own choice, and openbox passes over
// utility windows such as the program's child frames. Nothing for a window on its way out, nor
// without a window manager, where the keyboard follows the pointer. True when it asked.
bool activateAgain(wxWindow* window);

} // namespace ulvo::gui::wx
