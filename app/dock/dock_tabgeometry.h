#pragma once
// Where the tabs of a pane's tab strip and of the auto-hide strips go, apart from any window, so
// that layouts can be checked with made-up text widths.
#include <wx/gdicmn.h>

#include <array>
#include <vector>

struct DockTabMeasure
{
    // Hidden records and the one being dragged get no tab.
    bool drawn = true;
    bool active = false;
    // 0 without a valid bitmap.
    int iconWidth = 0;
    int textWidth = 0;
};

// pad3 + icon and pad4 + text + pad3.
int dockTabContentWidth(const DockTabMeasure& tab, int pad3, int pad4);

// One rectangle per tab, the empty rectangle for a tab that is not drawn. Neighbours share their
// vertical edge; a tab wider than the room left is narrowed to it. The active tab is one pixel
// taller than the others.
std::vector<wxRect> layoutDockTabs(const std::vector<DockTabMeasure>& tabs, const wxPoint& origin,
                                   const wxSize& client, int pad3, int pad4);

// A tab with its two lower corners cut by 2 pixels; points 3 to 6 are its lower outline.
std::array<wxPoint, 6> dockTabOutline(const wxRect& tab);
inline std::array<wxPoint, 6> tabOutlinePoints(const wxRect& tab)
{
    return dockTabOutline(tab);
}

// The outline of an auto-hide tab on the strip of a side (1 top, 2 left, 3 right, 4 bottom),
// moved one pixel outwards so that its outer side is clipped away. Any other side leaves all six
// points at (0, 0). Answers `outline`.
wxPoint* autoHideTabOutline(wxPoint outline[6], const wxRect& tab, int side);
