#include "ulvo_gui_wx_stackedchildren.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// 0 for the bottom child window, -1 for a child drawing into the container's own window.
int stackingLevel(GtkWidget* container, GtkWidget* child)
{
    GdkWindow* own = gtk_widget_get_window(container);
    GdkWindow* window = gtk_widget_get_window(child);
    if (own == nullptr || window == nullptr || window == own)
        return -1;
    // Top first.
    GList* stacked = gdk_window_peek_children(own);
    const int index = g_list_index(stacked, window);
    return index < 0 ? -1 : static_cast<int>(g_list_length(stacked)) - 1 - index;
}

// Runs after the window's own paint handler; answering true keeps GTK from drawing the children
// a second time in the order they were added.
gboolean drawStacked(GtkWidget* widget, cairo_t* cr, gpointer)
{
    std::vector<GtkWidget*> children;
    GList* added = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = added; item != nullptr; item = item->next)
        children.push_back(GTK_WIDGET(item->data));
    g_list_free(added);
    std::stable_sort(children.begin(), children.end(),
                     [widget](GtkWidget* a, GtkWidget* b)
                     { return stackingLevel(widget, a) < stackingLevel(widget, b); });
    for (GtkWidget* child : children)
        gtk_container_propagate_draw(GTK_CONTAINER(widget), child, cr);
    return TRUE;
}

} // namespace

void drawChildrenAsStacked(wxWindow& container)
{
    // Children live in the inner widget of a window that has one (a scrolled window's).
    GtkWidget* widget = container.m_wxwindow != nullptr ? container.m_wxwindow : container.m_widget;
    if (widget != nullptr && GTK_IS_CONTAINER(widget))
        g_signal_connect(widget, "draw", G_CALLBACK(drawStacked), nullptr);
}

} // namespace ulvo::gui::wx
