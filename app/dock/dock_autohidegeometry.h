#pragma once
// Where the auto-hide pop-up sits on each animation frame, how its sash and content share it, and
// how far its sash may be dragged. Sides: 1 top, 2 left, 3 right, 4 bottom.
#include <wx/gdicmn.h>

#include <optional>
#include <vector>

// How many 10 ms frames a slide takes: at most 64; 0 opens and closes at once.
unsigned setAutoHideFrames(unsigned frames);
unsigned autoHideFrames();

inline constexpr unsigned kMaxAutoHideFrames = 64;
// The smallest full extent of a pop-up, and of the size it remembers.
inline constexpr int kMinAutoHideExtent = 100;

enum class DockSlide : int
{
    Idle = 0,
    Opening = 1,
    Closing = 2,
};

// The extent on the current frame of a slide towards `fullExtent`.
int slideExtent(int fullExtent, int step, unsigned frames, DockSlide slide);

// The pop-up's rectangle in `area` (the docking area's client rectangle). `remembered` is the
// pane's auto-hide size (-1 unset), `sashThickness` the sash's minimum extent across.
wxRect autoHidePopupRect(int side, const wxRect& area, const wxSize& remembered, int sashThickness, int step,
                         unsigned frames, DockSlide slide);

struct AutoHideInnerLayout
{
    wxRect sash;
    wxRect container;
};

// The sash and the pane's container inside a pop-up of `client` size. While sliding the container
// keeps the remembered size and moves with the sash.
AutoHideInnerLayout autoHideInnerLayout(int side, const wxSize& client, int sashThickness,
                                        const wxSize& remembered, bool sliding);

// Where a dragged sash may go in the docking area `area` (screen coordinates); none when the area
// is too small to leave any room.
std::optional<wxPoint> limitAutoHideSash(int side, const wxPoint& point, const wxRect& area);

// The pop-up's size after its sash moved by `delta` along the moving axis; the edge at the window
// border stays.
wxSize autoHideSizeAfterSash(int side, const wxSize& size, int delta);

// One view's tab on an auto-hide strip.
struct AutoHideTabMeasure
{
    // Hidden views get no tab.
    bool drawn = true;
    // 0 without a valid bitmap.
    int iconWidth = 0;
    int titleWidth = 0;
};

// The tab rectangles of a strip of `client` size, one list per auto-hidden pane with one entry
// per view (empty for a view that is not drawn). A pane's tabs share their edge pixel; panes are
// 4 pixels apart. Tabs run across the strip's whole thickness.
std::vector<std::vector<wxRect>>
layoutAutoHideTabs(int side, const wxSize& client, const std::vector<std::vector<AutoHideTabMeasure>>& panes);
