/*
 * Checks the geometry of auto-hide pop-ups: their rectangle per side and slide step, the sash and
 * container inside, the range of the sash, and the tabs on the strip. Sides are plain numbers
 * throughout: 1 top, 2 left, 3 right, 4 bottom. The frame count is kept between calls, so the
 * fixture sets it back to 1 after each of its tests.
 */
#include "dock_autohidegeometry.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kSash = 4;

class DockAutoHideGeometryTest : public testing::Test
{
protected:
    void TearDown() override { setAutoHideFrames(1); }
};

TEST_F(DockAutoHideGeometryTest, FramesAreLimitedTo64)
{
    EXPECT_EQ(setAutoHideFrames(200), 64u);
    EXPECT_EQ(autoHideFrames(), 64u);
    EXPECT_EQ(setAutoHideFrames(0), 0u);
}

TEST_F(DockAutoHideGeometryTest, PopupRectanglePerSideAndFrame)
{
    const wxRect area(10, 20, 800, 600);
    // A remembered 245 gives 245 + 4 for the sash + 1 = 250, while 40 gives only 45 and is raised
    // to 100. Sides 3 and 4 are placed from the far edge: 20 + 600 - 250 = 370. Step 32 of 64
    // shows half of the 200, and 2000 is cut to 599, one less than the area.
    struct Case
    {
        const char* name;
        int side;
        wxSize remembered;
        int step;
        unsigned frames;
        DockSlide slide;
        wxRect expected;
    } const cases[] = {
        {"top, small memory opens at 100", 1, {-1, 40}, 0, 1, DockSlide::Idle, {10, 20, 800, 100}},
        {"top after a 250 px drag", 1, {-1, 245}, 0, 1, DockSlide::Idle, {10, 20, 800, 250}},
        {"bottom", 4, {-1, 245}, 0, 1, DockSlide::Idle, {10, 370, 800, 250}},
        {"left", 2, {195, -1}, 0, 1, DockSlide::Idle, {10, 20, 200, 600}},
        {"right", 3, {195, -1}, 0, 1, DockSlide::Idle, {610, 20, 200, 600}},
        {"right half way", 3, {195, -1}, 32, 64, DockSlide::Opening, {710, 20, 100, 600}},
        {"no frames opens at once", 1, {-1, 245}, 0, 0, DockSlide::Opening, {10, 20, 800, 250}},
        {"no frames closes at once", 1, {-1, 245}, 0, 0, DockSlide::Closing, {10, 20, 800, 0}},
        {"never past the area", 4, {-1, 2000}, 0, 1, DockSlide::Idle, {10, 21, 800, 599}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoHidePopupRect(c.side, area, c.remembered, kSash, c.step, c.frames, c.slide), c.expected)
            << c.name;
    // An area without height gives an empty pop-up, not a negative one.
    EXPECT_EQ(autoHidePopupRect(1, {0, 0, 300, 0}, {-1, 40}, kSash, 0, 1, DockSlide::Idle),
              wxRect(0, 0, 300, 0));
}

TEST_F(DockAutoHideGeometryTest, SashAndContainerShareThePopup)
{
    const wxSize client(300, 250);
    const wxSize remembered(180, 160);
    // One pixel stays free beside the sash: 250 - 4 - 1 = 245 on side 1. While sliding, the
    // container keeps its remembered size and stays against the sash, so its y is 245 - 160 = 85;
    // on side 3 it starts at 1 + 4 = 5 and is 180 wide.
    struct Case
    {
        int side;
        bool sliding;
        wxRect sash;
        wxRect container;
    } const cases[] = {
        {1, false, {0, 245, 300, 4}, {0, 0, 300, 245}}, {1, true, {0, 245, 300, 4}, {0, 85, 300, 160}},
        {2, false, {295, 0, 4, 250}, {0, 0, 295, 250}}, {2, true, {295, 0, 4, 250}, {115, 0, 180, 250}},
        {3, false, {1, 0, 4, 250}, {5, 0, 295, 250}},   {3, true, {1, 0, 4, 250}, {5, 0, 180, 250}},
        {4, false, {0, 1, 300, 4}, {0, 5, 300, 245}},   {4, true, {0, 1, 300, 4}, {0, 5, 300, 160}},
    };
    for (const Case& c : cases)
    {
        const AutoHideInnerLayout layout = autoHideInnerLayout(c.side, client, kSash, remembered, c.sliding);
        EXPECT_EQ(layout.sash, c.sash) << c.side << c.sliding;
        EXPECT_EQ(layout.container, c.container) << c.side << c.sliding;
    }
    // A pop-up thinner than its sash keeps no negative extents.
    const AutoHideInnerLayout tiny = autoHideInnerLayout(1, {300, 2}, kSash, {-1, -1}, true);
    EXPECT_GE(tiny.container.height, 0);
    EXPECT_GE(tiny.sash.height, 0);
}

TEST_F(DockAutoHideGeometryTest, SashStaysAwayFromTheAreaEdges)
{
    const wxRect area(100, 200, 400, 500);
    // The sash keeps 106 pixels from the first and last pixel of the area: 200 + 106 = 306 and 699
    // - 106 = 593. The other coordinate passes through unchanged.
    EXPECT_EQ(limitAutoHideSash(1, {7, 250}, area), wxPoint(7, 306));
    EXPECT_EQ(limitAutoHideSash(4, {7, 690}, area), wxPoint(7, 593));
    EXPECT_EQ(limitAutoHideSash(2, {150, 9}, area), wxPoint(206, 9));
    EXPECT_EQ(limitAutoHideSash(3, {450, 9}, area), wxPoint(393, 9));
    // 212 px leave no room between the two limits; 213 leave one position.
    EXPECT_FALSE(limitAutoHideSash(1, {0, 50}, {0, 0, 400, 212}));
    EXPECT_EQ(limitAutoHideSash(1, {0, 50}, {0, 0, 400, 213}), wxPoint(0, 106));
}

TEST_F(DockAutoHideGeometryTest, SashMovesTheInnerEdgeOnly)
{
    const wxSize size(200, 100);
    // A positive offset moves right or down, which enlarges sides 1 and 2 but shrinks 3 and 4.
    EXPECT_EQ(autoHideSizeAfterSash(1, size, 150), wxSize(200, 250));
    EXPECT_EQ(autoHideSizeAfterSash(2, size, 30), wxSize(230, 100));
    EXPECT_EQ(autoHideSizeAfterSash(3, size, 30), wxSize(170, 100));
    EXPECT_EQ(autoHideSizeAfterSash(4, size, 30), wxSize(200, 70));
}

} // namespace

