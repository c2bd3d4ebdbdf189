/*
 * Computes rectangles for free placement; it reads panes but moves none, and callers pass in the
 * client size, the canvas size and the snapping functions. A pane resize is limited, snapped,
 * limited again and then tied back to the edge that must not move. Stretching turns stored edge
 * fractions into pixels, the reverse of updateEdgeFractions, and both count from pixel 0 to extent
 * - 1. DockGroupDragSteps holds the one piece of state: after begin, every step is followed by
 * applied with what the page really did.
 */
#include "dock_placedgeometry.h"

#include "dock_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The limit itself still counts: edges 9 pixels apart snap, 10 apart do not.
bool isNear(int a, int b)
{
    return std::abs(a - b) <= kDockSnapDistance;
}

// Fractions are stored rounded, so a pixel that was exact may come back a hair below itself.
int stretchedPixel(int extent, double fraction)
{
    // Reverses edgeFraction. For pixel 29 of 101 the fraction is 0.29, and 100 * 0.29 comes out
    // just under 29 in floating point; without the small addition truncation would give 28.
    return static_cast<int>(std::trunc((extent - 1) * fraction + 1e-9));
}

// `numerator` / `denominator` * `scale` with one rounding, so exact ratios stay exact.
int scaledLength(int numerator, int scale, int denominator)
{
    // Multiplying as double first avoids integer overflow and an early rounding: 50 * 300 / 200
    // gives 75. The denominator must not be zero, which scaledGroupMember tests beforehand.
    return static_cast<int>(std::trunc(static_cast<double>(numerator) * scale / denominator));
}

// The extent must be greater than 1. Pixel 0 gives 0 and the last pixel gives 1, so 399 of 400 is
// exactly 1.
double edgeFraction(int pixel, int extent)
{
    return static_cast<double>(pixel) / (extent - 1);
}

// Keeps `last` and moves `first`, with the extent following.
void moveFirstEdge(int& first, int& extent, int newFirst)
{
    // First 10 with extent 50 ends at 59; moving first to 20 leaves an extent of 40.
    const int last = first + extent - 1;
    first = newFirst;
    extent = last - first + 1;
}

// After a moved first edge the old last edge stays, and the extent keeps its minimum.
void keepLastEdge(int& first, int& extent, int oldLast, int min)
{
    // A negative minimum means no limit. With the old last edge at 99, first at 90 and a minimum
    // of 32, the extent of 10 grows to 32 and first goes back to 68.
    extent = oldLast - first + 1;
    if (min >= 0 && extent < min)
    {
        extent = min;
        first = oldLast - min + 1;
    }
}

// One axis of a group resize whose unflagged edges stay with the bounds.
void limitGroupAxis(int& first, int& extent, bool firstMoves, bool lastMoves, int boundsFirst,
                    int boundsExtent, int min)
{
    if (!firstMoves)
    {
        first = boundsFirst;
        extent = std::max(extent, min);
    }
    // The last edge is taken from the bounds and the extent follows from first. For bounds from
    // 100 to 199, a requested first of 190 and a minimum of 32, the extent becomes 32 and first
    // 168, so the group stops shrinking without being pushed along.
    if (!lastMoves)
    {
        const int last = boundsFirst + boundsExtent - 1;
        extent = last - first + 1;
        if (extent < min)
        {
            extent = min;
            first = last - min + 1;
        }
    }
}

} // namespace

// Top and left move the position and leave the extent alone, so the far edge shifts too; bottom
// and right change just the extent. Callers that need the far edge fixed put it back themselves,
// as resizedPaneRect does with keepLastEdge. The near edge of the other rectangle is tried before
// its far edge.
bool snapEdge(int edge, wxRect& rect, const wxRect& other)
{
    switch (edge)
    {
    case DockEdgeTop:
        if (isNear(rect.y, other.y))
            rect.y = other.y;
        else if (isNear(other.y + other.height - 1, rect.y))
            rect.y = other.y + other.height - 1;
        else
            return false;
        return true;
    case DockEdgeLeft:
        if (isNear(rect.x, other.x))
            rect.x = other.x;
        else if (isNear(other.x + other.width - 1, rect.x))
            rect.x = other.x + other.width - 1;
        else
            return false;
        return true;
    case DockEdgeBottom:
        // The edges end up on the same pixel row. With y 10 and height 85 the last row is 94;
        // another rectangle starting at 100 is 6 away, so the height becomes 91 and the last row
        // 100.
        if (isNear(other.y, rect.y + rect.height - 1))
            rect.height = other.y - rect.y + 1;
        else if (isNear(other.y + other.height, rect.y + rect.height))
            rect.height = other.y + other.height - rect.y;
        else
            return false;
        return true;
    case DockEdgeRight:
        if (isNear(other.x, rect.x + rect.width - 1))
            rect.width = other.x - rect.x + 1;
        else if (isNear(other.x + other.width, rect.x + rect.width))
            rect.width = other.x + other.width - rect.x;
        else
            return false;
        return true;
    // Combined flags end here as well, which is why snapRectTo passes them one by one.
    default:
        return false;
    }
}

