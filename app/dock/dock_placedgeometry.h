#pragma once
// The arithmetic of free placement: snapping edges to the page and to other panes, keeping
// rectangles on the canvas, stretching a page with its panes, and resizing or moving a group.
// Rectangles are (x, y, width, height); the last pixel column is x + width - 1.
#include "dock_component.h"

#include <wx/gdicmn.h>

#include <functional>
#include <optional>
#include <vector>

// Edges closer than this snap.
inline constexpr int kDockSnapDistance = 9;

// Snaps one edge (a single DockEdge flag) of `rect` to `other`; false when it is too far.
bool snapEdge(int edge, wxRect& rect, const wxRect& other);
// Each flagged edge, in the order top, left, right, bottom, snaps to `client` or else to the
// first of `others` it reaches.
wxRect snapRectTo(int edges, const wxRect& rect, const wxRect& client, const std::vector<wxRect>& others);
// Flagged edges that left the canvas come back to its border.
wxRect clampRectToCanvas(int edges, const wxRect& rect, const wxSize& virtualSize);
wxPoint snapPointToCanvas(const wxPoint& point, const wxSize& virtualSize);
// First and last pixel kept on the canvas; a rectangle inside it is left unchanged.
wxRect fitRectToCanvas(const wxRect& rect, const std::function<wxPoint(const wxPoint&)>& snapPoint);

// Frac1 and frac2 of the flagged edges from the rectangle and the client size; an axis whose
// client extent holds no more than one pixel keeps its fractions.
void updateEdgeFractions(DockGeometry& geometry, int edges, const wxRect& rect, const wxSize& client);

// What the page offers a pane's edge resize.
struct DockResizeRules
{
    std::function<wxPoint(const wxPoint&)> snapPoint;
    // Against the page and the other panes.
    std::function<wxRect(int edges, const wxRect&)> snapRect;
    std::function<wxRect(int edges, const wxRect&)> clampRect;
};

// The new rectangle of `pane` when the user drags the flagged edges to `requested` (layout
// coordinates); the edges that did not move stay where they are.
wxRect resizedPaneRect(const DockComponent& pane, int edges, const wxRect& requested,
                       const DockResizeRules& rules);

// The rectangles of a stretch-mode page of the given client size, one per component, or none
// when the stretch cannot be applied at all. An axis on which some component would leave its
// size limits keeps every component's position and size.
std::optional<std::vector<wxRect>> stretchedRects(const DockComponentList& components, const wxSize& client);

// The group rectangle when the resize handle drags the flagged edges of `bounds` to
// `requested`; the group keeps at least `groupMin` and stays on the canvas.
wxRect resizedGroupBounds(int edges, const wxRect& requested, const wxRect& bounds, const wxSize& groupMin,
                          const std::function<wxPoint(const wxPoint&)>& snapPoint);
// Where a member at `member` goes when the group's `bounds` become `target`, before its limits.
wxRect scaledGroupMember(const wxRect& member, const wxRect& bounds, const wxRect& target);

// The move of a group whose leftmost x and topmost y are given, so that nothing passes the
// canvas's left or top edge.
wxPoint limitGroupMove(const wxPoint& delta, const wxPoint& topLeft);

// Turns mouse movement into 5-pixel steps of a selection. The remainder is carried into the
// next movement, and movement the page refused is paid back before the group moves again.
class DockGroupDragSteps
{
public:
    static constexpr int kStep = 5;

    void begin(const wxPoint& start);
    // The movement to ask of the page for the mouse at `current` (canvas coordinates).
    wxPoint step(const wxPoint& current);
    // What the page did with `requested`.
    void applied(const wxPoint& requested, const wxPoint& done);

    wxPoint last() const { return m_last; }
    wxPoint pending() const { return m_pending; }

private:
    wxPoint m_last;
    wxPoint m_pending;
};
