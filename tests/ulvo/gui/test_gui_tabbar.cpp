/*
 * Drives a live TabBar in a shown frame and checks layout, animation, scrolling, selection,
 * groups, dragging, painting and menus. Elapsed time is whatever a test says it is: g_fakeMs feeds
 * the clock behind the animations, while the fixture's now and pointer feed the drag driver. A
 * typical test inserts pages with add(), lets the widths settle with settleAnimation(), acts on
 * the bar, then reads the geometry back through tab() and button(). Presses go to the bar itself,
 * but later mouse events go to the window on which the drag driver holds the capture. Clock,
 * assertion handler and drag driver are process-wide, so the fixture replaces them before a test
 * and puts them back afterwards.
 */
#include "ulvo_gui_wx_tabbar.h"

#include "shown_frame_fixture.h"
#include "ulvo_clock.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_menu.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using uw::TabBar;
using uw::TabPage;

// Not reset between tests, so its absolute value means nothing; tests only move it forward through
// tick() and look at differences.
std::uint32_t g_fakeMs = 0;
std::uint32_t fakeMilliseconds()
{
    return g_fakeMs;
}
std::uint32_t fakeTimeOfDay()
{
    return 0;
}

// A bar in a shown frame with a fixed font and a clock the test moves.
class TabBarTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Starting from the installed source and replacing two members leaves anything else in it
        // as it was.
        ulvo::ClockSource fake = ulvo::clockSource();
        fake.milliseconds = fakeMilliseconds;
        fake.timeOfDayMs = fakeTimeOfDay;
        m_previousClock = ulvo::setClockSource(fake);
        bar = new TabBar(frame);
        // Tab widths come from measured text, so expectedWidth() and the bar must measure with the
        // same font. The layout is redone afterwards because font and size both feed into it.
        bar->SetFont(wxFontInfo(10).FaceName("DejaVu Sans"));
        bar->SetSize(0, 0, 400, 24);
        bar->updateLayout();
        // The panels are children of the frame, which destroys them. A test names a page by its
        // index here, and that index stays the same however the tabs are reordered.
        for (int i = 0; i < 8; ++i)
            pages.push_back(new wxPanel(frame));
        m_previousAssert = wxSetAssertHandler(failOnAssert);
        // Both lambdas capture this, so TearDown() has to clear them before the fixture object
        // goes away; the driver is a singleton and outlives it.
        uw::DragEventHandler::instance().setTimeSource([this] { return now; });
        uw::DragEventHandler::instance().setPointerSource([this] { return pointer; });
    }
    // A toolkit assertion would open a dialog and hang the suite.
    static void failOnAssert(const wxString& file, int line, const wxString&, const wxString& condition,
                             const wxString& message)
    {
        // Records a failure and returns, so the test runs on after a failed toolkit check instead
        // of waiting for input.
        ADD_FAILURE() << file << ":" << line << " " << condition << " " << message;
    }
    void TearDown() override
    {
        // A test that stops halfway through a drag would leave the singleton holding its handler.
        // The drag is therefore ended first, while the bar and both sources are still in place,
        // and the frame is torn down last.
        uw::DragEventHandler::instance().endDrag(false);
        uw::DragEventHandler::instance().setTimeSource({});
        uw::DragEventHandler::instance().setPointerSource({});
        ulvo::setClockSource(m_previousClock);
        wxSetAssertHandler(m_previousAssert);
        ShownFrameFixture::TearDown();
    }

    // The default index of -1 appends. The tooltip is derived from the title, so "a" gives "a
    // tip", which the hover test reads back.
    void add(int page, const wxString& title, int index = -1)
    {
        uw::PageInfo info;
        info.title = title;
        info.tooltip = title + " tip";
        bar->insertTab(pages[page], info, index);
    }
    // Runs the animation to its end.
    void settleAnimation()
    {
        // Ten rounds of 50 ms give 500 ms, ample for the 200 ms animations even though the first
        // tick after connecting counts as no time. The bound keeps an animation that never ends
        // from looping forever.
        for (int i = 0; i < 10 && (bar->isLayoutAnimating() || bar->isHoverAnimating()); ++i)
            tick(50);
    }
    void tick(std::uint32_t ms)
    {
        // The clock moves before the tick, so this very tick already sees the added time.
        g_fakeMs += ms;
        bar->animationTick();
    }
    // Takes a position in the current group, not a page number: after a swap or a removal the same
    // index gives another page. at() throws on a bad index instead of reading past the end.
    const uw::TabItem& tab(int index) const { return *bar->currentGroup()->tabs.at(index); }
    int expectedWidth(const wxString& title) const
    {
        // Recomputes the width independently of the bar: measured text plus fixed extras, held
        // between the bar's limits. A very long title thus ends at the maximum and a very short
        // one at the minimum.
        const int natural = bar->GetTextExtent(title).x + 8 + 2 + 1;
        return std::clamp(natural, bar->minTabWidth(), bar->maxTabWidth());
    }
    static wxImage paint(TabBar* target, bool flat)
    {
        const wxSize size = target->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The DC lives in its own scope because the bitmap must be deselected from it before
            // its pixels are converted.
            wxMemoryDC dc(bitmap);
            if (flat)
                target->paintFlat(dc);
            else
                target->paintClassic(dc);
        }
        return bitmap.ConvertToImage();
    }

    void pressAt(const wxPoint& client, wxEventType type = wxEVT_LEFT_DOWN)
    {
        // The drag driver asks the pointer source for screen coordinates, while the event carries
        // client ones, so both are set from the same point.
        pointer = bar->ClientToScreen(client);
        wxMouseEvent down(type);
        down.SetPosition(client);
        down.m_leftDown = type == wxEVT_LEFT_DOWN;
        bar->GetEventHandler()->ProcessEvent(down);
    }
    // Mouse events go to the window the drag driver captured the mouse on.
    void sendToCapture(wxEventType type, const wxPoint& client)
    {
        // Looked up for each event, since the capture exists only while a press is being handled.
        // The assertion below leaves this helper only; the calling test carries on.
        wxWindow* capture = uw::DragEventHandler::instance().captureWindow();
        ASSERT_NE(capture, nullptr);
        pointer = bar->ClientToScreen(client);
        wxMouseEvent event(type);
        event.SetEventObject(capture);
        // The capture window can have another origin than the bar, so the point goes through
        // screen coordinates to reach the right place.
        event.SetPosition(capture->ScreenToClient(pointer));
        // In a button-up event the button already counts as released; for motion it is still held.
        event.m_leftDown = type != wxEVT_LEFT_UP;
        capture->GetEventHandler()->ProcessEvent(event);
    }
    void releaseAt(const wxPoint& client)
    {
        // The motion comes first so that the pointer is already known to be at the final place
        // when the button goes up.
        sendToCapture(wxEVT_MOTION, client);
        sendToCapture(wxEVT_LEFT_UP, client);
    }

    TabBar* bar = nullptr;
    std::vector<wxWindow*> pages;
    // Time as the drag driver sees it, separate from g_fakeMs: tick() does not move it.
    std::int64_t now = 1000;
    wxPoint pointer;
    ulvo::ClockSource m_previousClock{};
    wxAssertHandler_t m_previousAssert = nullptr;
};

