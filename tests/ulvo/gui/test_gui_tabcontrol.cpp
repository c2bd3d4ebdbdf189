/*
 * Checks a TabControl as a whole: which page is shown, who is its parent, and which signals come
 * out when pages or groups change. Pages start as children of the frame and move under the
 * control's page panel when added; only the selected one is visible. Tests reach the inner bar
 * through tabBar() to trigger a close or read its layout. Several cases cover lifetime, where a
 * page or the control itself is destroyed while the control is in use.
 */
#include "ulvo_gui_wx_tabcontrol.h"

#include "shown_frame_fixture.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_pagecontainer.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/weakref.h>

namespace
{

namespace uw = ulvo::gui::wx;
using uw::TabControl;
using uw::TabPage;

class TabControlTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        control = new TabControl(frame);
        control->SetSize(400, 300);
    }
    wxPanel* addPanel(const wxString& title, const wxSize& best = wxSize(40, 40))
    {
        auto* page = new wxPanel(frame);
        // Fixes the page's minimum size, which the control's best size is computed from.
        page->SetInitialSize(best);
        uw::PageInfo info;
        info.title = title;
        control->addPage(page, info);
        return page;
    }

    // The fixture does not touch this pointer after a test, so a test may delete the control
    // itself.
    TabControl* control = nullptr;
};

TEST_F(TabControlTest, TheFirstPageIsSelectedAndTheBestSizeHoldsTheLargestPage)
{
    std::vector<wxWindow*> selected;
    control->windowSelected.connect([&](wxWindow* window) { selected.push_back(window); });
    wxPanel* wide = addPanel("Wide", wxSize(300, 50));
    wxPanel* tall = addPanel("Tall", wxSize(80, 220));
    // Only the first page is selected on its own; adding the second emits nothing.
    EXPECT_EQ(selected, std::vector<wxWindow*>{wide});
    EXPECT_EQ(control->selectedWindow(), wide);
    EXPECT_EQ(wide->GetParent(), control->pagePanel());
    EXPECT_TRUE(wide->IsShown());
    EXPECT_FALSE(tall->IsShown());
    const wxSize best = control->GetBestSize();
    EXPECT_GE(best.x, 300);
    // The height is the tallest page plus the tab bar. The width is only bounded from below, since
    // something other than the pages may need more.
    EXPECT_EQ(best.y, 220 + control->tabBar()->GetMinSize().y);
}

TEST_F(TabControlTest, SelectionByIndexIsClampedAndShowsThePage)
{
    wxPanel* pages[3] = {addPanel("a"), addPanel("b"), addPanel("c")};
    const struct
    {
        int index;
        int expected;
    } cases[] = {{2, 2}, {-1, 0}, {99, 2}, {1, 1}};
    for (const auto& c : cases)
    {
        control->selectIndex(c.index);
        EXPECT_EQ(control->selectedIndex(), c.expected) << c.index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pages[i]->IsShown(), i == c.expected) << c.index << " page " << i;
    }
    EXPECT_EQ(control->windowAt(1), pages[1]);
    // Unlike selectIndex(), lookups do not clamp: an index outside the range gives null or an
    // empty page.
    EXPECT_EQ(control->windowAt(3), nullptr);
    EXPECT_TRUE(control->pageAt(-1).isEmpty());
}

TEST_F(TabControlTest, CloseRemovesAndDestroysUnlessSomebodyListens)
{
    wxWeakRef<wxPanel> first(addPanel("a"));
    addPanel("b");
    control->tabBar()->requestClose();
    EXPECT_EQ(first.get(), nullptr) << "destroyed later";
    runPosted();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(control->pageCount(), 1);

    int asked = 0;
    // Once a listener is connected, the control only asks and no longer removes the page itself.
    control->windowCloseRequested.connect([&](wxWindow*) { ++asked; });
    control->tabBar()->requestClose();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(control->pageCount(), 1) << "the listener decides";
}

