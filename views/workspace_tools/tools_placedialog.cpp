#include "tools_placedialog.h"

#include "ulvo_gui_wx_placement.h"

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

namespace ryn
{

namespace
{

wxRect clientAreaHolding(const wxPoint& point, const std::vector<wxRect>& areas)
{
    for (const wxRect& area : areas)
    {
        if (area.Contains(point))
            return area;
    }
    return areas.empty() ? wxRect() : areas.front();
}

// Keeps [position, position + length) inside the area's span, its start first.
int clampIntoArea(int position, int length, int start, int span)
{
    position = std::max(position, start);
    if (position + length > start + span - 1)
        position = start + span - 1 - length;
    return position;
}

} // namespace

wxPoint dialogPositionBeside(const wxRect& anchor, const wxSize& dialog,
                             const std::vector<wxRect>& clientAreas)
{
    const wxRect area = clientAreaHolding(anchor.GetTopLeft(), clientAreas);
    const int width = std::max(dialog.x, 1);
    const int height = std::max(dialog.y, 1);
    const int left = anchor.x - area.x;
    const int right = (area.x + area.width) - (anchor.x + anchor.width);
    const int above = anchor.y - area.y;
    const int below = (area.y + area.height) - (anchor.y + anchor.height);
    wxPoint at;
    const double verticalRoom = static_cast<double>(std::max(above, below)) / height;
    const double horizontalRoom = static_cast<double>(std::max(left, right)) / width;
    if (verticalRoom > horizontalRoom)
    {
        at.x = width > anchor.width ? (2 * anchor.x - 1 + anchor.width) / 2 - width / 2 : anchor.x;
        at.y = above > below ? anchor.y - height : anchor.y + anchor.height - 1;
        // Too tall for the room above: over the view from its top, not over the menu and tool
        // bars of the window above it.
        if (above > below && at.y < area.y)
            at.y = anchor.y;
    }
    else
    {
        at.x = left > right ? anchor.x - width : anchor.x + anchor.width - 1;
        at.y = height > anchor.height ? (2 * anchor.y - 1 + anchor.height) / 2 - height / 2 : anchor.y;
    }
    at.x = clampIntoArea(at.x, width, area.x, area.width);
    at.y = clampIntoArea(at.y, height, area.y, area.height);
    return at;
}

void placeDialogBeside(wxWindow* dialog, const wxRect& anchor)
{
    if (!dialog)
        return;
    // Placed at the size it opens with, so that growing to its contents cannot cover the anchor.
    if (auto* window = wxDynamicCast(dialog, wxTopLevelWindow))
        ulvo::gui::wx::growToContentsOnDisplay(window);
    std::vector<wxRect> areas;
    const int holding = wxDisplay::GetFromPoint(anchor.GetTopLeft());
    // The display under the anchor first, so that it is found even where areas overlap.
    if (holding != wxNOT_FOUND)
        areas.push_back(wxDisplay(static_cast<unsigned>(holding)).GetClientArea());
    else if (wxDisplay::GetCount() > 0)
        areas.push_back(wxDisplay(0u).GetClientArea());
    dialog->Move(dialogPositionBeside(anchor, dialog->GetSize(), areas));
}

} // namespace ryn
