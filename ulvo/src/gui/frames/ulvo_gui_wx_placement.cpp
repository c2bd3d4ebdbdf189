/*
 * Works out where dialogs and frames go so that they stay reachable on a display, and which window
 * a new box belongs to. The centring functions find a display and pass its client area to
 * placedOnDisplay; where no display is found they centre without limits. The two lookups at the
 * end share standingFor, which trades a pop-up without a caption for the window behind it.
 */
#include "ulvo_gui_wx_placement.h"

#include "ulvo_gui_wx_focusreturn.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>

namespace ulvo::gui::wx
{

wxPoint placedOnDisplay(const wxSize& size, const wxPoint& centre, const wxRect& clientArea)
{
    wxPoint corner(centre.x - size.GetWidth() / 2, centre.y - size.GetHeight() / 2);
    // Right and bottom are limited before left and top, so a window too large for the area keeps
    // its top-left corner visible. In an area 1920 wide from 0, a 400 wide window centred on 1900
    // would start at 1700 and is pulled back to 1519.
    corner.x = std::min(corner.x, clientArea.GetRight() - size.GetWidth());
    corner.y = std::min(corner.y, clientArea.GetBottom() - size.GetHeight());
    corner.x = std::max(corner.x, clientArea.GetLeft());
    corner.y = std::max(corner.y, clientArea.GetTop());
    return corner;
}

void placeDialogOnDisplay(wxWindow* window, const wxPoint& centre)
{
    const int display = wxDisplay::GetFromPoint(centre);
    const wxSize size = window->GetSize();
    if (display == wxNOT_FOUND)
    {
        window->Move(centre.x - size.GetWidth() / 2, centre.y - size.GetHeight() / 2);
        return;
    }
    window->Move(placedOnDisplay(size, centre, wxDisplay(static_cast<unsigned>(display)).GetClientArea()));
}

namespace
{

// Where a window of the size goes centred over the other, clamped to the other's display.
wxPoint centredOver(const wxSize& size, const wxWindow* other)
{
    const wxRect over = other->GetScreenRect();
    const wxPoint centre(over.x + over.width / 2, over.y + over.height / 2);
    int display = wxDisplay::GetFromWindow(other);
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromPoint(centre);
    if (display == wxNOT_FOUND)
        return {centre.x - size.GetWidth() / 2, centre.y - size.GetHeight() / 2};
    return placedOnDisplay(size, centre, wxDisplay(static_cast<unsigned>(display)).GetClientArea());
}

// A pop-up without a caption stands for the window it pops up from.
wxWindow* standingFor(wxWindow* top)
{
    // Climbs through nested pop-ups until a window has a caption or no parent; null passes
    // straight through.
    while (top != nullptr && !top->HasFlag(wxCAPTION) && top->GetParent() != nullptr)
        top = wxGetTopLevelParent(top->GetParent());
    return top;
}

} // namespace

void centreOver(wxWindow* window, const wxWindow* other)
{
    if (!other)
    {
        window->Centre(wxBOTH);
        return;
    }
    window->Move(centredOver(window->GetSize(), other));
}

void centreOverParentWhenShown(wxTopLevelWindow* window)
{
    centreOver(window, window->GetParent());
    // Until the window manager answers, the toolkit may report a placeholder size.
    const wxSize size = window->GetSize();
    // The handler stays bound, so every later show centres the window over its parent again, with
    // the size taken here.
    window->Bind(wxEVT_SHOW,
                 [window, size](wxShowEvent& event)
                 {
                     event.Skip();
                     if (!event.IsShown() || window->GetParent() == nullptr)
                         return;
                     // By the time the queued call runs the window may be destroyed, hidden or
                     // without a parent, so all three are checked again.
                     window->CallAfter(
                         [self = wxWeakRef<wxTopLevelWindow>(window), size]
                         {
                             if (self && self->IsShown() && self->GetParent() != nullptr)
                                 self->Move(centredOver(size, self->GetParent()));
                         });
                 });
}

wxRect displayClientAreaOf(const wxWindow* window)
{
    int display = wxDisplay::GetFromWindow(window);
    if (display == wxNOT_FOUND && window->GetParent() != nullptr)
        display = wxDisplay::GetFromWindow(window->GetParent());
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void growToContentsOnDisplay(wxTopLevelWindow* window)
{
    growToContentsOnDisplay(window, displayClientAreaOf(window));
}

void growToContentsOnDisplay(wxTopLevelWindow* window, const wxRect& area)
{
    if (window->GetSizer() != nullptr)
    {
        wxSize client = window->GetClientSize();
        // The sizer's least size and the window's own least client size both only enlarge the
        // client, so a window the user made larger keeps its size.
        client.IncTo(window->GetSizer()->GetMinSize());
        client.IncTo(window->GetMinClientSize());
        if (client != window->GetClientSize())
            window->SetClientSize(client);
    }
    if (area.IsEmpty())
        return;
    wxRect rect = window->GetRect();
    wxSize size = rect.GetSize();
    // Shrinking comes before moving, so the limits below always leave room for the window.
    size.DecTo(area.GetSize());
    rect.SetSize(size);
    // GetRight is the last column inside the area, hence the 1: in an area 1920 wide from 0, a 400
    // wide window may start at 1520 and touch the edge.
    rect.x = std::max(std::min(rect.x, area.GetRight() + 1 - rect.width), area.x);
    rect.y = std::max(std::min(rect.y, area.GetBottom() + 1 - rect.height), area.y);
    if (rect != window->GetRect())
        window->SetSize(rect);
}

wxWindow* windowInUse()
{
    // A window given the keyboard back holds it, though the window manager has yet to say so.
    wxWindow* top = FocusReturn::windowComingBack();
    if (top == nullptr)
        top = standingFor(wxGetTopLevelParent(wxWindow::FindFocus()));
    // A window on its way out would take the box with it.
    const bool leaving = top == nullptr || top->IsBeingDeleted() ||
                         (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(top));
    if (!leaving && top->IsShown())
        return top;
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

wxTopLevelWindow* activeWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        // For a pop-up the result is the window it stands for, which need not be active itself.
        if (top != nullptr && top->IsShown() && top->IsActive())
            return dynamic_cast<wxTopLevelWindow*>(standingFor(window));
    }
    return nullptr;
}

} // namespace ulvo::gui::wx