TEST_F(TabControlTest, ASlotDestroyingTheControlEndsTheRemoval)
{
    wxPanel* page = addPanel("a");
    bool windowSignal = false;
    // The control dies while its own removePage() is still running. After this signal the method
    // must notice that and return without touching a member or emitting windowRemoved.
    control->pageRemoved.connect([&](const TabPage&) { delete control; });
    control->windowRemoved.connect([&](wxWindow*) { windowSignal = true; });
    control->removePage(page);
    EXPECT_FALSE(windowSignal);
}

TEST_F(TabControlTest, APageDestroyedWhileShownLosesItsTab)
{
    wxPanel* shown = addPanel("a");
    wxPanel* other = addPanel("b");
    std::vector<wxWindow*> removed;
    control->windowRemoved.connect([&](wxWindow* window) { removed.push_back(window); });
    delete shown;
    // The window is already deleted, so its address is only compared, never used.
    EXPECT_EQ(removed, std::vector<wxWindow*>{shown});
    EXPECT_EQ(control->pageCount(), 1);
    EXPECT_EQ(control->selectedWindow(), other);
    EXPECT_TRUE(other->IsShown());
}

TEST_F(TabControlTest, SizerPagesAdoptTheirWindows)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    auto* top = new wxButton(frame, wxID_ANY, "top");
    auto* deep = new wxButton(frame, wxID_ANY, "deep");
    sizer->Add(top);
    inner->Add(deep);
    sizer->Add(inner);
    // Added first so that it takes the automatic selection; the sizer page then stays hidden until
    // it is selected below.
    addPanel("window page");
    uw::PageInfo info;
    info.title = "sizer page";
    control->insertPage(sizer, info, -1);
    EXPECT_EQ(top->GetParent(), control->pagePanel());
    // This button sits in the nested sizer, so adopting has to go through the whole tree and not
    // just the top level.
    EXPECT_EQ(deep->GetParent(), control->pagePanel());
    EXPECT_FALSE(top->IsShown());
    std::vector<wxWindow*> windows;
    control->windowSelected.connect([&](wxWindow* window) { windows.push_back(window); });
    control->selectPage(sizer);
    EXPECT_EQ(windows, std::vector<wxWindow*>{nullptr}) << "a sizer page has no window";
    EXPECT_TRUE(top->IsShown());
    EXPECT_TRUE(deep->IsShown());
}

TEST_F(TabControlTest, GroupsReportTheirChanges)
{
    int changes = 0;
    control->groupsChanged.connect([&] { ++changes; });
    const ulvo::Uuid runs = control->createGroup("Runs");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(control->addGroup("Again", runs));
    EXPECT_EQ(changes, 1) << "a refused add emits nothing";
    EXPECT_EQ(control->groupCount(), 2);
    EXPECT_EQ(control->groupIndex(runs), 1);
    wxPanel* page = addPanel("a");
    std::vector<wxWindow*> moved;
    control->windowMovedToGroup.connect([&](wxWindow* window) { moved.push_back(window); });
    control->moveToGroup(page, runs);
    EXPECT_EQ(moved, std::vector<wxWindow*>{page});
    EXPECT_EQ(control->groupOfPage(page), runs);
    control->deleteGroup(runs);
    // Two changes in all, from creating and deleting the group; moving a page between groups does
    // not count as one.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(control->groupOfPage(page).isNil()) << "back in the default group";
}

TEST_F(TabControlTest, MinimalStyleHidesEveryExtra)
{
    // A second control beside the fixture's. With no buttons at either side, the tab area has to
    // span the bar's whole client width.
    auto* minimal = new TabControl(frame, TabControl::MinimalTabBar | TabControl::Framed);
    minimal->SetSize(300, 100);
    EXPECT_TRUE(minimal->tabBar()->isFlatStyle());
    EXPECT_EQ(minimal->tabBar()->tabsLeft(), 0) << "no group or scroll buttons";
    EXPECT_EQ(minimal->tabBar()->tabsRight(), minimal->tabBar()->GetClientSize().x)
        << "no buttons on the right";
    std::unique_ptr<uw::MenuPopup> menu = minimal->tabBar()->buildGroupMenu();
    EXPECT_EQ(menu->GetMenuItemCount(), 1u) << "only the default group";
}

} // namespace
