#include "dock_drag.h"
#include "dock_placedgeometry.h"
#include "dock_test_support.h"

#include <gtest/gtest.h>

namespace
{

using docktest::TestPane;

DockComponentRef paneAt(const wxRect& rect, int minWidth = 0, int minHeight = 0)
{
    DockComponentRef pane(new TestPane());
    pane->setRect(rect.x, rect.y, rect.width, rect.height, 0);
    pane->horz().min = minWidth;
    pane->vert().min = minHeight;
    return pane;
}

void setFractions(DockComponent& pane, const wxSize& client)
{
    updateEdgeFractions(pane.geometry(), kDockAllEdges, pane.rect(), client);
}

wxPoint onCanvas(const wxPoint& point)
{
    return snapPointToCanvas(point, {1000, 800});
}

TEST(DockSnapTest, EdgesSnapWithinNinePixelsOnly)
{
    const wxRect other(100, 100, 50, 40); // last column 149, last row 139
    struct Case
    {
        int edge;
        wxRect rect;
        bool snaps;
        wxRect expected;
    } const cases[] = {
        // Left edge near the other's right edge: the two share one pixel column.
        {DockEdgeLeft, {158, 0, 20, 20}, true, {149, 0, 20, 20}},
        {DockEdgeLeft, {159, 0, 20, 20}, false, {159, 0, 20, 20}},
        {DockEdgeLeft, {91, 0, 20, 20}, true, {100, 0, 20, 20}},
        {DockEdgeTop, {0, 148, 20, 20}, true, {0, 139, 20, 20}},
        {DockEdgeTop, {0, 90, 20, 20}, false, {0, 90, 20, 20}},
        // Right edge near the other's left edge, or aligned with its right edge.
        {DockEdgeRight, {50, 0, 42, 20}, true, {50, 0, 51, 20}},
        {DockEdgeRight, {50, 0, 41, 20}, false, {50, 0, 41, 20}},
        {DockEdgeRight, {120, 0, 21, 20}, true, {120, 0, 30, 20}},
        {DockEdgeBottom, {0, 50, 20, 60}, true, {0, 50, 20, 51}},
        {DockEdgeBottom, {0, 120, 20, 28}, true, {0, 120, 20, 20}},
    };
    for (const Case& c : cases)
    {
        wxRect rect = c.rect;
        EXPECT_EQ(snapEdge(c.edge, rect, other), c.snaps) << c.edge << " " << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(rect, c.expected) << c.edge << " " << c.rect.x << "," << c.rect.y;
    }
}

TEST(DockSnapTest, ClientSnapsFirstThenOthersInOrder)
{
    const wxRect client(0, 0, 1000, 800);
    const std::vector<wxRect> others{{300, 300, 100, 100}, {300, 300, 105, 100}};
    // The left edge 5 px from the page edge goes to the page even though a pane is near too.
    EXPECT_EQ(snapRectTo(kDockAllEdges, {5, 500, 50, 50}, client, others).x, 0);
    // The first pane that snaps wins.
    EXPECT_EQ(snapRectTo(DockEdgeRight, {200, 500, 196, 50}, client, others), wxRect(200, 500, 200, 50));
    // Unflagged edges stay.
    EXPECT_EQ(snapRectTo(DockEdgeTop, {5, 500, 50, 50}, client, others), wxRect(5, 500, 50, 50));
}

TEST(DockSnapTest, CanvasKeepsPointsAndFlaggedEdges)
{
    EXPECT_EQ(onCanvas({-5, 900}), wxPoint(0, 799));
    EXPECT_EQ(clampRectToCanvas(kDockAllEdges, {-10, -20, 100, 100}, {1000, 800}), wxRect(0, 0, 90, 80));
    EXPECT_EQ(clampRectToCanvas(kDockAllEdges, {950, 780, 100, 100}, {1000, 800}), wxRect(950, 780, 50, 20));
    EXPECT_EQ(clampRectToCanvas(DockEdgeTop, {-10, -20, 100, 100}, {1000, 800}), wxRect(-10, 0, 100, 80));
    // Inside the canvas a rectangle keeps its size; outside it is cut at the border.
    EXPECT_EQ(fitRectToCanvas({10, 10, 200, 100}, onCanvas), wxRect(10, 10, 200, 100));
    EXPECT_EQ(fitRectToCanvas({900, -50, 200, 100}, onCanvas), wxRect(900, 0, 100, 50));
}

TEST(DockEdgeFractionsTest, OnlyMovedEdgesChangeAndEmptyClientsKeepThem)
{
    DockGeometry geometry;
    geometry.horz = {.frac1 = 0.1, .frac2 = 0.2};
    geometry.vert = {.frac1 = 0.3, .frac2 = 0.4};
    updateEdgeFractions(geometry, DockEdgeRight, {100, 100, 401, 50}, {1001, 801});
    EXPECT_DOUBLE_EQ(geometry.horz.frac2, 0.5);
    EXPECT_DOUBLE_EQ(geometry.horz.frac1, 0.1);
    EXPECT_DOUBLE_EQ(geometry.vert.frac1, 0.3);
    EXPECT_DOUBLE_EQ(geometry.vert.frac2, 0.4);

    // One pixel of client leaves no extent to divide by.
    updateEdgeFractions(geometry, kDockAllEdges, {0, 0, 10, 10}, {1, 0});
    EXPECT_DOUBLE_EQ(geometry.horz.frac1, 0.1);
    EXPECT_DOUBLE_EQ(geometry.vert.frac2, 0.4);
}

DockResizeRules canvasRules(const std::vector<wxRect>& others = {})
{
    return {onCanvas,
            [others](int edges, const wxRect& r) {
                return snapRectTo(edges, r, {0, 0, 1000, 800}, others);
            },
            [](int edges, const wxRect& r) {
                return clampRectToCanvas(edges, r, {1000, 800});
            }};
}

TEST(DockPaneResizeTest, TopEdgeBelowTheBottomKeepsTheMinimumAndTheBottom)
{
    const DockComponentRef pane = paneAt({100, 100, 200, 200}, 0, 50);
    const wxRect r = resizedPaneRect(*pane, DockEdgeTop, {100, 400, 200, -100}, canvasRules());
    EXPECT_EQ(r, wxRect(100, 250, 200, 50));
}

TEST(DockPaneResizeTest, MovedEdgesSnapAndStayOnCanvas)
{
    const DockComponentRef pane = paneAt({100, 100, 200, 200});
    const std::vector<wxRect> others{{400, 0, 100, 100}};
    // The right edge 5 px short of a pane shares its first column; the other edges stay.
    EXPECT_EQ(resizedPaneRect(*pane, DockEdgeRight, {100, 100, 296, 200}, canvasRules(others)),
              wxRect(100, 100, 301, 200));
    EXPECT_EQ(
        resizedPaneRect(*pane, DockEdgeRight | DockEdgeNoSnap, {100, 100, 296, 200}, canvasRules(others)),
        wxRect(100, 100, 296, 200));
    // A left edge dragged off the canvas stops at 0 with the right edge in place.
    EXPECT_EQ(resizedPaneRect(*pane, DockEdgeLeft, {-50, 100, 350, 200}, canvasRules()),
              wxRect(0, 100, 300, 200));
}

TEST(DockStretchTest, ScalesProportionallyAndStretchesBackExactly)
{
    const wxSize client(1001, 801);
    DockComponentList panes{paneAt({0, 0, 500, 400}, 100, 100), paneAt({500, 400, 501, 401}, 100, 100),
                            paneAt({137, 333, 221, 97}, 10, 10)};
    for (const DockComponentRef& pane : panes)
        setFractions(*pane, client);

    const auto half = stretchedRects(panes, {501, 401});
    ASSERT_TRUE(half);
    EXPECT_EQ((*half)[0], wxRect(0, 0, 250, 200));
    EXPECT_EQ((*half)[1], wxRect(250, 200, 251, 201));
    for (std::size_t i = 0; i < panes.size(); ++i)
        panes[i]->setRect((*half)[i].x, (*half)[i].y, (*half)[i].width, (*half)[i].height, 0);

    const auto back = stretchedRects(panes, client);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0], wxRect(0, 0, 500, 400));
    EXPECT_EQ((*back)[1], wxRect(500, 400, 501, 401));
    EXPECT_EQ((*back)[2], wxRect(137, 333, 221, 97));
}

