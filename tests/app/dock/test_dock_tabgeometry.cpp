#include "dock_tabgeometry.h"

#include <gtest/gtest.h>

namespace
{

// Text widths chosen so that each tab's content is the given width at pads of 3 and 4.
DockTabMeasure tab(int contentWidth, bool active = false, bool drawn = true, int iconWidth = 0)
{
    DockTabMeasure measure;
    measure.active = active;
    measure.drawn = drawn;
    measure.iconWidth = iconWidth;
    measure.textWidth = contentWidth - 6 - (iconWidth > 0 ? iconWidth + 4 : 0);
    return measure;
}

TEST(DockTabLayout, TabsShareEdgesAndTheLastIsNarrowedToTheRoomLeft)
{
    struct Case
    {
        const char* name;
        std::vector<DockTabMeasure> tabs;
        wxSize client;
        std::vector<wxRect> expected;
    };
    const std::vector<Case> cases = {
        {"three of 60 in 150",
         {tab(60, true), tab(60), tab(60)},
         {150, 25},
         {{0, 0, 60, 25}, {59, 0, 60, 24}, {118, 0, 32, 24}}},
        {"hidden tab takes no room",
         {tab(40), tab(50, false, false), tab(30, true)},
         {300, 25},
         {{0, 0, 40, 24}, {}, {39, 0, 30, 25}}},
        {"tabs past the edge are one pixel wide",
         {tab(100), tab(100), tab(100)},
         {150, 25},
         {{0, 0, 100, 24}, {99, 0, 51, 24}, {149, 0, 1, 24}}},
        {"icon adds its width and a gap", {tab(36, false, true, 16)}, {150, 25}, {{0, 0, 36, 24}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layoutDockTabs(c.tabs, {0, 0}, c.client, 3, 4), c.expected) << c.name;
}

TEST(DockTabLayout, StartsAtTheClientOrigin)
{
    const auto rects = layoutDockTabs({tab(60), tab(60, true)}, {7, 2}, {150, 25}, 3, 4);
    EXPECT_EQ(rects[0], wxRect(7, 2, 60, 24));
    EXPECT_EQ(rects[1], wxRect(66, 2, 60, 25));
}

TEST(DockTabOutline, CutsTheLowerCornersByTwo)
{
    const auto points = dockTabOutline({10, 0, 60, 25});
    const std::array<wxPoint, 6> expected = {wxPoint(10, 0),  wxPoint(69, 0),  wxPoint(69, 22),
                                             wxPoint(67, 24), wxPoint(12, 24), wxPoint(10, 22)};
    EXPECT_EQ(points, expected);
}

TEST(AutoHideTabOutline, MovesTheRectangleOnePixelOutwardsPerSide)
{
    using Points = std::array<wxPoint, 6>;
    struct Case
    {
        int side;
        wxRect tab;
        Points expected;
    };
    const Case cases[] = {
        {1, {0, 0, 80, 20}, {{{0, -1}, {79, -1}, {79, 18}, {79, 18}, {0, 18}, {0, 18}}}},
        {3, {0, 0, 80, 20}, {{{80, 0}, {80, 19}, {1, 19}, {1, 19}, {1, 0}, {1, 0}}}},
        {2, {0, 0, 80, 20}, {{{-1, 19}, {-1, 0}, {78, 0}, {78, 0}, {78, 19}, {78, 19}}}},
        {4, {0, 0, 80, 20}, {{{79, 20}, {0, 20}, {0, 1}, {0, 1}, {79, 1}, {79, 1}}}},
        {1, {5, 5, 1, 1}, {{{5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}}}},
        {0, {0, 0, 80, 20}, {}},
        {5, {0, 0, 80, 20}, {}},
    };
    for (const Case& c : cases)
    {
        Points outline;
        outline.fill(wxPoint(9, 9));
        EXPECT_EQ(autoHideTabOutline(outline.data(), c.tab, c.side), outline.data());
        EXPECT_EQ(outline, c.expected) << "side " << c.side;
    }
}

} // namespace