TEST_F(TabBarTest, TabsLineUpAtTheirNaturalWidthsAndLongTitlesNarrow)
{
    add(0, "A");
    add(1, "Channels");
    add(2, wxString('W', 80));
    settleAnimation();
    // An idle bar must let go of its timer, not just stop changing widths.
    EXPECT_FALSE(bar->hasAnimationTimer());
    // x runs along the row, so each tab has to start exactly where the previous one ends, without
    // gap or overlap.
    int x = bar->tabsLeft();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tab(i).x, x) << i;
        EXPECT_EQ(tab(i).width, expectedWidth(tab(i).info.title)) << i;
        x += tab(i).width;
    }
    EXPECT_EQ(tab(2).width, 190);
    // Buttons: the group button and the left arrow on the left, the arrow and the window list on the right.
    EXPECT_EQ(bar->tabsLeft(),
              bar->button(uw::TabBarButtonScrollLeft).x + bar->button(uw::TabBarButtonScrollLeft).width);
    // The bar is 400 wide, so 398 leaves two pixels free at the right end.
    EXPECT_EQ(bar->button(uw::TabBarButtonWindowList).x + bar->button(uw::TabBarButtonWindowList).width, 398);
    EXPECT_EQ(bar->tabsRight(), bar->button(uw::TabBarButtonScrollRight).x);
    EXPECT_EQ(bar->button(uw::TabBarButtonScrollRight).x + bar->button(uw::TabBarButtonScrollRight).width,
              bar->button(uw::TabBarButtonWindowList).x);
}

