#pragma once
// Whether a top-level window is the one the window manager made active (_NET_ACTIVE_WINDOW, as
// `xdotool getactivewindow` reads it) and holds the toolkit's keyboard focus.
#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace ulvo::testing
{

inline bool isActiveOnDisplay(wxTopLevelWindow* window)
{
    GdkWindow* own = gtk_widget_get_window(window->GetHandle());
    GdkScreen* screen = gdk_screen_get_default();
    if (own == nullptr || screen == nullptr)
        return false;
    // Still the one reader of the property that needs no Xlib names.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkWindow* active = gdk_screen_get_active_window(screen);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (active == nullptr)
        return false;
    const bool same = active == own;
    g_object_unref(active);
    return same;
}

inline bool isActiveWithFocus(wxTopLevelWindow* window)
{
    const wxWindow* focus = wxWindow::FindFocus();
    return isActiveOnDisplay(window) && window->IsActive() && focus != nullptr &&
           wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == window;
}

} // namespace ulvo::testing