TEST(DockStretchTest, AMinimumFreezesOnlyItsAxis)
{
    const wxSize client(1001, 801);
    DockComponentList panes{paneAt({0, 0, 500, 400}, 300, 10), paneAt({500, 0, 501, 400}, 10, 10)};
    for (const DockComponentRef& pane : panes)
        setFractions(*pane, client);
    const auto shrunk = stretchedRects(panes, {501, 401});
    ASSERT_TRUE(shrunk);
    EXPECT_EQ((*shrunk)[0], wxRect(0, 0, 500, 200));
    EXPECT_EQ((*shrunk)[1], wxRect(500, 0, 501, 200));

    // Minimums on both axes, even of different panes, stop the stretch.
    panes[1]->vert().min = 300;
    EXPECT_FALSE(stretchedRects(panes, {501, 401}));
}

TEST(DockStretchTest, WithoutFractionsNothingStretches)
{
    const DockComponentList panes{paneAt({0, 0, 500, 400})};
    EXPECT_FALSE(stretchedRects(panes, {501, 401}));
}

TEST(DockGroupResizeTest, MembersScaleWithTheGroup)
{
    const wxRect bounds(0, 0, 400, 100);
    const wxRect target = resizedGroupBounds(DockEdgeRight, {0, 0, 800, 100}, bounds, {32, 32}, onCanvas);
    EXPECT_EQ(target, wxRect(0, 0, 800, 100));
    EXPECT_EQ(scaledGroupMember({0, 0, 100, 100}, bounds, target), wxRect(0, 0, 200, 100));
    EXPECT_EQ(scaledGroupMember({100, 0, 300, 100}, bounds, target), wxRect(200, 0, 600, 100));
}