TEST_F(TabBarTest, NewTabGrowsFromTheMinimumWidthWithAnEaseOut)
{
    add(0, "Laps");
    const int natural = expectedWidth("Laps");
    // A tab is inserted at the minimum width and then grows, so the animation is running before
    // any tick.
    EXPECT_EQ(tab(0).width, bar->minTabWidth());
    EXPECT_TRUE(bar->isLayoutAnimating());
    EXPECT_TRUE(bar->hasAnimationTimer());
    bar->animationTick(); // the first tick after connecting sees no time pass
    tick(100);
    // 100 ms is half of the 200 ms run, and the ease-out leaves 1 - sin(pi/4), about 0.293, of the
    // way to go. Growing from 40 to 60, a tab would be at 60 - 20 * 0.293 = 54.14, cut to 54 by
    // the cast.
    const double remaining = 1.0 - std::sin(0.5 * std::numbers::pi / 2.0);
    EXPECT_EQ(tab(0).width, static_cast<int>(natural + (bar->minTabWidth() - natural) * remaining));
    tick(100);
    EXPECT_EQ(tab(0).width, natural);
    // The full width is reached at 200 ms; that the animation and its timer have ended is checked
    // one tick later.
    tick(16);
    EXPECT_FALSE(bar->isLayoutAnimating());
    EXPECT_FALSE(bar->hasAnimationTimer());
}

TEST_F(TabBarTest, ScrollingStopsAtTheLargestFirstVisibleIndex)
{
    for (int i = 0; i < 8; ++i)
        add(i, wxString::Format("Tab number %d", i));
    settleAnimation();
    const int area = bar->tabsRight() - bar->tabsLeft();
    int sum = 0;
    int largest = 0;
    // Adds up widths from the last tab leftwards until they no longer fit; the tab after the one
    // that overflowed is the furthest useful start. With an area of 300 and tabs of 80, the sum
    // reaches 320 at index 4, so the result is 5 and tabs 5 to 7 show.
    for (int i = 7; i >= 0; --i)
    {
        sum += expectedWidth(tab(i).info.title);
        if (sum > area)
        {
            largest = i + 1;
            break;
        }
    }
    // Zero would mean that all tabs fit, and the scrolling below would prove nothing.
    ASSERT_GT(largest, 0);
    EXPECT_EQ(bar->largestFirstVisible(), largest);
    // Twenty steps are more than the eight tabs, so the loop runs into the limit and has to stay
    // there.
    for (int i = 0; i < 20; ++i)
        bar->scrollRight();
    EXPECT_EQ(bar->currentGroup()->firstVisible, largest);
    // firstVisible changes at once, but the tabs slide to their places, so positions are read only
    // after settling.
    settleAnimation();
    EXPECT_EQ(tab(largest).x, bar->tabsLeft());
    bar->scrollLeft();
    EXPECT_EQ(bar->currentGroup()->firstVisible, largest - 1);
    for (int i = 0; i < 20; ++i)
        bar->scrollLeft();
    EXPECT_EQ(bar->currentGroup()->firstVisible, 0);

    // Selecting the last tab brings it into view at the right edge.
    bar->setCurrentIndex(7);
    EXPECT_EQ(bar->currentGroup()->firstVisible, largest);
    bar->setCurrentIndex(0);
    EXPECT_EQ(bar->currentGroup()->firstVisible, 0);
}

TEST_F(TabBarTest, ATabWiderThanTheAreaCanStillBeScrolledTo)
{
    bar->SetSize(0, 0, 200, 24);
    bar->updateLayout();
    // Makes sure the 190-pixel tab cannot fit. Summing widths from the right as in the test above
    // would overflow at index 1 and give 2, past the last tab; the limit has to stay at 1.
    ASSERT_LT(bar->tabsRight() - bar->tabsLeft(), 190);
    add(0, "A");
    add(1, wxString('W', 80));
    EXPECT_EQ(bar->largestFirstVisible(), 1);
    for (int i = 0; i < 3; ++i)
        bar->scrollRight();
    EXPECT_EQ(bar->currentGroup()->firstVisible, 1);
}

