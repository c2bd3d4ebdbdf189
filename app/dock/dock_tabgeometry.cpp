/*
 * Computes the rectangles of a row of tabs from their measured contents, and six-point outlines
 * around a tab's rectangle.
 */
#include "dock_tabgeometry.h"

#include <algorithm>

int dockTabContentWidth(const DockTabMeasure& tab, int pad3, int pad4)
{
    return pad3 + (tab.iconWidth > 0 ? tab.iconWidth + pad4 : 0) + tab.textWidth + pad3;
}

// Neighbours overlap by one pixel, so they share a border line. From origin 0 in a client 100
// wide, tabs needing 60 and 70 get x 0 with width 60 and x 59 with the remaining 41.
std::vector<wxRect> layoutDockTabs(const std::vector<DockTabMeasure>& tabs, const wxPoint& origin,
                                   const wxSize& client, int pad3, int pad4)
{
    std::vector<wxRect> rects;
    rects.reserve(tabs.size());
    int x = origin.x;
    int room = client.x;
    for (const DockTabMeasure& tab : tabs)
    {
        // The empty rectangle keeps each result at the index of its tab.
        if (!tab.drawn)
        {
            rects.emplace_back();
            continue;
        }
        const int width = std::min(dockTabContentWidth(tab, pad3, pad4), room);
        rects.emplace_back(x, origin.y, width, tab.active ? client.y : client.y - 1);
        x += width - 1;
        room -= width - 1;
    }
    return rects;
}

// Right and bottom are the last pixels inside the tab, hence the -1; both bottom corners are cut
// off by 2 pixels.
std::array<wxPoint, 6> dockTabOutline(const wxRect& tab)
{
    const int left = tab.x;
    const int top = tab.y;
    const int right = tab.x + tab.width - 1;
    const int bottom = tab.y + tab.height - 1;
    return {wxPoint(left, top),         wxPoint(right, top),       wxPoint(right, bottom - 2),
            wxPoint(right - 2, bottom), wxPoint(left + 2, bottom), wxPoint(left, bottom - 2)};
}

// Fills the caller's six points and returns them; a side outside 1 to 4 leaves them all at (0, 0).
wxPoint* autoHideTabOutline(wxPoint outline[6], const wxRect& tab, int side)
{
    std::fill(outline, outline + 6, wxPoint(0, 0));
    const int l = tab.x;
    const int t = tab.y;
    const int r = tab.x + tab.width - 1;
    const int b = tab.y + tab.height - 1;
    wxPoint corners[4];
    wxPoint shift;
    switch (side)
    {
    case 1:
        corners[0] = {l, t}, corners[1] = {r, t}, corners[2] = {r, b}, corners[3] = {l, b};
        shift = {0, -1};
        break;
    case 2:
        corners[0] = {l, b}, corners[1] = {l, t}, corners[2] = {r, t}, corners[3] = {r, b};
        shift = {-1, 0};
        break;
    case 3:
        corners[0] = {r, t}, corners[1] = {r, b}, corners[2] = {l, b}, corners[3] = {l, t};
        shift = {1, 0};
        break;
    case 4:
        corners[0] = {r, b}, corners[1] = {l, b}, corners[2] = {l, t}, corners[3] = {r, t};
        shift = {0, 1};
        break;
    default:
        return outline;
    }
    // Four corners have to fill six points, so the last two are doubled; they lie on the edge
    // opposite to the one-pixel shift.
    const int order[6] = {0, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i)
        outline[i] = corners[order[i]] + shift;
    return outline;
}
