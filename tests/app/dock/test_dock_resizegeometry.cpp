#include "dock_resizegeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr int kTop = 0x1;
constexpr int kLeft = 0x10;
constexpr int kBottom = 0x100;
constexpr int kRight = 0x1000;

TEST(ResizeHandleGeometry, HandlesSitOnCornersAndEdgeMiddles)
{
    const auto squares = resizeHandleSquares({220, 100}, ResizeHandleLarge | ResizeHandleMove);
    const std::vector<wxRect> expected = {{0, 0, 10, 10},    {105, 0, 10, 10},  {210, 0, 10, 10},
                                          {0, 45, 10, 10},   {210, 45, 10, 10}, {0, 90, 10, 10},
                                          {105, 90, 10, 10}, {210, 90, 10, 10}, {11, 0, 10, 10}};
    EXPECT_EQ(squares, expected);
    EXPECT_TRUE(resizeHandleBars({220, 100}, ResizeHandleLarge).empty());
    const std::vector<wxRect> bars = {{4, 4, 210, 3}, {214, 4, 3, 90}, {4, 94, 210, 3}, {4, 4, 3, 90}};
    EXPECT_EQ(resizeHandleBars({220, 100}, 0), bars);
}

TEST(ResizeHandleGeometry, ShapeCutsTheCornerPixelsOfEachHandle)
{
    const auto covers = [](int options, int x, int y)
    {
        const auto rects = resizeHandleShapeRects({220, 100}, options);
        return std::any_of(rects.begin(), rects.end(), [&](const wxRect& r) { return r.Contains(x, y); });
    };
    EXPECT_FALSE(covers(ResizeHandleLarge, 0, 0));
    EXPECT_TRUE(covers(ResizeHandleLarge, 1, 0));
    EXPECT_TRUE(covers(ResizeHandleLarge, 0, 1));
    EXPECT_FALSE(covers(ResizeHandleLarge, 9, 9));
    EXPECT_TRUE(covers(ResizeHandleLarge, 8, 9));
    EXPECT_FALSE(covers(ResizeHandleLarge, 50, 50));
    // Only the small handles have bars.
    EXPECT_FALSE(covers(ResizeHandleLarge, 50, 5));
    EXPECT_TRUE(covers(0, 50, 5));
    EXPECT_FALSE(covers(0, 50, 7));
}

TEST(ResizeHandleGeometry, HitTestCombinesBandsAndTheMoveHandleWins)
{
    const wxSize frame(220, 100);
    const std::array<int, 4> none = {0, 0, 0, 0};
    const std::array<int, 4> move = {11, 0, 10, 10};
    struct Case
    {
        wxPoint point;
        std::array<int, 4> insets;
        int edges;
    };
    const Case cases[] = {
        {{0, 0}, none, kTop | kLeft},        {{105, 3}, none, kTop},
        {{219, 99}, none, kBottom | kRight}, {{5, 50}, none, kLeft},
        {{215, 50}, none, kRight},           {{100, 50}, none, 0},
        {{15, 5}, move, kResizeMoveEdges},   {{5, 5}, move, kTop | kLeft},
        {{105, 90}, none, kBottom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeHandleHitTest(c.point, frame, c.insets), c.edges) << c.point.x << "," << c.point.y;
}

TEST(ResizeHandleGeometry, InnerRectTakesTheMarginOffAxesWithRoom)
{
    struct Case
    {
        wxRect outer;
        int options;
        wxRect inner;
    };
    const Case cases[] = {
        {{90, 90, 220, 100}, ResizeHandleLarge, {100, 100, 200, 80}},
        {{90, 90, 19, 100}, ResizeHandleLarge, {100, 100, 1, 80}},
        {{94, 94, 212, 92}, 0, {100, 100, 200, 80}},
        {{94, 94, 22, 92}, 0, {94, 100, 22, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeHandleInnerRect(c.outer, c.options), c.inner);
    EXPECT_EQ(resizeHandleMargin(ResizeHandleLarge), 10);
    EXPECT_EQ(resizeHandleMargin(0), 6);
}

TEST(ResizeRectBy, MovesOnlyTheDraggedEdges)
{
    const wxRect r(100, 100, 200, 80);
    struct Case
    {
        int edges, dx, dy;
        wxRect expected;
    };
    const Case cases[] = {
        {kLeft, 30, 0, {130, 100, 170, 80}},          {kRight, 30, 5, {100, 100, 230, 80}},
        {kTop | kLeft, -10, -20, {90, 80, 210, 100}}, {kBottom, 0, -100, {100, 100, 200, 1}},
        {kLeft, 500, 0, {299, 100, 1, 80}},           {kResizeMoveEdges, -20, 7, {80, 107, 200, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeRectBy(r, c.edges, c.dx, c.dy), c.expected) << c.edges;
}

TEST(ResizeApplied, CountsWhatTheTargetAccepted)
{
    const wxRect before(100, 100, 200, 80);
    EXPECT_EQ(resizeApplied(before, {130, 100, 170, 80}, kLeft), wxPoint(30, 0));
    EXPECT_EQ(resizeApplied(before, {100, 100, 220, 80}, kRight), wxPoint(20, 0));
    // A target that stops at its minimum takes only part of the movement.
    EXPECT_EQ(resizeApplied(before, {250, 130, 50, 50}, kTop | kLeft), wxPoint(150, 30));
    EXPECT_EQ(resizeApplied(before, {95, 110, 200, 80}, kResizeMoveEdges), wxPoint(-5, 10));
    EXPECT_EQ(resizeApplied(before, {100, 100, 200, 90}, kRight), wxPoint(0, 0));
}

TEST(RubberBandRect, SpansBothCornersClippedToTheWindow)
{
    const wxRect window(1000, 500, 300, 200);
    struct Case
    {
        wxPoint start, current;
        wxRect expected;
    };
    const Case cases[] = {
        {{1010, 510}, {1005, 520}, {5, 10, 6, 11}},
        {{1010, 510}, {1010, 510}, {10, 10, 1, 1}},
        {{1250, 650}, {1400, 800}, {250, 150, 50, 50}},
        {{1010, 510}, {900, 400}, {0, 0, 11, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rubberBandRect(c.start, c.current, window), c.expected);
}

} // namespace