TEST_F(TabBarTest, SelectionByIndexIsClamped)
{
    std::vector<wxWindow*> changes;
    bar->currentWindowChanged.connect([&](wxWindow* window) { changes.push_back(window); });
    bar->setCurrentIndex(-1);
    EXPECT_TRUE(changes.empty()) << "nothing was current and nothing can be";
    add(0, "a");
    add(1, "b");
    add(2, "c");
    EXPECT_EQ(bar->currentIndex(), -1) << "inserting never selects";
    const struct
    {
        // Each case starts from the selection the previous one left. Negative indexes land on the
        // first tab and 99 on the last of the three.
        int index;
        int expected;
    } cases[] = {{-1, 0}, {1, 1}, {99, 2}, {-50, 0}};
    for (const auto& c : cases)
    {
        bar->setCurrentIndex(c.index);
        EXPECT_EQ(bar->currentIndex(), c.expected) << c.index;
        EXPECT_EQ(bar->currentWindow(), pages[c.expected]);
    }
    // Drops the changes the loop caused. Its last case left tab 0 current, so selecting 0 again
    // must stay silent.
    changes.clear();
    bar->setCurrentIndex(0);
    EXPECT_TRUE(changes.empty()) << "the current tab again emits nothing";
}

TEST_F(TabBarTest, RemovingTabsMovesTheSelectionByIndex)
{
    // The selection keeps its index, not its page, when a tab at or left of it goes. With page 1
    // current, removing page 0 leaves index 1 current, which now holds page 2. Past the end it
    // falls back to the new last tab; a removal to the right changes nothing.
    const struct
    {
        const char* name;
        int current;
        int removed;
        int expected; // page index selected afterwards
    } cases[] = {
        {"current in the middle", 1, 1, 2},
        {"current and last", 3, 3, 2},
        {"left of the current", 1, 0, 2},
        {"right of the current", 1, 3, 1},
    };
    for (const auto& c : cases)
    {
        bar->clear();
        for (int i = 0; i < 4; ++i)
            add(i, wxString::Format("t%d", i));
        bar->setCurrentIndex(c.current);
        std::vector<TabPage> removed;
        bar->pageRemoved.connect([&](const TabPage& page) { removed.push_back(page); });
        bar->removeTab(pages[c.removed]);
        EXPECT_EQ(bar->currentWindow(), pages[c.expected]) << c.name;
        EXPECT_EQ(bar->pageCount(), 3) << c.name;
        EXPECT_EQ(removed, std::vector<TabPage>{TabPage(pages[c.removed])}) << c.name;
        // The slot holds a reference to this round's vector, so it has to be disconnected before
        // the vector goes out of scope.
        bar->pageRemoved.disconnectReceiver(nullptr);
    }
    // An unknown page removes nothing, yet reports the removal.
    int reports = 0;
    bar->windowRemoved.connect([&](wxWindow*) { ++reports; });
    // pages[7] was never inserted in this test. The count of 3 is what the last case left behind.
    bar->removeTab(pages[7]);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(bar->pageCount(), 3);
}

TEST_F(TabBarTest, TabsOfOtherGroupsKeepTheSelection)
{
    add(0, "a");
    add(1, "b");
    // The removed tab sits at index 0 of Runs while index 0 of Ungrouped is current. Comparing
    // indexes without their groups would mistake one for the other and move the selection.
    const ulvo::Uuid runs = bar->addGroup("Runs");
    bar->moveTabToGroup(pages[1], runs);
    bar->setCurrentIndex(0);
    bar->removeTab(pages[1]);
    EXPECT_EQ(bar->currentWindow(), pages[0]);
}

TEST_F(TabBarTest, GroupsAreSelectedReorderedAndRemoved)
{
    // The id is already taken by the built-in group, so the add is refused.
    EXPECT_FALSE(bar->addGroupWithId("Again", TabBar::ungroupedId()));
    int newGroupRequests = 0;
    bar->newGroupRequested.connect([&] { ++newGroupRequests; });
    // This entry acts as a command: selecting it emits a request and leaves the current group
    // alone.
    bar->selectGroup(bar->newGroupItem().id);
    EXPECT_EQ(newGroupRequests, 1);
    EXPECT_EQ(bar->currentGroupId(), TabBar::ungroupedId());

    bar->selectGroupByIndex(5);
    EXPECT_EQ(bar->currentGroupId(), TabBar::ungroupedId()) << "no user groups";
    const ulvo::Uuid a = bar->addGroup("A");
    const ulvo::Uuid b = bar->addGroup("B");
    const ulvo::Uuid c = bar->addGroup("C");
    // With three user groups, 5 is clamped to the last one. Index 0 belongs to Ungrouped, which is
    // why the first user group is at 1.
    bar->selectGroupByIndex(5);
    EXPECT_EQ(bar->currentGroupId(), c);
    EXPECT_EQ(bar->groupIndex(a), 1);

    int reorders = 0;
    bar->groupsReordered.connect([&] { ++reorders; });
    // Ungrouped cannot be moved from index 0, so it is skipped in the list, and target 0 puts c at
    // index 1: Ungrouped, c, a, b. The next call moves c behind the others again: Ungrouped, a, b,
    // c.
    bar->reorderGroups({c, TabBar::ungroupedId()}, 0);
    EXPECT_EQ(bar->groupAt(1)->id, c);
    EXPECT_EQ(bar->groupAt(2)->id, a);
    bar->reorderGroups({c}, 3);
    EXPECT_EQ(bar->groupAt(3)->id, c);
    bar->reorderGroups({TabBar::ungroupedId()}, 0);
    EXPECT_EQ(reorders, 2) << "naming only Ungrouped moves nothing";

    // Removing the current group removes its tabs and selects the group now at its index.
    bar->selectGroup(a);
    add(0, "in a");
    add(1, "in a too");
    // a is at index 1, where b moves up once a is gone. The remaining count of 3 includes
    // Ungrouped.
    bar->removeGroup(a);
    EXPECT_EQ(bar->pageCount(), 0);
    EXPECT_EQ(bar->currentGroupId(), b);
    EXPECT_EQ(bar->groupCount(), 3);
}

