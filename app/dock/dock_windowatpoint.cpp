/*
 * Answers which window lies at a screen point and where a window is on the screen, using GTK's
 * widget layout. The search goes through the top-level windows from the end of the toolkit's list
 * and descends into each one's children until no deeper child holds the point. Positions are the
 * top level's origin plus an offset translated between widgets. The origins are cached per
 * WindowScreenPositions object, so only a caller that keeps one object across calls saves the
 * queries.
 */
#include "dock_windowatpoint.h"

#include "dock_overlay.h"

#include "ulvo_gui_wx_stackedchildren.h"

#include <gtk/gtk.h>
#include <wx/bookctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

namespace
{

// An empty function means that the real search runs.
std::function<wxWindow*(const wxPoint&, const wxWindow*)>& replacement()
{
    static std::function<wxWindow*(const wxPoint&, const wxWindow*)> find;
    return find;
}

// The window that owns the native X window `window` is drawn in.
wxWindow* topLevelOf(wxWindow* window)
{
    // Also stops at a window without a parent, so the result need not be a top-level window; null
    // gives null.
    while (window && !window->IsTopLevel() && window->GetParent())
        window = window->GetParent();
    return window;
}

// Only a realized widget has a GDK window, which topOrigin needs to ask for the origin.
bool realized(GtkWidget* widget)
{
    return widget && gtk_widget_get_realized(widget);
}

} // namespace

// The fixed inputs of one search, so that the recursion passes only what changes. It refers to the
// caller's object and so fills that object's origin cache.
struct WindowScreenPositions::Search
{
    WindowScreenPositions& positions;
    const wxPoint point;
    const wxWindow* exclude;

    wxWindow* inTopLevel(wxWindow* top)
    {
        // Skipping a window here also skips all of its children. The check for realization must
        // come before topOrigin.
        if (!top->IsShown() || top == exclude || dynamic_cast<DockOverlay*>(top) || !realized(top->m_widget))
            return nullptr;
        return inWindow(top, top->m_widget, positions.topOrigin(top));
    }

    // `origin` is the screen position of `topWidget`, the widget of the window's top level.
    wxWindow* inWindow(wxWindow* window, GtkWidget* topWidget, const wxPoint& origin)
    {
        const auto* book = dynamic_cast<wxBookCtrlBase*>(window);
        wxWindow* page = book ? book->GetCurrentPage() : nullptr;
        for (wxWindow* child : ulvo::gui::wx::childrenTopFirst(*window))
        {
            // A top-level child such as a dialog is not clipped by its parent, so it is searched
            // from its own origin, whatever the parent's rectangle is.
            if (child->IsTopLevel())
            {
                if (wxWindow* found = inTopLevel(child))
                    return found;
                continue;
            }
            if (child == exclude || !child->IsShown())
                continue;
            // All pages of a book claim to be shown; only the current one is.
            if (book && child != page && book->FindPage(child) != wxNOT_FOUND)
                continue;
            int x = 0;
            int y = 0;
            // With the origin at (100, 50), an offset of (20, 30) and a size of 200 x 40, the
            // child covers x 120 to 319 and y 80 to 119.
            if (!child->m_widget ||
                !gtk_widget_translate_coordinates(child->m_widget, topWidget, 0, 0, &x, &y))
                continue;
            // A child is clipped by its parent, so nothing of it shows outside its own rectangle.
            if (!wxRect(origin + wxPoint(x, y), child->GetSize()).Contains(point))
                continue;
            if (wxWindow* found = inWindow(child, topWidget, origin))
                return found;
        }
        // Tested only after the children, since a top-level child may hold the point outside this
        // window. Any other window was already tested by the loop that descended into it.
        if (window->IsTopLevel())
        {
            const wxRect rect(origin, wxSize(gtk_widget_get_allocated_width(topWidget),
                                             gtk_widget_get_allocated_height(topWidget)));
            return rect.Contains(point) ? window : nullptr;
        }
        return window;
    }
};

wxPoint WindowScreenPositions::topOrigin(wxWindow* top)
{
    // Keyed by address and not refreshed: an origin stays as first asked for as long as this
    // object lives.
    const auto known = std::find_if(m_origins.begin(), m_origins.end(),
                                    [top](const auto& entry) { return entry.first == top; });
    if (known != m_origins.end())
        return known->second;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(top->m_widget), &x, &y);
    m_origins.emplace_back(top, wxPoint(x, y));
    return {x, y};
}

wxPoint WindowScreenPositions::widgetPosition(wxWindow* window, void* widget)
{
    wxWindow* top = topLevelOf(window);
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    // Without realized widgets there is no layout to read, so the toolkit's own answer is used.
    if (!top || !realized(top->m_widget) || !realized(gtkWidget))
        return window->GetScreenPosition();
    int x = 0;
    int y = 0;
    if (gtkWidget != top->m_widget &&
        !gtk_widget_translate_coordinates(gtkWidget, top->m_widget, 0, 0, &x, &y))
        return window->GetScreenPosition();
    // A client area's own window lies inside its border, within the widget's allocation.
    if (gtkWidget == window->m_wxwindow && gtkWidget != top->m_widget && gtk_widget_get_has_window(gtkWidget))
    {
        // Moves from the allocation's corner to that of the GDK window: an allocation at x 10 with
        // its window at x 12 adds 2.
        GtkAllocation allocation;
        gtk_widget_get_allocation(gtkWidget, &allocation);
        int windowX = 0;
        int windowY = 0;
        gdk_window_get_position(gtk_widget_get_window(gtkWidget), &windowX, &windowY);
        x += windowX - allocation.x;
        y += windowY - allocation.y;
    }
    return topOrigin(top) + wxPoint(x, y);
}

wxWindow* WindowScreenPositions::windowAt(const wxPoint& screenPoint, const wxWindow* exclude)
{
    if (replacement())
        return replacement()(screenPoint, exclude);
    Search search{*this, screenPoint, exclude};
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious())
    {
        if (wxWindow* found = search.inTopLevel(node->GetData()))
            return found;
    }
    return nullptr;
}

wxRect WindowScreenPositions::rectOf(wxWindow* window)
{
    return {clientOriginOf(window), window->GetSize()};
}

wxPoint WindowScreenPositions::clientOriginOf(wxWindow* window)
{
    // Windows with a client area have m_wxwindow; the others are measured by their main widget.
    return widgetPosition(window, window->m_wxwindow ? window->m_wxwindow : window->m_widget);
}

wxWindow* windowAtPoint(const wxPoint& screenPoint, const wxWindow* exclude)
{
    // A new object for each call, so origins are asked again and windows may move between calls.
    return WindowScreenPositions().windowAt(screenPoint, exclude);
}

void setWindowAtPoint(std::function<wxWindow*(const wxPoint&, const wxWindow*)> find)
{
    replacement() = std::move(find);
}
