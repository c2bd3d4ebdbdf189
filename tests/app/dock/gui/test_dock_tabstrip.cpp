/*
 * Tests a DockTabStrip over three records by painting it into a bitmap and reading back tab
 * rectangles and pixels. The tests paint before they read tabRects(), and do so again once a drag
 * has begun. Strip and tests share one DockedWindowInfoList, so a press or a drag on the strip
 * shows up there as a new active record or a shorter list.
 */
#include "dock_tabstrip.h"

#include "dock_dockedwindow.h"

#include "shown_frame_fixture.h"
#include "ulvo_colourgroups.h"
#include "ulvo_gui_colours.h"

#include <wx/dcmemory.h>

namespace
{

class DockTabStripTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        for (const char* title : {"Channels", "Notes", "Map"})
        {
            auto* view = new wxWindow(frame, wxID_ANY);
            records.push_back(DockedWindowInfoRef(new DockedWindowInfo(view, title, {}, 0, {120, 90})));
            // The list is handed a plain pointer; records also holds a reference, so the tests can
            // use the object even after it leaves the list.
            infos.add(records.back().get());
        }
        infos.setActive(records[0].get());
        strip = new DockTabStrip(frame, infos, nullptr);
        strip->SetSize(0, 0, 300, strip->GetMinSize().y);
    }
    void TearDown() override
    {
        strip->Destroy();
        ShownFrameFixture::TearDown();
    }
    void paint()
    {
        wxBitmap bitmap(strip->GetClientSize());
        wxMemoryDC dc(bitmap);
        strip->paintTabs(dc);
    }

    DockedWindowInfoList infos;
    DockedWindowInfoRefs records;
    DockTabStrip* strip = nullptr;
};

TEST_F(DockTabStripTest, NeighboursShareAnEdgeAndTheActiveTabIsTaller)
{
    EXPECT_GE(strip->GetMinSize().y, 25);
    paint();
    const auto& rects = strip->tabRects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].x, 0);
    // GetRight() is the last column inside a rectangle, so equal values mean that neighbours
    // overlap by one column.
    EXPECT_EQ(rects[1].x, rects[0].GetRight());
    EXPECT_EQ(rects[2].x, rects[1].GetRight());
    EXPECT_EQ(rects[0].height, strip->GetClientSize().y);
    EXPECT_EQ(rects[1].height, strip->GetClientSize().y - 1);
    // The shared column belongs to the tab on its left.
    EXPECT_EQ(strip->tabAt({rects[1].x, 5}), records[0].get());
    EXPECT_EQ(strip->hitTest({rects[1].x + 1, 5}), records[1].get());
    EXPECT_EQ(strip->tabAt({299, 5}), nullptr);
}

TEST_F(DockTabStripTest, TheActiveTabHasItsBandAboveItsLowerOutlineAndOthersStopARowHigher)
{
    // The system colours tell the parts apart; the shared style may have read them before.
    ulvo::gui::wx::installToolkitSystemColours();
    // Comes after the installation so that the style picks up the new colours, not the old ones.
    ulvo::gui::wx::systemGroup().announceChange();
    wxBitmap bitmap(strip->GetClientSize());
    {
        // The block ends the memory DC, which releases the bitmap before it is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        strip->paintTabs(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto at = [&image](int x, int y)
    { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    const DockTabStyle& style = dockingTabStyle();
    const int h = strip->GetClientSize().y;
    const int active = strip->tabRects()[0].x + 6;
    const int other = strip->tabRects()[1].x + 6;
    struct Case
    {
        int x, y;
        DockTabStyle::Colour colour;
    };
    // The active tab fills all h rows, so its three line rows are h - 3 to h - 1. The other tab is
    // one row shorter: its outline lies at h - 2 and the strip's background shows at h - 1.
    const Case cases[] = {
        {active, 0, DockTabStyle::Outline},         {active, h - 4, DockTabStyle::Active},
        {active, h - 3, DockTabStyle::ActiveLine1}, {active, h - 2, DockTabStyle::ActiveLine1},
        {active, h - 1, DockTabStyle::ActiveLine2}, {other, 0, DockTabStyle::Outline},
        {other, h - 2, DockTabStyle::Outline},      {other, h - 1, DockTabStyle::Background},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), style.colour(c.colour)) << c.x << "," << c.y;
}

TEST_F(DockTabStripTest, AHiddenRecordHasNoTabAndTheNextTakesItsPlace)
{
    records[1]->setHidden(true);
    paint();
    const auto& rects = strip->tabRects();
    // A hidden record keeps its slot, with an empty rectangle, so indexes still match records.
    EXPECT_TRUE(rects[1].IsEmpty());
    EXPECT_EQ(rects[2].x, rects[0].GetRight());
    EXPECT_EQ(strip->tabAt({rects[0].GetRight() + 2, 5}), records[2].get());
}

TEST_F(DockTabStripTest, EmptyListPaintsOnlyTheBackground)
{
    DockedWindowInfoList empty;
    auto* bare = new DockTabStrip(frame, empty, nullptr);
    bare->SetSize(0, 0, 100, 25);
    wxBitmap bitmap(100, 25);
    wxMemoryDC dc(bitmap);
    bare->paintTabs(dc);
    EXPECT_TRUE(bare->tabRects().empty());
    // Destroyed here because the local list ends with the test, before the fixture's teardown.
    bare->Destroy();
}

TEST_F(DockTabStripTest, APressActivatesTheTabUnderTheMouse)
{
    paint();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    const wxRect third = strip->tabRects()[2];
    press.m_x = third.x + 5;
    press.m_y = 5;
    strip->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(infos.active(), records[2].get());
    // Right of the last tab: the press hits nothing and leaves the active record as it was.
    press.m_x = 299;
    strip->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(infos.active(), records[2].get());
}

TEST_F(DockTabStripTest, DraggingOutTheActiveTabAndEndingTheDrag)
{
    // Cancelled: the dragged tab becomes active again.
    strip->beginDrag();
    EXPECT_EQ(strip->draggedInfo(), records[0].get());
    EXPECT_EQ(infos.active(), records[1].get());
    paint();
    EXPECT_TRUE(strip->tabRects()[0].IsEmpty());
    // The 120 is the width from the size given to each record in SetUp.
    EXPECT_EQ(strip->dragGeometry().horz.best, 120);
    strip->dragDone(true);
    EXPECT_EQ(infos.active(), records[0].get());
    EXPECT_EQ(infos.infos().size(), 3u);

    // Dropped elsewhere: the record leaves this pane inside a pane of its own.
    strip->beginDrag();
    DockComponentList moved;
    strip->draggedComponents(nullptr, 1, moved);
    EXPECT_TRUE(moved.empty());
    strip->draggedComponents(nullptr, 0, moved);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_NE(moved[0]->asDockedWindow(), nullptr);
    EXPECT_EQ(moved[0]->asDockedWindow()->infos().active(), records[0].get());
    strip->dragDone(false);
    EXPECT_EQ(strip->draggedInfo(), nullptr);
    // A completed drop takes the record out of the list, whereas the cancelled one above left all
    // three.
    EXPECT_EQ(infos.infos().size(), 2u);
    EXPECT_EQ(strip->dragGeometry(), DockGeometry());
}

} // namespace