TEST_F(TabBarTest, MovingTabsBetweenGroups)
{
    for (int i = 0; i < 4; ++i)
        add(i, wxString::Format("t%d", i));
    const ulvo::Uuid runs = bar->addGroup("Runs");
    bar->setCurrentIndex(1);
    std::vector<TabPage> moved;
    bar->tabMovedToGroup.connect([&](const TabPage& page) { moved.push_back(page); });
    bar->moveTabToGroup(pages[1], runs);
    EXPECT_EQ(bar->currentGroupId(), runs) << "the current tab takes its group along";
    EXPECT_EQ(bar->currentWindow(), pages[1]);
    EXPECT_EQ(moved.size(), 1u);
    // Page numbers run on across groups: t0, t2 and t3 take 0 to 2 in Ungrouped, so t1 in Runs
    // becomes 3.
    EXPECT_EQ(bar->pageAt(3), TabPage(pages[1])) << "orders follow Ungrouped, then the groups";

    // Deleting a group gives its tabs back to Ungrouped.
    bar->deleteGroup(bar->findGroup(runs));
    EXPECT_EQ(bar->currentGroupId(), TabBar::ungroupedId());
    EXPECT_EQ(bar->groupOfWindow(pages[1]), bar->findGroup(TabBar::ungroupedId()));

    // A block moved next to one of its own members stays at that place.
    std::vector<wxWindow*> order;
    // Ungrouped now holds pages 0, 2, 3, 1, the returned tab being last. The anchor, page 2, is
    // itself part of the block, so it cannot serve as a fixed neighbour once the block is lifted
    // out. The block lands in the order given, 2 then 0, ahead of 3 and 1.
    bar->moveTabsNextTo({pages[2], pages[0]}, pages[2], true);
    for (const uw::TabItem* item : bar->currentGroup()->tabs)
        order.push_back(item->window);
    EXPECT_EQ(order, (std::vector<wxWindow*>{pages[2], pages[0], pages[3], pages[1]}));
}

TEST_F(TabBarTest, DraggingATabPastAnotherSwapsThem)
{
    add(0, "First tab");
    add(1, "Second tab");
    add(2, "Third tab");
    // Press points are computed from tab positions, which are only final once the insert animation
    // has ended.
    settleAnimation();
    bar->setAllowReorder(true);
    const wxPoint start(tab(0).x + 5, 10);
    pressAt(start);
    EXPECT_EQ(bar->currentIndex(), 0) << "a press selects";
    now += 300;
    // Far enough to pass the centre of the second tab but not of the third. With widths 60, 70 and
    // 70, the distance is 95 and the dragged centre goes from 30 to 125, between the centres at 95
    // and 165.
    const int distance = tab(0).width + tab(1).width / 2;
    sendToCapture(wxEVT_MOTION, start + wxPoint(20, 0));
    sendToCapture(wxEVT_MOTION, start + wxPoint(distance, 0));
    EXPECT_EQ(tab(1).window, pages[0]) << "swapped as soon as the centre passed";
    EXPECT_TRUE(tab(1).dragged);
    sendToCapture(wxEVT_LEFT_UP, start + wxPoint(distance, 0));
    EXPECT_FALSE(tab(1).dragged);
    settleAnimation();
    EXPECT_EQ(tab(0).window, pages[1]);
    // On release the tab may still be away from its slot; it slides there, so its position is
    // checked after settling.
    EXPECT_EQ(tab(1).x, tab(0).x + tab(0).width) << "the dropped tab slid into its slot";
}

