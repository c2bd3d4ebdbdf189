/*
 * Checks the window that switches between pages, their views and tool panes: the order it lists
 * them in, how keys move the choice, and what activates or dismisses it. The tests set the order
 * of use by touching panes, open the window, send made-up events through the application's filter
 * and read the result from its grids. Closing and activation finish in posted work, so runPosted
 * or a pump has to come before the result is checked.
 */
#include "tools_navigationframe.h"

#include "../../workspace/gui/workspace_gui_support.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"

#include "ulvo_gui_wx_modelgrid.h"

#include <wx/statbmp.h>

#include <string>
#include <vector>

namespace
{

class NavigationFrameTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        makeDocumentPanel();
        first = document->currentWorkPage();
    }
    // The weak reference is null if the window has already gone, so only one left open is
    // destroyed. Posted work runs while the workspace still stands.
    void TearDown() override
    {
        if (navigator)
            navigator->Destroy();
        runPosted();
        WorkspaceFixture::TearDown();
    }

    // One pane per title on the page, touched from the last title to the first, so the first
    // title is the most recent.
    std::vector<DockedWindow*> addViews(WorkPage* page, const std::vector<const wchar_t*>& titles)
    {
        std::vector<DockedWindow*> panes;
        int x = 0;
        for (const wchar_t* title : titles)
        {
            auto* pane = new DockedWindow(new wstest::TestView(page->clientWindow(), title), title);
            page->add(pane, DockPositionInside);
            // Panes are 100 wide and start at 0, 110, 220 and so on, which leaves 10 pixels
            // between them, so none overlaps another.
            pane->setRect(x, 0, 100, 80, 3);
            x += 110;
            panes.push_back(pane);
        }
        page->finishLayout();
        for (auto pane = panes.rbegin(); pane != panes.rend(); ++pane)
            (*pane)->infos().active()->touch();
        return panes;
    }
    // Does not touch the pane, so a test that depends on the order of tools has to do that itself.
    DockedWindow* addTool(const wchar_t* title)
    {
        auto* pane = new DockedWindow(new wstest::TestView(area->clientWindow(), title), title);
        area->add(pane, DockPositionLeft);
        area->layout();
        return pane;
    }

    // The window that had the focus decides where the choice starts: on its view in the page list,
    // or on its pane in the tool list.
    NavigationFrame* open(wxWindow* focused)
    {
        navigator = new NavigationFrame(frame, focused, document, area);
        navigator->Show();
        return navigator;
    }
    std::string selectedPageText()
    {
        const ulvo::ModelIndex index = navigator->pageGrid()->selection().first();
        return navigator->pageModel()->text(index, 0).utf8_string();
    }
    // Row 0 is the page's title and its views follow, so a page with four views gives five texts.
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < navigator->pageModel()->entryCount(c); ++r)
            texts.push_back(navigator->pageModel()->text(ulvo::ModelIndex(r, c), 0).utf8_string());
        return texts;
    }
    // Returns what the application's event filter answers: 1 when the key was used up, -1 when it
    // goes on to normal handling.
    int key(wxEventType type, int code, bool shift = false, bool alt = false)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        event.SetAltDown(alt);
        return app.filter(event);
    }
    // Closing can be seen at three stages: already deleted, queued for deletion, or just hidden.
    bool closing() { return !navigator || navigator->IsBeingDeleted() || !navigator->IsShown(); }

    ScopedUlvoApp app;
    WorkPage* first = nullptr;
    wxWeakRef<NavigationFrame> navigator;
};

TEST_F(NavigationFrameTest, CtrlTabAndCtrlShiftTabStepByRecencyAndCtrlUpActivates)
{
    struct Case
    {
        bool shift;
        const char* chosen;
    };
    // With rows Laps, A, B, C and A chosen, Tab goes to B. Shift+Tab would reach the title in row
    // 0 but passes over it and comes round to C.
    for (const Case c : {Case{false, "B"}, Case{true, "C"}})
    {
        SCOPED_TRACE(c.chosen);
        WorkPage* page = document->createWorkPageTab(L"Laps", {}, true, false);
        const std::vector<DockedWindow*> panes = addViews(page, {L"A", L"B", L"C"});
        // Another page is in front when the window opens, so the later check of the current page
        // proves that it was really switched.
        document->selectPage(first);
        wxWindow* a = panes[0]->infos().active()->window();
        open(a);
        // The column is taken from the selection because the second round adds another page named
        // Laps, which moves the column's number.
        EXPECT_EQ(column(navigator->pageGrid()->selection().first().column()),
                  (std::vector<std::string>{"Laps", "A", "B", "C"}));
        EXPECT_EQ(selectedPageText(), "A");
        EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_TAB, c.shift), 1);
        EXPECT_EQ(selectedPageText(), c.chosen);
        EXPECT_EQ(key(wxEVT_KEY_UP, WXK_CONTROL), 1);
        EXPECT_TRUE(closing());
        runPosted();
        // The letter gives the index into the panes: 'B' - 'A' is 1.
        DockedWindow* chosen = panes[c.chosen[0] - 'A'];
        EXPECT_EQ(document->currentPage(), page);
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return chosen->infos().active()->mruIndex() == 0; }));
    }
}