namespace
{

TEST(DockAutoHideTabsTest, ViewsShareAnEdgeAndPanesKeepApart)
{
    const std::vector<std::vector<AutoHideTabMeasure>> panes{
        {{true, 16, 40}, {true, 0, 30}},
        {{false, 16, 99}, {true, 16, 20}},
    };
    const auto top = layoutAutoHideTabs(1, {500, 24}, panes);
    ASSERT_EQ(top.size(), 2u);
    // The first tab is 16 + 40 + 10 = 66 wide and the second starts on its last column, 65. The
    // hidden tab of the other pane takes no room, and its neighbour starts at 104, three free
    // columns after the tab that ends at 100.
    EXPECT_EQ(top[0], (std::vector<wxRect>{{0, 0, 66, 24}, {65, 0, 36, 24}}));
    EXPECT_EQ(top[1], (std::vector<wxRect>{{}, {104, 0, 46, 24}}));

    const auto left = layoutAutoHideTabs(2, {24, 500}, panes);
    EXPECT_EQ(left[0], (std::vector<wxRect>{{0, 0, 24, 66}, {0, 65, 24, 36}}));
    EXPECT_EQ(left[1][1], wxRect(0, 104, 24, 46));
}

TEST(DockAutoHideTabsTest, ATabNeverRunsPastTheStrip)
{
    const auto tabs = layoutAutoHideTabs(4, {60, 24}, {{{true, 16, 40}, {true, 16, 40}}});
    // The first tab is cut from 66 to 60; the second starts on its last column, 59, where one
    // column remains.
    EXPECT_EQ(tabs[0][0], wxRect(0, 0, 60, 24));
    EXPECT_EQ(tabs[0][1], wxRect(59, 0, 1, 24));
}

} // namespace