TEST_F(TabBarTest, WithoutReorderADragMovesNothing)
{
    add(0, "First tab");
    add(1, "Second tab");
    settleAnimation();
    // Calls the drag handlers directly, past the driver, so the bar itself has to refuse.
    // Reordering is never switched on here, which also pins it as off by default.
    uw::DragInfo info;
    info.start = wxPoint(0, 0);
    info.current = wxPoint(200, 0);
    bar->setCurrentIndex(0);
    bar->dragStarted(info);
    bar->dragMoved(info);
    EXPECT_EQ(tab(0).window, pages[0]);
    EXPECT_FALSE(tab(0).dragged);
}

TEST_F(TabBarTest, ButtonsActOnReleaseOverThemAndScrollButtonsOnPress)
{
    bar->setShowCloseButton(true);
    add(0, "a");
    bar->setCurrentIndex(0);
    int closes = 0;
    bar->closeWindowRequested.connect(
        [&](wxWindow* window)
        {
            EXPECT_EQ(window, pages[0]);
            ++closes;
        });
    const uw::TabItem& close = bar->button(uw::TabBarButtonClose);
    const wxPoint onClose(close.x + close.width / 2, 10);
    pressAt(onClose);
    EXPECT_EQ(bar->pressedButton(), uw::TabBarButtonClose);
    // The bar is 24 high, so y = 30 lies below it and the release hits no button.
    releaseAt(wxPoint(5, 30));
    EXPECT_EQ(closes, 0) << "released outside";
    EXPECT_EQ(bar->pressedButton(), 0);

    pressAt(onClose);
    releaseAt(onClose);
    EXPECT_EQ(closes, 1);

    // A right click selects a tab but presses nothing and starts no drag.
    add(1, "b");
    settleAnimation();
    pressAt(wxPoint(tab(1).x + 3, 10), wxEVT_RIGHT_DOWN);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(bar->pressedButton(), 0);
    EXPECT_EQ(uw::DragEventHandler::instance().handler(), nullptr);

    // Scroll buttons step on the press and repeat every 400 ms while held.
    for (int i = 2; i < 8; ++i)
        add(i, wxString::Format("Another long tab %d", i));
    settleAnimation();
    // The steps below go to index 2; a lower limit would stop them and look like a missing repeat.
    ASSERT_GT(bar->largestFirstVisible(), 2);
    const uw::TabItem& right = bar->button(uw::TabBarButtonScrollRight);
    pressAt(wxPoint(right.x + right.width / 2, 10));
    EXPECT_EQ(bar->currentGroup()->firstVisible, 1);
    EXPECT_EQ(bar->autoScrollDirection(), 1);
    // Takes the starting time without letting any pass. From here 300 ms is short of the 400 ms
    // interval, and 450 ms is past it once, so exactly one more step follows.
    bar->animationTick();
    tick(300);
    EXPECT_EQ(bar->currentGroup()->firstVisible, 1);
    tick(150);
    EXPECT_EQ(bar->currentGroup()->firstVisible, 2);
    releaseAt(wxPoint(5, 30));
    EXPECT_EQ(bar->autoScrollDirection(), 0);
    // Longer than a whole interval, so a repeat that outlived the release would show up here.
    tick(500);
    EXPECT_EQ(bar->currentGroup()->firstVisible, 2);
}

TEST_F(TabBarTest, HoverFadesInAndOutButNeverOnTheCurrentTab)
{
    add(0, "a");
    add(1, "b");
    settleAnimation();
    bar->setCurrentIndex(0);
    // The pair is a tab index and a button; 0 stands for no button, and -1 in the first place for
    // no tab. The current tab still sets the tooltip, though it does not fade.
    bar->updateHover({0, 0});
    EXPECT_FALSE(bar->isHoverAnimating());
    EXPECT_EQ(bar->GetToolTipText(), "a tip");
    bar->updateHover({1, 0});
    bar->animationTick();
    tick(100);
    // Half of the 200 ms gives exactly half the amount: the fade is linear, unlike the eased tab
    // widths.
    EXPECT_FLOAT_EQ(tab(1).hoverAmount, 0.5f);
    tick(100);
    EXPECT_FLOAT_EQ(tab(1).hoverAmount, 1.0f);
    bar->updateHover({-1, uw::TabBarButtonScrollLeft});
    EXPECT_EQ(bar->GetToolTipText(), "Scroll Left");
    tick(200);
    EXPECT_FLOAT_EQ(tab(1).hoverAmount, 0.0f);
    EXPECT_EQ(tab(0).hoverAmount, 0.0f);
}

