#pragma once
// The geometry of the handles around a resizable object and of turning mouse movement into
// moved edges, apart from any window. Edges are the DockEdge flags; all four together move.
#include <wx/gdicmn.h>

#include <array>
#include <vector>

enum ResizeHandleOptions : int
{
    // A 10-pixel margin without edge bars; else a 6-pixel margin with bars.
    ResizeHandleLarge = 0x1,
    ResizeHandleMove = 0x2,
};

inline constexpr int kResizeHandleSize = 10;
inline constexpr int kResizeMoveEdges = 0x1111;

int resizeHandleMargin(int options);
// The eight handle squares of a frame of that size, then the move handle with its option.
std::vector<wxRect> resizeHandleSquares(const wxSize& frame, int options);
// The four edge bars; none with the large option.
std::vector<wxRect> resizeHandleBars(const wxSize& frame, int options);
// Rectangles whose union is the window's shape: the bars, and each square without its corners.
std::vector<wxRect> resizeHandleShapeRects(const wxSize& frame, int options);
// Which edges a press at the point moves; the move-handle insets (left, top, width, height) win.
int resizeHandleHitTest(const wxPoint& point, const wxSize& frame, const std::array<int, 4>& insets);
// The target's rectangle for a handle-window rectangle: the margin taken off each axis that has
// room for it.
wxRect resizeHandleInnerRect(const wxRect& outer, int options);

// The rectangle asked for when the edges move by (dx, dy); extents stay at least 1.
wxRect resizeRectBy(const wxRect& rect, int edges, int dx, int dy);
// How far the moved edges went, from the rectangle before and the one the target accepted.
wxPoint resizeApplied(const wxRect& before, const wxRect& after, int edges);

// The rubber band from the press to the pointer, both corners inside, clipped to the window's
// screen rectangle and made relative to it.
wxRect rubberBandRect(const wxPoint& start, const wxPoint& current, const wxRect& windowScreenRect);