wxRect snapRectTo(int edges, const wxRect& rect, const wxRect& client, const std::vector<wxRect>& others)
{
    wxRect snapped = rect;
    // Each edge is tested on the rectangle as the edges before it left it. A left snap shifts the
    // right edge too, so the right edge is then compared at its new place.
    for (const int edge : {DockEdgeTop, DockEdgeLeft, DockEdgeRight, DockEdgeBottom})
    {
        if (!(edges & edge) || snapEdge(edge, snapped, client))
            continue;
        // The first rectangle in reach wins, not the nearest, so the order of the list matters.
        for (const wxRect& other : others)
        {
            if (snapEdge(edge, snapped, other))
                break;
        }
    }
    return snapped;
}

wxRect clampRectToCanvas(int edges, const wxRect& rect, const wxSize& virtualSize)
{
    wxRect clamped = rect;
    if ((edges & DockEdgeTop) && clamped.y < 0)
    {
        // The far edge stays: y -6 with height 40 becomes y 0 with height 34, and the last row is
        // 33 in both cases.
        clamped.height += clamped.y;
        clamped.y = 0;
    }
    if ((edges & DockEdgeLeft) && clamped.x < 0)
    {
        clamped.width += clamped.x;
        clamped.x = 0;
    }
    if ((edges & DockEdgeRight) && clamped.x + clamped.width - 1 >= virtualSize.x)
        clamped.width = virtualSize.x - clamped.x;
    if ((edges & DockEdgeBottom) && clamped.y + clamped.height - 1 >= virtualSize.y)
        clamped.height = virtualSize.y - clamped.y;
    return clamped;
}

// The last valid pixel is size - 1, so x 500 on a canvas 500 wide becomes 499.
wxPoint snapPointToCanvas(const wxPoint& point, const wxSize& virtualSize)
{
    return {std::min(std::max(point.x, 0), virtualSize.x - 1),
            std::min(std::max(point.y, 0), virtualSize.y - 1)};
}

// The corners are limited separately, so a rectangle that sticks out is cut, not moved: x 480 with
// width 50 on a canvas 500 wide keeps x and gets width 20.
wxRect fitRectToCanvas(const wxRect& rect, const std::function<wxPoint(const wxPoint&)>& snapPoint)
{
    const wxPoint first = snapPoint(rect.GetTopLeft());
    const wxPoint last = snapPoint({rect.x + rect.width - 1, rect.y + rect.height - 1});
    return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

void updateEdgeFractions(DockGeometry& geometry, int edges, const wxRect& rect, const wxSize& client)
{
    // edgeFraction divides by the extent minus one, so an extent of 1 would divide by zero.
    if (client.x > 1)
    {
        if (edges & DockEdgeLeft)
            geometry.horz.frac1 = edgeFraction(rect.x, client.x);
        if (edges & DockEdgeRight)
            geometry.horz.frac2 = edgeFraction(rect.x + rect.width - 1, client.x);
    }
    if (client.y > 1)
    {
        if (edges & DockEdgeTop)
            geometry.vert.frac1 = edgeFraction(rect.y, client.y);
        if (edges & DockEdgeBottom)
            geometry.vert.frac2 = edgeFraction(rect.y + rect.height - 1, client.y);
    }
}

// The page rules come as functions, so snapping and the canvas border are those of the calling
// page. The pane is not changed; its present rectangle serves as the reference for the edges that
// stay.
wxRect resizedPaneRect(const DockComponent& pane, int edges, const wxRect& requested,
                       const DockResizeRules& rules)
{
    wxRect r = pane.clampSize(requested);
    if (edges & DockEdgeTop)
        moveFirstEdge(r.y, r.height, rules.snapPoint(r.GetTopLeft()).y);
    if (edges & DockEdgeLeft)
        moveFirstEdge(r.x, r.width, rules.snapPoint(r.GetTopLeft()).x);
    if (edges & DockEdgeRight)
        r.width = rules.snapPoint({r.x + r.width - 1, r.y}).x - r.x + 1;
    if (edges & DockEdgeBottom)
        r.height = rules.snapPoint({r.x, r.y + r.height - 1}).y - r.y + 1;
    if (!(edges & DockEdgeNoSnap))
        r = rules.snapRect(edges, r);
    // Snapping and the canvas border can break the pane's size limits, so these are applied once
    // more.
    r = pane.clampSize(rules.clampRect(edges, r));
    // The steps above may have shifted the far edge along with the near one. The pane still has
    // its old rectangle, so the far edge is restored from there.
    const wxRect old = pane.rect();
    if (edges & DockEdgeTop)
        keepLastEdge(r.y, r.height, old.y + old.height - 1, pane.vert().min);
    if (edges & DockEdgeLeft)
        keepLastEdge(r.x, r.width, old.x + old.width - 1, pane.horz().min);
    return r;
}

std::optional<std::vector<wxRect>> stretchedRects(const DockComponentList& components, const wxSize& client)
{
    std::vector<wxRect> targets;
    targets.reserve(components.size());
    bool stretchX = true;
    bool stretchY = true;
    for (const DockComponentRef& component : components)
    {
        if (!component)
        {
            // An empty entry gets an empty rectangle, so that indexes in the result match those in
            // the list.
            targets.emplace_back();
            continue;
        }
        const DockAxis& h = component->horz();
        const DockAxis& v = component->vert();
        // Without fractions the layout has nothing to stretch by.
        if (h.frac1 == h.frac2 || v.frac1 == v.frac2)
            return std::nullopt;
        const int x = stretchedPixel(client.x, h.frac1);
        const int y = stretchedPixel(client.y, v.frac1);
        const wxRect target(x, y, stretchedPixel(client.x, h.frac2) - x + 1,
                            stretchedPixel(client.y, v.frac2) - y + 1);
        // A pane whose limits would change the target vetoes that axis for the whole page, so that
        // neighbours do not drift apart.
        const wxRect limited = component->clampSize(target);
        stretchX = stretchX && limited.x == target.x && limited.width == target.width;
        stretchY = stretchY && limited.y == target.y && limited.height == target.height;
        targets.push_back(target);
    }
    if (!stretchX && !stretchY)
        return std::nullopt;
    // A veto can come from the last pane, so the old positions are put back in a second pass.
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        if (!components[i])
            continue;
        const wxRect current = components[i]->rect();
        if (!stretchX)
        {
            targets[i].x = current.x;
            targets[i].width = current.width;
        }
        if (!stretchY)
        {
            targets[i].y = current.y;
            targets[i].height = current.height;
        }
    }
    return targets;
}