TEST_F(TabBarTest, ClassicLookByPixels)
{
    bar->SetSize(0, 0, 500, 24);
    bar->updateLayout();
    for (int i = 0; i < 6; ++i)
        add(i, wxString::Format("Tab %d long title", i));
    settleAnimation();
    bar->setCurrentIndex(0);
    // Tab 0 is current and nothing is scrolled, so this picture shows the left end of an
    // overflowing bar.
    wxImage image = paint(bar, false);
    const int h = bar->GetClientSize().y;
    // Background gradient, bottom edge lines and the active tab in white.
    EXPECT_EQ(pixelText(image, bar->tabsLeft() - 1, 0), "#BBBBBB");
    EXPECT_EQ(pixelText(image, 1, h - 1), "#FFFFFF");
    EXPECT_EQ(pixelText(image, 1, h - 2), "#AAAAAA");
    EXPECT_EQ(pixelText(image, tab(0).x + tab(0).width - 3, h - 2), "#FFFFFF")
        << "no line under the current tab";
    EXPECT_EQ(pixelText(image, tab(0).x + tab(0).width - 3, 5), "#FFFFFF");
    // An inactive tab runs from (221,221,221) at the top to (204,204,204) at its bottom.
    EXPECT_EQ(pixelText(image, tab(1).x + tab(1).width - 3, 3), "#DDDDDD");
    // Sampled one row above the bottom line, where the gradient is near its end value; the
    // tolerance of 2 absorbs rounding.
    EXPECT_NEAR(image.GetRed(tab(1).x + tab(1).width - 3, h - 3), 204, 2);
    EXPECT_EQ(pixelText(image, tab(1).x + tab(1).width - 3, h - 2), "#AAAAAA")
        << "the line runs under inactive tabs";
    // The left arrow is hidden at the first position, the right one shows.
    const uw::TabItem& left = bar->button(uw::TabBarButtonScrollLeft);
    const uw::TabItem& right = bar->button(uw::TabBarButtonScrollRight);
    // Returns the lowest red value inside a button, leaving out its edges. A drawn arrow pulls it
    // below 100, while a hidden one leaves only the light background above 150. The image is
    // captured by reference, so after the repaint below the same lambda reads the new picture.
    auto darkest = [&](const uw::TabItem& item)
    {
        int value = 255;
        for (int y = 4; y < h - 2; ++y)
            for (int x = item.x + 1; x < item.x + item.width - 2; ++x)
                value = std::min<int>(value, image.GetRed(x, y));
        return value;
    };
    EXPECT_GT(darkest(left), 150);
    EXPECT_LT(darkest(right), 100);
    // Ten steps exceed the six tabs, so the bar ends at its last position and the arrows swap
    // roles.
    for (int i = 0; i < 10; ++i)
        bar->scrollRight();
    image = paint(bar, false);
    EXPECT_LT(darkest(left), 100);
    EXPECT_GT(darkest(right), 150);
}

TEST_F(TabBarTest, FlatLookByPixels)
{
    bar->SetBackgroundColour(wxColour(240, 240, 240));
    bar->setFlatStyle(true);
    add(0, "First");
    add(1, "Second");
    uw::PageInfo disabled;
    disabled.title = "Off";
    bar->insertTab(pages[2], disabled, -1);
    bar->findTab(pages[2])->enabled = false;
    settleAnimation();
    bar->setCurrentIndex(0);
    const wxImage image = paint(bar, true);
    // Read from the system instead of fixed, so the test does not depend on the theme it runs
    // under.
    const wxColour highlight = uw::SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxString highlightText = highlight.GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_EQ(pixelText(image, tab(0).x + 1, 1), highlightText) << "the current tab is filled with Highlight";
    EXPECT_EQ(pixelText(image, tab(1).x + 1, 1), "#F0F0F0") << "others show the background";
    EXPECT_EQ(pixelText(image, 100, bar->GetClientSize().y - 1), highlightText);
    // The disabled tab is still on the plain background: halfway between it and itself.
    EXPECT_EQ(pixelText(image, tab(2).x + 1, 1), "#F0F0F0");
    // Both arrows always show in the flat look.
    EXPECT_TRUE(bar->button(uw::TabBarButtonScrollLeft).showIcon);
    EXPECT_TRUE(bar->button(uw::TabBarButtonScrollRight).showIcon);
}

