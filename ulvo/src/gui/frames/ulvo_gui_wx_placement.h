#pragma once
// Placing dialogs and pop-up frames over other windows so that they stay on a display, and the
// window they belong to when nobody named one.
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

namespace ulvo::gui::wx
{

// The top-left corner of a window of `size` centred on `centre`, then moved so that its right and
// bottom edges lie at least one pixel inside `clientArea` and its left and top edges not outside.
wxPoint placedOnDisplay(const wxSize& size, const wxPoint& centre, const wxRect& clientArea);
// Centres the window on the screen point, kept inside the client area of the display holding the
// point; a point on no display only centres it.
void placeDialogOnDisplay(wxWindow* window, const wxPoint& centre);
// Centres the window over the other one, clamped to the client area of the other's display.
void centreOver(wxWindow* window, const wxWindow* other);
// Centres the window, at its present size, over its parent now and again once it has been shown,
// where a window manager that places new windows itself has put it by then.
void centreOverParentWhenShown(wxTopLevelWindow* window);
// The client area of the display holding the window, else its parent's, else the first display's.
wxRect displayClientAreaOf(const wxWindow* window);
// Grows the window's client to at least its sizer's least size, then keeps the whole window
// inside the client area of its display, shrinking it only where the display is smaller.
void growToContentsOnDisplay(wxTopLevelWindow* window);
// The same inside a client area already asked for, as asking the display costs server round trips.
void growToContentsOnDisplay(wxTopLevelWindow* window, const wxRect& area);
// The top-level window the user works in: the one holding the keyboard or given it back (a pop-up
// without a caption stands for the window it pops up from), else the application's top window. A box
// or dialog over it stays above it, where over the top window it could go behind.
wxWindow* windowInUse();
// The shown window the window manager made the active one, a pop-up without a caption standing
// for the window it pops up from; null while none of the program's is.
wxTopLevelWindow* activeWindow();

} // namespace ulvo::gui::wx
