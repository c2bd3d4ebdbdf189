#include "dock_resizegeometry.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kTop = 0x1;
constexpr int kLeft = 0x10;
constexpr int kBottom = 0x100;
constexpr int kRight = 0x1000;

// One axis of resizeRectBy: the start edge keeps the far edge in place.
void resizeAxis(int start, int extent, bool startMoves, bool endMoves, int delta, int& newStart,
                int& newExtent)
{
    newStart = start;
    newExtent = extent;
    if (startMoves && endMoves)
        newStart = start + delta;
    else if (startMoves)
    {
        newExtent = std::max(extent - delta, 1);
        newStart = start + extent - newExtent;
    }
    else if (endMoves)
        newExtent = std::max(extent + delta, 1);
}

int appliedOnAxis(int start0, int extent0, int start1, int extent1, bool startMoves, bool endMoves)
{
    if (startMoves)
        return start1 - start0;
    if (endMoves)
        return extent1 - extent0;
    return 0;
}

} // namespace

int resizeHandleMargin(int options)
{
    return (options & ResizeHandleLarge) ? 10 : 6;
}

std::vector<wxRect> resizeHandleSquares(const wxSize& frame, int options)
{
    const int w = frame.x;
    const int h = frame.y;
    const int c = w - kResizeHandleSize;
    const int d = h - kResizeHandleSize;
    const int s = kResizeHandleSize;
    std::vector<wxRect> squares = {{0, 0, s, s},         {w / 2 - 5, 0, s, s}, {c, 0, s, s},
                                   {0, h / 2 - 5, s, s}, {c, h / 2 - 5, s, s}, {0, d, s, s},
                                   {w / 2 - 5, d, s, s}, {c, d, s, s}};
    if (options & ResizeHandleMove)
        squares.emplace_back(11, 0, s, s);
    return squares;
}

std::vector<wxRect> resizeHandleBars(const wxSize& frame, int options)
{
    if (options & ResizeHandleLarge)
        return {};
    const int w = frame.x;
    const int h = frame.y;
    return {{4, 4, w - 10, 3}, {w - 6, 4, 3, h - 10}, {4, h - 6, w - 10, 3}, {4, 4, 3, h - 10}};
}

std::vector<wxRect> resizeHandleShapeRects(const wxSize& frame, int options)
{
    std::vector<wxRect> rects = resizeHandleBars(frame, options);
    for (const wxRect& square : resizeHandleSquares(frame, options))
    {
        rects.emplace_back(square.x + 1, square.y, 8, 10);
        rects.emplace_back(square.x, square.y + 1, 10, 8);
    }
    return rects;
}

int resizeHandleHitTest(const wxPoint& point, const wxSize& frame, const std::array<int, 4>& insets)
{
    const wxRect move(insets[0], insets[1], insets[2], insets[3]);
    if (!move.IsEmpty() && move.Contains(point))
        return kResizeMoveEdges;
    int edges = 0;
    if (point.y >= 0 && point.y < kResizeHandleSize)
        edges |= kTop;
    if (point.y >= frame.y - kResizeHandleSize)
        edges |= kBottom;
    if (point.x >= 0 && point.x < kResizeHandleSize)
        edges |= kLeft;
    if (point.x >= frame.x - kResizeHandleSize)
        edges |= kRight;
    return edges;
}

wxRect resizeHandleInnerRect(const wxRect& outer, int options)
{
    wxRect inner = outer;
    const bool large = options & ResizeHandleLarge;
    const auto shrink = [large](int& start, int& extent)
    {
        if (large)
        {
            if (extent > 19)
                start += 10, extent -= 20;
            else
                start += 10, extent = 1;
        }
        else if (extent > 22)
            start += 6, extent -= 12;
    };
    shrink(inner.x, inner.width);
    shrink(inner.y, inner.height);
    return inner;
}

wxRect resizeRectBy(const wxRect& rect, int edges, int dx, int dy)
{
    wxRect moved;
    resizeAxis(rect.x, rect.width, edges & kLeft, edges & kRight, dx, moved.x, moved.width);
    resizeAxis(rect.y, rect.height, edges & kTop, edges & kBottom, dy, moved.y, moved.height);
    return moved;
}

wxPoint resizeApplied(const wxRect& before, const wxRect& after, int edges)
{
    return {appliedOnAxis(before.x, before.width, after.x, after.width, edges & kLeft, edges & kRight),
            appliedOnAxis(before.y, before.height, after.y, after.height, edges & kTop, edges & kBottom)};
}

wxRect rubberBandRect(const wxPoint& start, const wxPoint& current, const wxRect& windowScreenRect)
{
    wxRect band(std::min(current.x, start.x), std::min(current.y, start.y), std::abs(current.x - start.x) + 1,
                std::abs(current.y - start.y) + 1);
    band.Intersect(windowScreenRect);
    band.Offset(-windowScreenRect.GetPosition());
    return band;
}
