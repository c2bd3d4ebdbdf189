#include "ulvo_gui_wx_framesync.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace ulvo::gui::wx
{

namespace
{

gboolean onWidgetMapped(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    auto* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
    GdkWindow* window = object && GTK_IS_WINDOW(object) ? gtk_widget_get_window(GTK_WIDGET(object)) : nullptr;
    if (window && GDK_IS_X11_WINDOW(window) &&
        !gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                             gdk_atom_intern_static_string("_NET_WM_FRAME_DRAWN")))
        gdk_x11_window_set_frame_sync_enabled(window, FALSE);
    return TRUE;
}

} // namespace

void skipUnansweredFrameSync()
{
    static bool hooked = false;
    GdkDisplay* display = gdk_display_get_default();
    if (hooked || !display || !GDK_IS_X11_DISPLAY(display))
        return;
    hooked = true;
    // A window is realized before it is mapped, so it has its window-system window by then. The
    // class reference makes sure the signal is registered before it is looked up.
    gpointer windowClass = g_type_class_ref(GTK_TYPE_WINDOW);
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onWidgetMapped, nullptr, nullptr);
    g_type_class_unref(windowClass);
}

} // namespace ulvo::gui::wx
