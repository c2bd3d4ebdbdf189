/*
 * Feeds key and mouse events directly to a ScrolledMenu and checks the current row, the scrolling
 * and the commands run. makeMenu fills the menu with rows that append their own index to the
 * activated list when run, open places and shows it, and key and mouse call the menu's handlers.
 * Those return 1 for an event used up and -1 for one that should go on to its window.
 */
#include "ulvo_gui_wx_scrolledmenu.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class ScrolledMenuTest : public ShownFrameFixture
{
protected:
    uw::ScrolledMenu* makeMenu(int rows)
    {
        menu = new uw::ScrolledMenu(frame);
        for (int i = 0; i < rows; ++i)
            menu->addItem(ulvo::String::Format("Command %d", i), wxBitmap(),
                          [this, i] { activated.push_back(i); });
        return menu;
    }
    void TearDown() override
    {
        // The menu belongs to the frame, so it goes before the base class tears down.
        if (menu)
            menu->Destroy();
        ShownFrameFixture::TearDown();
    }
    int key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        return menu->onKeyDown(event);
    }
    // The frame's filter hands mouse positions over in screen coordinates.
    int mouse(wxEventType type, int row)
    {
        uw::ScrolledMenuPanel* panel = menu->panel();
        wxMouseEvent event(type);
        // Aims at the middle of the row as scrolled now: with row 5 on top, row 7 is hit 2.5 row
        // heights down.
        const int y = (row - panel->topRow()) * panel->rowHeight() + panel->rowHeight() / 2;
        event.SetPosition(panel->ClientToScreen(wxPoint(40, y)));
        event.SetEventObject(panel);
        return menu->onMouseEvent(event);
    }
    void open(int maxRows)
    {
        menu->popupAt(wxRect(frame->ClientToScreen(wxPoint(10, 10)), wxSize(100, 20)), maxRows);
        menu->Show();
        settle();
    }

    uw::ScrolledMenu* menu = nullptr;
    std::vector<int> activated;
};

TEST_F(ScrolledMenuTest, HeightIsTheRowsShownAndTheBorder)
{
    const int rowHeight = makeMenu(3)->panel()->rowHeight();
    menu->popupAt(wxRect(100, 100, 80, 20), 12);
    // popupAt alone fixes the size, without Show; the 2 pixels are the border.
    EXPECT_EQ(menu->GetMinSize().y, 3 * rowHeight + 2);
    // TearDown destroys just the menu last made, so the first must go here.
    menu->Destroy();
    makeMenu(40)->popupAt(wxRect(100, 100, 80, 20), 12);
    EXPECT_EQ(menu->GetMinSize().y, 12 * rowHeight + 2);
    EXPECT_GE(menu->GetMinSize().x, 268);
}

TEST_F(ScrolledMenuTest, PagingStopsAtTheEndsAndScrollsTheCurrentRowIntoView)
{
    makeMenu(40);
    open(12);
    uw::ScrolledMenuPanel* panel = menu->panel();
    EXPECT_EQ(key(WXK_END), 1);
    EXPECT_EQ(panel->currentRow(), 39);
    key(WXK_PAGEDOWN);
    EXPECT_EQ(panel->currentRow(), 39);
    EXPECT_GT(panel->topRow(), 0);
    const int page = panel->GetClientSize().y / panel->rowHeight();
    EXPECT_LE(panel->topRow(), 39);
    // With a page of 12 the two bounds admit a top row from 27 to 39.
    EXPECT_GE(panel->topRow() + page, 39);
    key(WXK_HOME);
    EXPECT_EQ(panel->currentRow(), 0);
    EXPECT_EQ(panel->topRow(), 0);
    // The selection stops at the first row and doesn't wrap round to the last.
    key(WXK_UP);
    EXPECT_EQ(panel->currentRow(), 0);
}

TEST_F(ScrolledMenuTest, HomeOnAnEmptyMenuLeavesNoCurrentRow)
{
    makeMenu(0);
    key(WXK_HOME);
    EXPECT_EQ(menu->panel()->currentRow(), -1);
    // With current row -1 Return must run nothing, not index into an empty list.
    key(WXK_RETURN);
    EXPECT_TRUE(activated.empty());
}

TEST_F(ScrolledMenuTest, OnlyAReleaseOverThePressedRowActivatesIt)
{
    makeMenu(5);
    open(12);
    // Press and release must meet on one row: pressing 1 and releasing over 3 runs neither.
    // Running a command also closes the menu.
    mouse(wxEVT_LEFT_DOWN, 1);
    mouse(wxEVT_MOTION, 3);
    mouse(wxEVT_LEFT_UP, 3);
    EXPECT_TRUE(activated.empty());
    mouse(wxEVT_LEFT_DOWN, 2);
    mouse(wxEVT_LEFT_UP, 2);
    EXPECT_EQ(activated, (std::vector<int>{2}));
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(ScrolledMenuTest, LeavingRemovesTheHighlightButArrowsGoOnFromTheLastHoveredRow)
{
    makeMenu(5);
    open(12);
    uw::ScrolledMenuPanel* panel = menu->panel();
    mouse(wxEVT_MOTION, 3);
    EXPECT_EQ(panel->highlightedRow(), 3);
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(panel);
    menu->onMouseEvent(leave);
    // Highlight and current row are separate: leaving clears the first, while the second stays 3,
    // so Down continues to 4.
    EXPECT_EQ(panel->highlightedRow(), -1);
    key(WXK_DOWN);
    EXPECT_EQ(panel->currentRow(), 4);
    EXPECT_EQ(panel->highlightedRow(), 4);
    key(WXK_RETURN);
    EXPECT_EQ(activated, (std::vector<int>{4}));
}

TEST_F(ScrolledMenuTest, TabClosesTheMenuAndStillReachesTheFocusedWindow)
{
    makeMenu(3);
    open(12);
    // -1 lets Tab travel on although the menu has already reacted by closing.
    EXPECT_EQ(key(WXK_TAB), -1);
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(ScrolledMenuTest, TheHighlightedRowIsDrawn)
{
    makeMenu(3);
    open(12);
    uw::ScrolledMenuPanel* panel = menu->panel();
    // Selects without mouse or keys. Row 0 then serves as the reference, so the test needs no
    // theme colour.
    panel->setCurrent(1);
    panel->Update();
    const wxImage image = capture(panel);
    const int h = panel->rowHeight();
    // Inside the highlight of row 1, beside the text; row 0 keeps the menu colour.
    EXPECT_NE(pixel(image, image.GetWidth() - 10, h + h / 2), pixel(image, image.GetWidth() - 10, h / 2));
}

} // namespace
