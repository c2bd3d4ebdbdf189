/*
 * Computes the rectangles for auto-hide pop-ups, their sashes and the tab strips, without touching
 * any window. Side 1 is the top, 2 the left, 3 the right, and any other value is treated as the
 * bottom. The pop-up's outer rectangle comes from autoHidePopupRect, and autoHideInnerLayout
 * divides its client area into sash and container; both must be given the same sash thickness and
 * remembered size to agree. The frame count kept here is the only state, and the geometry
 * functions do not read it: callers pass the count in.
 */
#include "dock_autohidegeometry.h"

#include <algorithm>

namespace
{

unsigned currentAutoHideFrames = 1;

// Sash limits from the docking area's edges.
constexpr int kSashNearLimit = 106;
constexpr int kSashFarLimit = 107;

bool isVerticalSide(int side)
{
    return side == 2 || side == 3;
}

} // namespace

// Returns the count actually kept, which may be lower than the one asked for. Zero is allowed and
// means no animation, as slideExtent then jumps straight to the end state.
unsigned setAutoHideFrames(unsigned frames)
{
    currentAutoHideFrames = std::min(frames, kMaxAutoHideFrames);
    return currentAutoHideFrames;
}

unsigned autoHideFrames()
{
    return currentAutoHideFrames;
}

int slideExtent(int fullExtent, int step, unsigned frames, DockSlide slide)
{
    if (slide == DockSlide::Idle)
        return fullExtent;
    if (frames == 0)
        return slide == DockSlide::Opening ? fullExtent : 0;
    // The extent follows step alone, so a closing slide shrinks only if the caller counts step
    // down. Step 3 of 8 over 200 pixels gives 75. The product is formed in 64 bits so that it
    // cannot overflow an int.
    return static_cast<int>(static_cast<long long>(step) * fullExtent / static_cast<int>(frames));
}

wxRect autoHidePopupRect(int side, const wxRect& area, const wxSize& remembered, int sashThickness, int step,
                         unsigned frames, DockSlide slide)
{
    if (isVerticalSide(side))
    {
        // The remembered size covers the content only, so the sash and one spare pixel are added:
        // 200 with a sash of 4 gives 205, unless the minimum is larger.
        const int full = std::max(sashThickness + remembered.x + 1, kMinAutoHideExtent);
        const int width = std::max(std::min(slideExtent(full, step, frames, slide), area.width - 1), 0);
        // The outer edge stays fixed while the width changes. On the right of an area 800 wide
        // starting at 0, a width of 205 puts x at 595.
        const int x = side == 2 ? area.x : area.x + area.width - width;
        return {x, area.y, width, std::max(area.height, 0)};
    }
    const int full = std::max(sashThickness + remembered.y + 1, kMinAutoHideExtent);
    const int height = std::max(std::min(slideExtent(full, step, frames, slide), area.height - 1), 0);
    const int y = side == 1 ? area.y : area.y + area.height - height;
    return {area.x, y, std::max(area.width, 0), height};
}

