/*
 * Checks what a view in the workspace does on its own: how its title and its pane's title affect
 * each other, how its properties are saved and read, which project it follows, how it prints and
 * what its context menu offers. The fixture docks test views into the area and answers the modal
 * rename prompt through a hook. Titles pass from pane to view at docking and from view to pane on
 * a rename, so several tests compare both ends.
 */
#include "workspace_gui_support.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"

#include "ulvo_archivevalues.h"
#include "ulvo_gui_wx_menu.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/textdlg.h>

namespace
{

class AppPanelTest : public wstest::WorkspaceFixture
{
protected:
    // A view in a pane of the area.
    std::pair<wstest::TestView*, DockedWindow*> dockedView(const ulvo::String& paneTitle)
    {
        auto* view = new wstest::TestView(area->clientWindow());
        auto* pane = new DockedWindow(view, paneTitle);
        area->add(pane, DockPositionRight);
        area->layout();
        return {view, pane};
    }

    // Answers the rename prompt with `text`, or cancels it.
    static void answerRename(AppPanel& view, const wxString& text, bool ok)
    {
        // The hook has to be in place before promptTitle, which blocks until the dialog ends. A
        // dialog without a text entry is still ended, so the test cannot hang on it.
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog))
                    entry->SetValue(text);
                dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
            });
        view.promptTitle();
    }
};

TEST_F(AppPanelTest, TheTitleFollowsThePaneUntilRenamedAndBlanksEmptyBoth)
{
    auto [view, pane] = dockedView(L"Pane title");
    DockedWindowInfo* info = pane->findInfo(view);
    ASSERT_NE(info, nullptr);
    // The view had no title of its own, so docking gave it the pane's.
    EXPECT_EQ(view->getTitle(), L"Pane title");
    // Once adopted, the view keeps the title when the pane's record changes.
    info->setTitle(L"Other");
    EXPECT_EQ(view->getTitle(), L"Pane title");

    int changes = 0;
    view->titleChanged.connect([&](const ulvo::String&) { ++changes; });
    // Setting the title it already has must not raise the signal.
    view->setTitle(L"Pane title");
    EXPECT_EQ(changes, 0);

    // Blanks and tabs are cut from both ends, while the two spaces inside stay. The rename reaches
    // the pane's record too, and signals once.
    answerRename(*view, L"  Brake  temps \t", true);
    EXPECT_EQ(view->getTitle(), L"Brake  temps");
    EXPECT_EQ(info->title(), L"Brake  temps");
    EXPECT_EQ(changes, 1);
    answerRename(*view, L"ignored", false);
    EXPECT_EQ(view->getTitle(), L"Brake  temps");
    // A name of blanks only is trimmed to nothing and accepted as empty; the title does not fall
    // back to the pane's old one.
    answerRename(*view, L"   ", true);
    EXPECT_EQ(view->getTitle(), L"");
    EXPECT_EQ(info->title(), L"");
}

TEST_F(AppPanelTest, AnOwnTitleReachesThePaneWhenItDocks)
{
    auto* view = new wstest::TestView(area->clientWindow());
    // Set before docking: a view that already has a title keeps it and overwrites the one given to
    // the pane.
    view->setTitle(L"Own");
    auto* pane = new DockedWindow(view, L"given");
    area->add(pane, DockPositionRight);
    EXPECT_EQ(pane->findInfo(view)->title(), L"Own");
}

