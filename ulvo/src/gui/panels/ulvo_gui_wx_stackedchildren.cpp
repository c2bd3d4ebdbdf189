#include "ulvo_gui_wx_stackedchildren.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>
#include <utility>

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

// Children live in the inner widget of a window that has one (a scrolled window's).
GtkWidget* childArea(const wxWindow& container)
{
    return container.m_wxwindow != nullptr ? container.m_wxwindow : container.m_widget;
}

// Higher is nearer the top.
int levelIn(GtkWidget* area, const wxWindow& child)
{
    // A window owned by the container floats over it.
    if (child.IsTopLevel())
        return INT_MAX;
    return area != nullptr && child.m_widget != nullptr ? stackingLevel(area, child.m_widget) : -1;
}

wxWindow* windowAt(wxWindow& window, const wxPoint& screen)
{
    if (!window.IsShown())
        return nullptr;
    for (wxWindow* child : childrenTopFirst(window))
    {
        if (wxWindow* found = windowAt(*child, screen))
            return found;
    }
    wxPoint position = window.GetPosition();
    if (!window.IsTopLevel() && window.GetParent())
        position = window.GetParent()->ClientToScreen(position);
    return wxRect(position, window.GetSize()).Contains(screen) ? &window : nullptr;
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
    GtkWidget* widget = childArea(container);
    if (widget != nullptr && GTK_IS_CONTAINER(widget))
        g_signal_connect(widget, "draw", G_CALLBACK(drawStacked), nullptr);
}

std::vector<wxWindow*> childrenTopFirst(const wxWindow& container)
{
    GtkWidget* area = childArea(container);
    std::vector<std::pair<int, wxWindow*>> levels;
    const wxWindowList& added = container.GetChildren();
    for (auto node = added.GetLast(); node; node = node->GetPrevious())
        levels.emplace_back(levelIn(area, *node->GetData()), node->GetData());
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<wxWindow*> children;
    children.reserve(levels.size());
    for (const auto& [level, child] : levels)
        children.push_back(child);
    return children;
}

wxWindow* findWindowAtPoint(const wxPoint& screen)
{
    // The last made first, as the toolkit's own search takes them.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious())
    {
        if (wxWindow* found = windowAt(*node->GetData(), screen))
            return found;
    }
    return nullptr;
}

} // namespace ulvo::gui::wx
