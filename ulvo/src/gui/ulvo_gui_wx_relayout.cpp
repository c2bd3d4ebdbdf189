#include "ulvo_gui_wx_relayout.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// Each held by a reference until its turn, so that a window destroyed meanwhile costs nothing.
std::vector<GtkWidget*>& waitingWidgets()
{
    static std::vector<GtkWidget*> widgets;
    return widgets;
}

// The toolkit lays a widget out inside the size-allocate emission of each of its parents.
bool isBeingLaidOut(GtkWidget* widget)
{
    static const guint sizeAllocate = g_signal_lookup("size-allocate", GTK_TYPE_WIDGET);
    for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr; up = gtk_widget_get_parent(up))
    {
        const GSignalInvocationHint* emission = g_signal_get_invocation_hint(up);
        if (emission != nullptr && emission->signal_id == sizeAllocate)
            return true;
    }
    return false;
}

// A resize from the widget would stop at the first of the marked parents; an allocation asked
// for by every one of them reaches the top-level window and is laid out from there down.
gboolean relayoutWaiting(gpointer)
{
    std::vector<GtkWidget*> widgets;
    widgets.swap(waitingWidgets());
    for (GtkWidget* widget : widgets)
    {
        for (GtkWidget* up = widget; up != nullptr; up = gtk_widget_get_parent(up))
            gtk_widget_queue_allocate(up);
        g_object_unref(widget);
    }
    return G_SOURCE_REMOVE;
}

} // namespace

void relayoutAfterPass(wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    std::vector<GtkWidget*>& widgets = waitingWidgets();
    if (widget == nullptr || std::find(widgets.begin(), widgets.end(), widget) != widgets.end() ||
        !isBeingLaidOut(widget))
        return;
    // The toolkit's own resize priority: after the pass under way, before the next drawing.
    if (widgets.empty())
        g_idle_add_full(GTK_PRIORITY_RESIZE, relayoutWaiting, nullptr, nullptr);
    widgets.push_back(GTK_WIDGET(g_object_ref(widget)));
}

} // namespace ulvo::gui::wx