TEST_F(AppPanelTest, PropertiesTravelUnderTheirCategoriesAndBindTheArchivesProject)
{
    auto* view = new wstest::TestView(area, L"speed", 42);
    view->setTitle(L"Gauge");
    // The same serialize method writes and reads; the archive it is handed decides which.
    const ulvo::String text = saved([&](ulvo::Archive& out) { view->serialize(out); });
    EXPECT_NE(text.Find(L"<properties>"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(LR"(<title value="Gauge"/>)"), wxNOT_FOUND) << text;

    auto* copy = new wstest::TestView(area);
    EXPECT_EQ(copy->project(), nullptr);
    load(text, area, [&](ulvo::Archive& in) { copy->serialize(in); });
    EXPECT_EQ(copy->getTitle(), L"Gauge");
    EXPECT_EQ(copy->text, L"speed");
    EXPECT_EQ(copy->number, 42);
    // The copy had no project before; reading from the archive also binds it to the fixture's
    // project.
    EXPECT_EQ(copy->project(), &project);
}

TEST_F(AppPanelTest, ANewProjectRebindsEveryViewAndTheOldOnesRenamesNoLongerArrive)
{
    // Counts the renames that arrive, which shows the project the view is really listening to.
    struct RenameView : wstest::TestView
    {
        using TestView::TestView;
        void onChannelRenamed(const ryn::ChannelName&, const ryn::ChannelName&) override { ++renames; }
        int renames = 0;
    };
    auto* view = new RenameView(area);
    AppProject other;
    AppMainFrameServices::projectChanged()(&project);
    EXPECT_EQ(view->project(), &project);
    project.channelRenamed(ryn::ChannelName(L"a"), ryn::ChannelName(L"b"));
    EXPECT_EQ(view->renames, 1);
    AppMainFrameServices::projectChanged()(&other);
    EXPECT_EQ(view->project(), &other);
    // The old project still announces its rename, but the view has left it, so the count stays at
    // 1.
    project.channelRenamed(ryn::ChannelName(L"a"), ryn::ChannelName(L"b"));
    EXPECT_EQ(view->renames, 1);
    // Null unbinds the view. It also comes before `other` goes out of scope, while the view lives
    // on in the area.
    AppMainFrameServices::projectChanged()(nullptr);
    EXPECT_EQ(view->project(), nullptr);
}

TEST_F(AppPanelTest, PrintingKeepsTheAspect)
{
    struct Case
    {
        wxSize view;
        double scale;
    };
    wxPageSetupDialogData setup;
    setup.SetPaperSize(wxSize(100, 100));
    setup.SetMarginTopLeft(wxPoint(0, 0));
    setup.SetMarginBottomRight(wxPoint(0, 0));
    // The page is 1000 x 1000 without margins. A 400 x 200 view could grow by 1000 / 400 = 2.5
    // across and 1000 / 200 = 5 down; the smaller factor is used for both axes, and likewise with
    // the sides swapped.
    for (const Case& c : {Case{{400, 200}, 2.5}, Case{{200, 400}, 2.5}})
    {
        auto* view = new wstest::TestView(frame);
        view->SetSize(c.view);
        wxBitmap page(1000, 1000);
        wxMemoryDC dc(page);
        EXPECT_TRUE(view->printPage(1, dc, setup));
        double x = 0, y = 0;
        // printPage leaves its scale set on the device context, where it can be read afterwards.
        dc.GetUserScale(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.scale) << c.view.x << "x" << c.view.y;
        EXPECT_DOUBLE_EQ(y, c.scale);
        view->Destroy();
    }
}

TEST_F(AppPanelTest, AViewOutsideTheCurrentPageOffersOnlyRenameAndScreenshot)
{
    // A current page has to exist, so that the first view is outside it and not merely without
    // one.
    makeDocumentPanel();
    auto [outside, pane] = dockedView(L"tool");
    ulvo::gui::wx::MenuPopup menu;
    outside->addContextMenuItems(menu, 0, nullptr);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    // GetItemLabel returns the text with its mnemonic mark, so the ampersand is part of the
    // comparison.
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabel(), "Rena&me Window...");
    EXPECT_EQ(menu.FindItemByPosition(1)->GetItemLabel(), "Take Screen Shot");

    WorkPage* page = document->currentWorkPage();
    ASSERT_NE(page, nullptr);
    auto* inside = new wstest::TestView(page->clientWindow());
    page->add(new DockedWindow(inside, L"on page"), DockPositionInside);
    ulvo::gui::wx::MenuPopup pageMenu;
    inside->addContextMenuItems(pageMenu, 0, nullptr);
    ASSERT_EQ(pageMenu.GetMenuItemCount(), 3u);
    // A view on the page gets one more entry, a submenu for its place in the layout.
    wxMenu* layout = pageMenu.FindItemByPosition(2)->GetSubMenu();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->FindItemByPosition(0)->GetItemLabel(), "Close");
    EXPECT_TRUE(layout->FindItemByPosition(1)->IsChecked());
}

} // namespace