AutoHideInnerLayout autoHideInnerLayout(int side, const wxSize& client, int sashThickness,
                                        const wxSize& remembered, bool sliding)
{
    const int cw = client.x;
    const int ch = client.y;
    const int t = sashThickness;
    AutoHideInnerLayout layout;
    switch (side)
    {
    case 1:
        layout.sash = wxRect(0, ch - t - 1, cw, t);
        // While sliding, the container keeps its remembered size and moves with the sash instead
        // of being resized at each step. With a client height of 100, a sash of 4 and a remembered
        // height of 180, the sash lies at 95 and the container at -85, its upper part cut off.
        layout.container = sliding ? wxRect(0, layout.sash.y - remembered.y, cw, remembered.y)
                                   : wxRect(0, 0, cw, layout.sash.y);
        break;
    case 2:
        layout.sash = wxRect(cw - t - 1, 0, t, ch);
        layout.container = sliding ? wxRect(layout.sash.x - remembered.x, 0, remembered.x, ch)
                                   : wxRect(0, 0, layout.sash.x, ch);
        break;
    case 3:
        layout.sash = wxRect(1, 0, t, ch);
        layout.container = wxRect(t + 1, 0, sliding ? remembered.x : std::max(cw - t - 1, 1), ch);
        break;
    default:
        layout.sash = wxRect(0, 1, cw, t);
        layout.container = wxRect(0, t + 1, cw, sliding ? remembered.y : std::max(ch - t - 1, 1));
        break;
    }
    // A pop-up smaller than its sash, or a size never remembered, leaves nothing to show.
    layout.sash.width = std::max(layout.sash.width, 0);
    layout.sash.height = std::max(layout.sash.height, 0);
    layout.container.width = std::max(layout.container.width, 0);
    layout.container.height = std::max(layout.container.height, 0);
    return layout;
}

std::optional<wxPoint> limitAutoHideSash(int side, const wxPoint& point, const wxRect& area)
{
    const bool vertical = isVerticalSide(side);
    const int start = vertical ? area.x : area.y;
    const int extent = vertical ? area.width : area.height;
    const int low = start + kSashNearLimit;
    const int high = start + extent - kSashFarLimit;
    // An extent below 213 leaves no valid position, and std::clamp must not be called with its
    // limits reversed. An area from 0 to 800 allows 106 to 693.
    if (low > high)
        return std::nullopt;
    wxPoint limited = point;
    int& coordinate = vertical ? limited.x : limited.y;
    coordinate = std::clamp(coordinate, low, high);
    return limited;
}

// The sash lies on the inner edge, so a positive delta enlarges top and left pop-ups but shrinks
// right and bottom ones. On the right, a width of 200 and a delta of -30 give 230. No limits are
// applied here.
wxSize autoHideSizeAfterSash(int side, const wxSize& size, int delta)
{
    switch (side)
    {
    case 1:
        return {size.x, size.y + delta};
    case 2:
        return {size.x + delta, size.y};
    case 3:
        return {size.x - delta, size.y};
    default:
        return {size.x, size.y - delta};
    }
}

// The result mirrors the input, pane by pane and tab by tab. Tabs that are not drawn get an empty
// rectangle and take no space, so indexes stay valid for both.
std::vector<std::vector<wxRect>> layoutAutoHideTabs(int side, const wxSize& client,
                                                    const std::vector<std::vector<AutoHideTabMeasure>>& panes)
{
    // Between panes; not scaled.
    constexpr int kPaneGap = 4;
    const bool vertical = isVerticalSide(side);
    int along = 0;
    int room = vertical ? client.y : client.x;
    const int across = vertical ? client.x : client.y;
    std::vector<std::vector<wxRect>> layout;
    layout.reserve(panes.size());
    for (const std::vector<AutoHideTabMeasure>& tabs : panes)
    {
        std::vector<wxRect>& rects = layout.emplace_back();
        for (const AutoHideTabMeasure& tab : tabs)
        {
            if (!tab.drawn)
            {
                rects.emplace_back();
                continue;
            }
            // An icon of 16 and a title of 50 need 16 + 7 + 50 + 3 = 76 pixels; without the icon
            // it is 3 + 50 + 3 = 56.
            const int length = (tab.iconWidth > 0 ? tab.iconWidth + 7 : 3) + tab.titleWidth + 3;
            const int extent = std::min(length, room);
            rects.push_back(vertical ? wxRect(0, along, across, extent) : wxRect(along, 0, extent, across));
            // Neighbouring tabs overlap by one pixel: after a tab of 76 at 0 the next starts at
            // 75. Both counters must change by the same amount, so that together they still add up
            // to the strip's length.
            along += extent - 1;
            room -= extent - 1;
        }
        along += kPaneGap;
        room -= kPaneGap;
    }
    return layout;
}
