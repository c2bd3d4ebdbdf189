#include "ulvo_gui_wx_showinfront.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>

namespace ulvo::gui::wx
{

void showInFront(wxTopLevelWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    // Realizing allocates the children as they stand: laid out nowhere yet, a scroll bar would
    // get less than its least size (a Gtk-CRITICAL from gtk_box_gadget_distribute).
    window->Layout();
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    // Without a user action to name, a later stamp would outrank the user's next one.
    const guint32 time = gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow)
                             ? gdk_x11_display_get_user_time(gdk_window_get_display(gdkWindow))
                             : 0;
    if (time == 0)
    {
        window->Show();
        window->Raise();
        return;
    }
    gdk_x11_window_set_user_time(gdkWindow, time);
    window->Show();
    gtk_window_present_with_time(GTK_WINDOW(widget), time);
}

bool activateAgain(wxWindow* window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top == nullptr || !top->IsShown() || top->IsBeingDeleted() ||
        (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(top)))
        return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(top->GetHandle());
    if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow) ||
        !gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdkWindow),
                                             gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
        return false;
    showInFront(top);
    // Before whatever the dialog's caller does next, so that the window manager's own choice
    // shows only for a moment.
    gdk_display_flush(gdk_window_get_display(gdkWindow));
    return true;
}

} // namespace ulvo::gui::wx