std::vector<wxString> labelsOf(const wxMenu& menu)
{
    std::vector<wxString> labels;
    // The label text comes without mnemonics, so "Set & Match" keeps its ampersand here only if
    // the menu escaped it; a bare one would be swallowed.
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("---") : item->GetItemLabelText());
    return labels;
}

TEST_F(TabBarTest, GroupMenuListsTheGroupsWithTheCurrentOneChecked)
{
    const ulvo::Uuid runs = bar->addGroup("Runs");
    bar->addGroup("Set & Match");
    bar->selectGroup(runs);
    std::unique_ptr<uw::MenuPopup> menu = bar->buildGroupMenu();
    EXPECT_EQ(labelsOf(*menu), (std::vector<wxString>{"New Group...", "Manage...", "---", "Ungrouped", "Runs",
                                                      "Set & Match"}));
    // Positions count the separator too: it is at 2, Ungrouped at 3 and Runs at 4.
    EXPECT_FALSE(menu->FindItemByPosition(3)->IsChecked());
    EXPECT_TRUE(menu->FindItemByPosition(4)->IsChecked());

    int manage = 0;
    bar->manageGroupsRequested.connect([&] { ++manage; });
    // The event is handed straight to the menu, so choosing an entry needs no popup on the screen.
    wxCommandEvent choose(wxEVT_MENU, menu->FindItemByPosition(1)->GetId());
    menu->ProcessEvent(choose);
    EXPECT_EQ(manage, 1);
    wxCommandEvent ungrouped(wxEVT_MENU, menu->FindItemByPosition(3)->GetId());
    menu->ProcessEvent(ungrouped);
    EXPECT_EQ(bar->currentGroupId(), TabBar::ungroupedId());

    bar->setShowNewGroupItem(false);
    bar->setShowManageItem(false);
    // A menu reflects the settings at the time it was built, so it is built anew. With both
    // commands gone, the separator goes too.
    menu = bar->buildGroupMenu();
    EXPECT_EQ(labelsOf(*menu), (std::vector<wxString>{"Ungrouped", "Runs", "Set & Match"}));
}

TEST_F(TabBarTest, WindowListShowsTheGroupsTabsAndMarksTheCurrentOne)
{
    uw::PageInfo info;
    info.title = "Map";
    wxImage red(8, 8);
    red.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    // Adds an opaque alpha channel, so the 32-bit icon starts out fully visible and any
    // transparency found later comes from the mark.
    red.InitAlpha();
    info.icon = uw::Icon(wxBitmap(red, 32));
    bar->insertTab(pages[0], info, -1);
    add(1, "Laps & Splits");
    bar->setCurrentIndex(0);
    std::unique_ptr<uw::MenuPopup> menu = bar->buildWindowListMenu();
    EXPECT_EQ(labelsOf(*menu), (std::vector<wxString>{"Ungrouped", "---", "Map", "Laps & Splits"}))
        << "no separator or groups";
    const auto* mapItem = dynamic_cast<uw::MenuItem*>(menu->FindItemByPosition(2));
    ASSERT_NE(mapItem, nullptr);
    // The 8-pixel icon of the current tab comes back 12 pixels wide, with a border around it:
    // opaque at the corner, half transparent one pixel further in. The point (5, 5) lies inside
    // the icon and keeps its red.
    const wxImage mark = mapItem->icon().getBitmap(bar).ConvertToImage();
    ASSERT_EQ(mark.GetWidth(), 12);
    EXPECT_EQ(pixelText(mark, 0, 0), "#335EA8");
    EXPECT_EQ(mark.GetAlpha(0, 0), 255);
    EXPECT_EQ(mark.GetAlpha(1, 1), 127);
    EXPECT_EQ(pixelText(mark, 5, 5), "#FF0000");

    bar->addGroup("Runs & Tests");
    menu = bar->buildWindowListMenu();
    EXPECT_EQ(labelsOf(*menu), (std::vector<wxString>{"Ungrouped", "---", "Map", "Laps & Splits", "---",
                                                      "Ungrouped", "Runs & Tests"}));
    wxMenu* sub = menu->FindItemByPosition(5)->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(labelsOf(*sub), (std::vector<wxString>{"Map", "Laps & Splits"}));
    // The entry is in a submenu, so the event goes to that submenu; choosing it has to select the
    // tab in the bar as well.
    wxCommandEvent choose(wxEVT_MENU, sub->FindItemByPosition(1)->GetId());
    sub->ProcessEvent(choose);
    EXPECT_EQ(bar->currentWindow(), pages[1]);
}

} // namespace