TEST_F(NavigationFrameTest, StepsPastTheColumnEndsComeRoundAndArrowsKeepTheChosenRow)
{
    addViews(first, {L"a1", L"a2", L"a3", L"a4"});
    WorkPage* second = document->createWorkPageTab(L"Two", {}, false, false);
    addViews(second, {L"b1"});
    WorkPage* third = document->createWorkPageTab(L"Three", {}, false, false);
    addViews(third, {L"c1", L"c2", L"c3", L"c4", L"c5"});
    open(first);
    ASSERT_EQ(navigator->pageModel()->entryCount(0), 5);
    // Row 4 is a4, the last. One step on gives row 1, a1, as the title in row 0 is skipped, and
    // one step back from there gives row 4 again.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(4, 0)));
    navigator->step(1);
    EXPECT_EQ(selectedPageText(), "a1");
    navigator->step(-1);
    EXPECT_EQ(selectedPageText(), "a4");
    // From the title too.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    navigator->step(-1);
    EXPECT_EQ(selectedPageText(), "a4");

    // Moving right from row 4: the short column shows its last entry, the long one row 4 again.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(4, 1)));
    // Column 1 has the title and b1, so its last row is 1.
    EXPECT_EQ(navigator->pageGrid()->selection().first(), ulvo::ModelIndex(1, 1));
    // Row 1 is asked for, as an arrow from the short column would, but the row chosen before it,
    // 4, is restored because this column reaches that far.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(1, 2)));
    EXPECT_EQ(navigator->pageGrid()->selection().first(), ulvo::ModelIndex(4, 2));
}

TEST_F(NavigationFrameTest, ToolsStepByRecencyAndAltTabSwitchesLists)
{
    addViews(first, {L"page view"});
    DockedWindow* older = addTool(L"Older");
    DockedWindow* recent = addTool(L"Recent");
    // Touched after the older one, Recent heads the list, although it was also added last.
    older->infos().active()->touch();
    recent->infos().active()->touch();
    open(recent->infos().active()->window());
    const auto toolRow = [this] { return navigator->toolGrid()->selection().first().row(); };
    ASSERT_EQ(navigator->toolModel().tools().size(), 2u);
    EXPECT_EQ(navigator->toolModel().tools()[0]->title(), L"Recent");
    EXPECT_EQ(toolRow(), 0);
    EXPECT_TRUE(navigator->toolListHasFocus());
    key(wxEVT_KEY_DOWN, WXK_TAB);
    EXPECT_EQ(toolRow(), 1);
    // Just one list at a time offers a choice: the pages have no selection until they are switched
    // to.
    EXPECT_FALSE(navigator->pageGrid()->selection().first().isValid());

    EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_TAB, false, true), 1);
    EXPECT_FALSE(navigator->toolListHasFocus());
    EXPECT_EQ(navigator->pageGrid()->selection().first(), ulvo::ModelIndex(0, 0));
    // The tool list keeps its row when it loses the focus, which is why Older is still chosen when
    // the focus returns below.
    EXPECT_EQ(toolRow(), 1);
    // Left from the first column and Right from the tools switch too; Left elsewhere does not.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_LEFT), 1);
    EXPECT_TRUE(navigator->toolListHasFocus());
    // The tool list has nothing to its left, so the key is passed on.
    EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_LEFT), -1);
    EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_RIGHT), 1);
    EXPECT_FALSE(navigator->toolListHasFocus());
    EXPECT_EQ(key(wxEVT_KEY_DOWN, WXK_RIGHT), -1);
    key(wxEVT_KEY_DOWN, WXK_TAB, false, true);
    EXPECT_TRUE(navigator->toolListHasFocus());
    key(wxEVT_KEY_UP, WXK_CONTROL);
    runPosted();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return older->infos().active()->mruIndex() == 0; }));
}