// Edges that were not dragged are taken from the bounds first; the canvas has the last word.
wxRect resizedGroupBounds(int edges, const wxRect& requested, const wxRect& bounds, const wxSize& groupMin,
                          const std::function<wxPoint(const wxPoint&)>& snapPoint)
{
    wxRect r = requested;
    limitGroupAxis(r.y, r.height, edges & DockEdgeTop, edges & DockEdgeBottom, bounds.y, bounds.height,
                   groupMin.y);
    limitGroupAxis(r.x, r.width, edges & DockEdgeLeft, edges & DockEdgeRight, bounds.x, bounds.width,
                   groupMin.x);
    return fitRectToCanvas(r, snapPoint);
}

// Scales offset and length by the same ratio. With bounds at x 100 and width 200, and a target at
// x 50 and width 300, a member at x 150 with width 40 goes to x 125 with width 60. An axis on
// which the bounds are empty keeps the member's values.
wxRect scaledGroupMember(const wxRect& member, const wxRect& bounds, const wxRect& target)
{
    wxRect scaled = member;
    if (bounds.width > 0)
    {
        scaled.x = scaledLength(member.x - bounds.x, target.width, bounds.width) + target.x;
        scaled.width = scaledLength(member.width, target.width, bounds.width);
    }
    if (bounds.height > 0)
    {
        scaled.y = scaledLength(member.y - bounds.y, target.height, bounds.height) + target.y;
        scaled.height = scaledLength(member.height, target.height, bounds.height);
    }
    return scaled;
}

// With the leftmost pane at 12, a move of -30 becomes -12. Moves to the right or down are not
// limited.
wxPoint limitGroupMove(const wxPoint& delta, const wxPoint& topLeft)
{
    return {std::max(delta.x, -topLeft.x), std::max(delta.y, -topLeft.y)};
}

void DockGroupDragSteps::begin(const wxPoint& start)
{
    m_last = start;
    m_pending = wxPoint(0, 0);
}

namespace
{

// Whole steps of `delta`; the rest goes back into `last`.
int wholeSteps(int delta, int& last)
{
    // Division truncates towards zero, so -7 gives -5. A delta of 13 gives 10, and last goes back
    // by 3 so that the next movement contains the rest.
    const int steps = delta / DockGroupDragSteps::kStep * DockGroupDragSteps::kStep;
    last -= delta - steps;
    return steps;
}

// Movement towards the edge the group was stopped at first pays back what the page refused.
void payBack(int delta, int& steps, int& pending)
{
    // Only a negative debt is paid, since limitGroupMove shortens only moves to the left or up.
    // With -18 pending, a step of 10 is swallowed and leaves -8; the next 10 then moves the group
    // by 2.
    if (delta / DockGroupDragSteps::kStep <= 0 || pending >= 0)
        return;
    if (steps < -pending)
    {
        pending += steps;
        steps = 0;
    }
    else
    {
        steps += pending;
        pending = 0;
    }
}

} // namespace

wxPoint DockGroupDragSteps::step(const wxPoint& current)
{
    const wxPoint delta = current - m_last;
    // Has to come before wholeSteps, which takes the unused remainder back out of m_last.
    m_last = current;
    wxPoint steps(wholeSteps(delta.x, m_last.x), wholeSteps(delta.y, m_last.y));
    payBack(delta.x, steps.x, m_pending.x);
    payBack(delta.y, steps.y, m_pending.y);
    return steps;
}

void DockGroupDragSteps::applied(const wxPoint& requested, const wxPoint& done)
{
    // A request of -30 of which -12 was done leaves -18 to pay back.
    m_pending += requested - done;
}