TEST(DockGroupResizeTest, KeepsTheGroupMinimumAndTheCanvas)
{
    const wxRect bounds(100, 100, 200, 200);
    // The top dragged down past the minimum: the group keeps 40 rows ending at its bottom.
    EXPECT_EQ(resizedGroupBounds(DockEdgeTop, {100, 290, 200, 10}, bounds, {32, 40}, onCanvas),
              wxRect(100, 260, 200, 40));
    // The right edge dragged left of the left edge keeps the minimum width.
    EXPECT_EQ(resizedGroupBounds(DockEdgeRight, {100, 100, -50, 200}, bounds, {32, 32}, onCanvas),
              wxRect(100, 100, 32, 200));
    EXPECT_EQ(resizedGroupBounds(DockEdgeRight | DockEdgeBottom, {100, 100, 2000, 2000}, bounds, {32, 32},
                                 onCanvas),
              wxRect(100, 100, 900, 700));
    // An empty group keeps its members where they are.
    EXPECT_EQ(scaledGroupMember({5, 6, 7, 8}, {0, 0, 0, 0}, {0, 0, 100, 100}), wxRect(5, 6, 7, 8));
}

TEST(DockGroupMoveTest, StopsAtTheLeftAndTopEdges)
{
    EXPECT_EQ(limitGroupMove({-20, -20}, {5, 30}), wxPoint(-5, -20));
    EXPECT_EQ(limitGroupMove({40, -3}, {5, 0}), wxPoint(40, 0));
}

TEST(DockGroupDragStepsTest, MovesInFiveStepsCarryingTheRest)
{
    DockGroupDragSteps steps;
    steps.begin({100, 100});
    EXPECT_EQ(steps.step({112, 100}), wxPoint(10, 0));
    EXPECT_EQ(steps.step({115, 100}), wxPoint(5, 0));
    EXPECT_EQ(steps.step({111, 93}), wxPoint(0, -5));
    EXPECT_EQ(steps.last(), wxPoint(115, 95));
}

TEST(DockGroupDragStepsTest, RefusedMovementIsPaidBackFirst)
{
    // The group's left is at 20: a 50 px drag to the left moves it by 20 only.
    DockGroupDragSteps steps;
    steps.begin({200, 0});
    const wxPoint asked = steps.step({150, 0});
    EXPECT_EQ(asked, wxPoint(-50, 0));
    steps.applied(asked, limitGroupMove(asked, {20, 0}));
    EXPECT_EQ(steps.pending(), wxPoint(-30, 0));

    int moved = 0;
    for (int x = 155; x <= 200; x += 5)
    {
        const wxPoint step = steps.step({x, 0});
        steps.applied(step, step);
        moved += step.x;
        EXPECT_EQ(moved, std::max(0, x - 180)) << x;
    }
}

} // namespace