TEST_F(NavigationFrameTest, EscapeAClickOutsideAndDeactivationCloseWithoutAChange)
{
    addViews(first, {L"A", L"B"});
    WorkPage* other = document->createWorkPageTab(L"Other", {}, false, false);
    const int escape = 0, click = 1, deactivate = 2, sizing = 3;
    for (int how : {escape, click, deactivate, sizing})
    {
        SCOPED_TRACE(how);
        open(first);
        // The other page's title is chosen first. If one of these ways out activated the choice,
        // the current page would change.
        navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 1)));
        if (how == escape)
            key(wxEVT_KEY_DOWN, WXK_ESCAPE);
        else if (how == click)
        {
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetEventObject(frame);
            // Mouse events carry positions relative to their window, so a point 20 pixels beyond
            // the corner on the screen is converted for the frame.
            const wxRect outside = navigator->GetScreenRect();
            press.SetPosition(
                frame->ScreenToClient(wxPoint(outside.GetRight() + 20, outside.GetBottom() + 20)));
            app.filter(press);
        }
        else if (how == deactivate)
        {
            // False means the application is losing its activation.
            wxActivateEvent away(wxEVT_ACTIVATE_APP, false);
            app.filter(away);
        }
        else
        {
            wxSizeEvent resized(wxRect(0, 0, 10, 10), wxEVT_SIZING);
            resized.SetEventObject(frame);
            app.filter(resized);
        }
        EXPECT_TRUE(closing());
        runPosted();
        EXPECT_EQ(document->currentPage(), first);
    }
    // A press inside keeps it open; a page title only switches the page.
    open(first);
    wxMouseEvent inside(wxEVT_LEFT_DOWN);
    inside.SetEventObject(navigator->pageGrid());
    inside.SetPosition(wxPoint(3, 3));
    app.filter(inside);
    EXPECT_FALSE(closing());
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 1)));
    key(wxEVT_KEY_DOWN, WXK_RETURN);
    runPosted();
    EXPECT_EQ(document->currentPage(), other);
}

TEST_F(NavigationFrameTest, AnUnbuiltPageListsItsSavedTitlesAndKeepsTheirOrderWhenBuilt)
{
    WorkPage* saved = document->createWorkPageTab(L"Saved", {}, false, false);
    addViews(saved, {L"zulu", L"alpha", L"mike"});
    // `this->` is needed because the local page named `saved` hides the fixture's function.
    const ulvo::String layout = this->saved([&](ulvo::Archive& out) { document->saveTabs(out); });
    document->closeAllTabs();
    load(layout, area, [&](ulvo::Archive& in) { document->loadTabs(in); });
    settle();
    ASSERT_EQ(document->pageCount(), 2);
    auto* unbuilt = dynamic_cast<WorkPage*>(document->pageAt(1));
    ASSERT_NE(unbuilt, nullptr);
    ASSERT_TRUE(unbuilt->isDeferred());
    open(document->pageAt(0));
    // The titles are not in alphabetical order, so a sorted list would be noticed.
    const std::vector<std::string> listed = column(1);
    EXPECT_EQ(listed.front(), "Saved");
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 1, listed.end()),
              (std::vector<std::string>{"zulu", "alpha", "mike"}));
    // Listing a page must not build it; that waits until one of its entries is previewed.
    EXPECT_TRUE(unbuilt->isDeferred());
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(2, 1)));
    navigator->updatePreview();
    EXPECT_FALSE(unbuilt->isDeferred());
    // Building replaces the saved titles with real views, and the rows must stay put, or the
    // choice in row 2 would turn into another view.
    EXPECT_EQ(column(1), listed);
    ASSERT_TRUE(navigator->pageModel()->entryAt(ulvo::ModelIndex(2, 1)));
    EXPECT_TRUE(navigator->pageModel()->entryAt(ulvo::ModelIndex(2, 1))->info);
    EXPECT_TRUE(navigator->previewBitmap()->GetBitmap().IsOk());
}

TEST_F(NavigationFrameTest, ThePreviewShowsThePagesViews)
{
    auto* view = new wstest::TestView(first->clientWindow(), L"red");
    view->SetBackgroundColour(*wxRED);
    auto* pane = new DockedWindow(view, L"red");
    first->add(pane, DockPositionInside);
    pane->setRect(0, 0, 300, 200, 3);
    first->finishLayout();
    settle();
    open(first);
    // The page's title: nothing is tinted.
    navigator->pageGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    navigator->updatePreview();
    // The frame must be left able to repaint once the preview has been taken.
    EXPECT_FALSE(frame->IsFrozen());
    const wxImage preview = navigator->previewBitmap()->GetBitmap().ConvertToImage();
    ASSERT_TRUE(preview.IsOk());
    // Counts pixels that are close to pure red rather than equal to it, since scaling may shift
    // the colour at the edges.
    int red = 0;
    for (int y = 0; y < preview.GetHeight(); ++y)
        for (int x = 0; x < preview.GetWidth(); ++x)
            red += preview.GetRed(x, y) > 200 && preview.GetGreen(x, y) < 60 && preview.GetBlue(x, y) < 60;
    // More than a third must be red: of a 300 by 200 preview, over 20000 of 60000 pixels. An empty
    // or grey picture fails.
    EXPECT_GT(red, preview.GetWidth() * preview.GetHeight() / 3);
}

} // namespace
