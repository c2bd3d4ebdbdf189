/*
 * Notes the focused widget of each top-level window but the kept one, disables those windows, and
 * on destruction enables them and puts the focus back; safeYield wraps this around one Yield.
 */
#include "ulvo_gui_wx_windowdisabler.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>

namespace ulvo::gui::wx
{

WindowDisabler::WindowDisabler(wxWindow* kept)
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        GtkWidget* handle = window->GetHandle();
        GtkWidget* focus =
            window != kept && GTK_IS_WINDOW(handle) ? gtk_window_get_focus(GTK_WINDOW(handle)) : nullptr;
        if (focus != nullptr)
            m_focus.push_back({window, GTK_WIDGET(g_object_ref(focus))});
    }
    // Comes after the loop, as disabling would take away the focus that the loop reads.
    m_disabler.emplace(kept);
}

WindowDisabler::~WindowDisabler()
{
    // Enabled first, since a widget still insensitive would fail the test below.
    m_disabler.reset();
    for (const Focus& focus : m_focus)
    {
        // Unless the window went, or something else took its focus meanwhile.
        auto* window = focus.window ? GTK_WINDOW(focus.window->GetHandle()) : nullptr;
        if (window != nullptr && gtk_window_get_focus(window) == nullptr &&
            gtk_widget_get_toplevel(focus.widget) == GTK_WIDGET(window) &&
            gtk_widget_is_sensitive(focus.widget))
            gtk_window_set_focus(window, focus.widget);
        // Balances the constructor's reference even when the focus was not restored.
        g_object_unref(focus.widget);
    }
}

void safeYield(wxWindow* kept)
{
    const WindowDisabler disabler(kept);
    if (wxTheApp != nullptr)
        wxTheApp->Yield(true);
}

} // namespace ulvo::gui::wx
