/*
 * Drives the windows list dialog over a document with three tab groups and checks both sides: what
 * the dialog's tree model shows and what its actions do to the document. The fixture builds the
 * workspace first and the dialog over it; its helpers turn row numbers into model indices and play
 * drags by calling the dialog's drag methods directly. Other tests answer modal boxes, choose from
 * a popup menu and, in the last one, use a real pointer. Group rows start as 0 Ungrouped, 1 First
 * and 2 Second, and shift when a test deletes or moves a group.
 */
#include "tools_windowslistdialog.h"

#include "../../workspace/gui/workspace_gui_support.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "scoped_theme_mode.h"
#include "test_window_manager.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_treegrid.h"

#include <string>
#include <vector>

namespace
{

// The dialog works on the document, so it is made last and destroyed first. A test may replace
// `dialog`, but must leave a live one behind, because TearDown destroys whatever it points to.
class WindowsListDialogTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        makeDocumentPanel();
        buildWorkspace(*document);
        dialog = new WindowsListDialog(frame, *document);
        dialog->Show();
        // Drags and clicks aim at tab and window rows, which have a place on screen only while
        // their parents are expanded.
        dialog->grid()->expandAll(true);
        settle();
    }
    void TearDown() override
    {
        dialog->Destroy();
        // wxWidgets defers the deletion of a top-level window, so it is carried out here, before
        // the base fixture tears down the rest.
        runPosted();
        WorkspaceFixture::TearDown();
    }

    ulvo::gui::wx::TabBar* bar() { return document->tabControl()->tabBar(); }
    ulvo::ModelIndex group(int row) { return dialog->model().index(row, 0); }
    // The index is looked up afresh on each call and goes by position: once group First is
    // deleted, tab(1, 0) means Page 8 and no longer Page 6.
    ulvo::ModelIndex tab(int groupRow, int row) { return dialog->model().index(row, 0, group(groupRow)); }
    ulvo::ModelIndex window(int groupRow, int tabRow, int row)
    {
        return dialog->model().index(row, 0, tab(groupRow, tabRow));
    }
    std::vector<std::string> groupNames()
    {
        std::vector<std::string> names;
        // Read from the tab bar and not from the dialog's model, so a changed group order is
        // proven in the document itself.
        for (int g = 0; g < bar()->groupCount(); ++g)
            names.push_back(bar()->groupAt(g)->name.utf8_string());
        return names;
    }
    std::vector<std::string> tabNames(int groupRow)
    {
        std::vector<std::string> names;
        for (int t = 0; t < dialog->model().rowCount(group(groupRow)); ++t)
            names.push_back(dialog->model().text(tab(groupRow, t), ulvo::RoleText).utf8_string());
        return names;
    }
    // A drag from the selection to a point `dy` pixels off the middle of the row.
    bool dragTo(const ulvo::ModelIndex& target, int dy, bool dropIt = true)
    {
        ulvo::gui::wx::DragInfo info;
        // The drag starts at the first selected row, so a test has to select something before it
        // calls this.
        info.start = info.current = dialog->screenPointOfRow(dialog->selectedRows().front(), 0);
        dialog->dragStarted(info);
        // Scrolling can move the rows, so the target is brought into view before its screen point
        // is taken.
        dialog->grid()->ensureCellVisible(dialog->grid()->indexFromRoot(target).row(), 0);
        info.current = dialog->screenPointOfRow(target, dy);
        dialog->dragMoved(info);
        const bool dropped = dropIt && dialog->drop(false, info);
        // The drag is ended whether or not it dropped; the first argument is true when nothing was
        // dropped.
        dialog->finished(!dropped, info);
        return dropped;
    }
    bool droppableOver(const ulvo::ModelIndex& target, int dy)
    {
        ulvo::gui::wx::DragInfo info;
        info.start = info.current = dialog->screenPointOfRow(dialog->selectedRows().front(), 0);
        dialog->dragStarted(info);
        info.current = dialog->screenPointOfRow(target, dy);
        dialog->dragMoved(info);
        // Asked while the drag is still running, since the next call ends it as cancelled.
        const bool droppable = dialog->droppable();
        dialog->finished(true, info);
        return droppable;
    }

    WindowsListDialog* dialog = nullptr;
};

TEST_F(WindowsListDialogTest, TheTreeShowsGroupsTabsAndWindowsAndTheButtonsFollowTheSelection)
{
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Ungrouped", "First", "Second"}));
    EXPECT_EQ(tabNames(1), (std::vector<std::string>{"Page 6", "Page 7"}));
    // Pages hold five windows each, named after page and position: v6.2 is the third window of
    // Page 6.
    EXPECT_EQ(dialog->model().rowCount(tab(1, 0)), 5);
    EXPECT_EQ(dialog->model().text(window(1, 0, 2), ulvo::RoleText), L"v6.2");
    EXPECT_EQ(dialog->model().parent(window(1, 0, 2)), tab(1, 0));
    EXPECT_EQ(dialog->model().parent(tab(1, 0)), group(1));

    // Two rows of different kinds: Show and Rename need a single row, while Delete takes the mixed
    // selection.
    dialog->selectRows({group(1), window(1, 0, 2)});
    EXPECT_FALSE(dialog->showButton()->IsEnabled());
    EXPECT_FALSE(dialog->renameButton()->IsEnabled());
    EXPECT_TRUE(dialog->deleteButton()->IsEnabled());
    dialog->selectRows({window(2, 1, 4)});
    EXPECT_TRUE(dialog->showButton()->IsEnabled());
    // Showing a window brings its tab to the front and also switches the bar to that tab's group,
    // here from row 2 of the tree to Page 9 in Second.
    dialog->onShow();
    EXPECT_EQ(document->currentPage(), dialog->model().pageAt(tab(2, 1)));
    EXPECT_EQ(document->tabTitle(document->currentPage()), L"Page 9");
    EXPECT_EQ(bar()->currentGroupId(), bar()->groupAt(2)->id);

    dialog->selectRows({group(0)});
    // With only a group selected there are no tabs to move. The suppressor must exist before the
    // call, so that the message can be read back and no box waits for an answer.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    dialog->onMoveToGroup();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"No tabs selected!");
}

TEST_F(WindowsListDialogTest, DeletingAGroupKeepsItsTabsAndTabsOfEveryGroupClose)
{
    const int pages = document->pageCount();
    // One row of each kind, plus the default group. Page 0 and the first window of Page 8 are to
    // go, First is to lose its group but not its tabs, and Ungrouped has to survive.
    dialog->selectRows({group(0), group(1), tab(0, 0), window(2, 0, 0)});
    const ScopedThemeMode dark(1);
    {
        // The hook is set before onDelete, which does not return until its modal box is answered.
        // Its scope ends before the next hook is installed.
        AnswerHook no([](wxDialog* shown) { click(shown->FindWindow(wxID_NO)); });
        dialog->onDelete();
    }
    EXPECT_EQ(groupNames().size(), 3u);
    {
        AnswerHook yes([](wxDialog* shown) { click(shown->FindWindow(wxID_YES)); });
        dialog->onDelete();
    }
    runPosted();
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Ungrouped", "Second"}));
    // Only Page 0 is closed: Pages 6 and 7 outlive their group, so the count falls by one and Page
    // 1 becomes the first page.
    EXPECT_EQ(document->pageCount(), pages - 1);
    EXPECT_EQ(document->tabTitle(document->pageAt(0)), L"Page 1");
    // Second has moved up to row 1, so this is Page 8, with four of its five windows left. The
    // count is polled because the window need not be gone at once.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount(tab(1, 0)) == 4; }));
}

TEST_F(WindowsListDialogTest, MixedDragsTakeTheGroupAndAGroupInTheFirstGroupsUpperHalfLandsAfterIt)
{
    dialog->selectRows({group(2), tab(1, 0)});
    // Three pixels above the middle of Ungrouped would mean "before it", but the default group
    // stays first, so Second lands at row 1. Page 6, selected along with it, is not moved and
    // drops out of the selection.
    EXPECT_TRUE(dragTo(group(0), -3));
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Ungrouped", "Second", "First"}));
    ASSERT_EQ(dialog->selectedRows().size(), 1u);
    EXPECT_EQ(dialog->selectedRows().front(), group(1));

    // Windows drop nowhere.
    dialog->selectRows({window(0, 0, 1)});
    EXPECT_FALSE(droppableOver(window(0, 0, 3), 0));
    EXPECT_EQ(dialog->dragKind(), WindowsListDialog::DragNone);
    EXPECT_FALSE(droppableOver(group(0), 0));
}

TEST_F(WindowsListDialogTest, TabsDroppedOnAGroupAppendAndOnATabsUpperHalfGoBeforeIt)
{
    dialog->selectRows({tab(0, 1), tab(0, 2)});
    // Page 1 and Page 2 land behind the tabs already there, in their old order, and stay selected
    // at their new place.
    EXPECT_TRUE(dragTo(group(2), 0));
    EXPECT_EQ(tabNames(2), (std::vector<std::string>{"Page 8", "Page 9", "Page 1", "Page 2"}));
    EXPECT_EQ(dialog->selectedRows().size(), 2u);

    dialog->selectRows({tab(0, 0)});
    // Row 1 of First is Page 7, so a point in its upper half puts Page 0 between Page 6 and Page
    // 7.
    EXPECT_TRUE(dragTo(tab(1, 1), -3));
    EXPECT_EQ(tabNames(1), (std::vector<std::string>{"Page 6", "Page 0", "Page 7"}));
}

TEST_F(WindowsListDialogTest, ExpandingATabNeverOpenedBuildsItsPage)
{
    const ulvo::String layout = saved([&](ulvo::Archive& out) { document->saveTabs(out); });
    // The old dialog goes before the tabs it lists are closed and read again.
    dialog->Destroy();
    runPosted();
    document->closeAllTabs();
    load(layout, area, [&](ulvo::Archive& in) { document->loadTabs(in); });
    settle();
    // This dialog is neither shown nor expanded, so nothing has asked for the windows of Page 7
    // yet.
    dialog = new WindowsListDialog(frame, *document);
    auto* unbuilt = dynamic_cast<WorkPage*>(dialog->model().pageAt(tab(1, 1)));
    ASSERT_NE(unbuilt, nullptr);
    ASSERT_TRUE(unbuilt->isDeferred());
    // Asking for the row count is what builds the page; the five rows are its real windows.
    EXPECT_EQ(dialog->model().rowCount(tab(1, 1)), 5);
    EXPECT_FALSE(unbuilt->isDeferred());
}

TEST_F(WindowsListDialogTest, MoveToGroupOffersEveryGroupAndMovesTheSelectedTabs)
{
    // The selected window is passed over: its tab, Page 0, does not move with Page 4 and Page 5.
    dialog->selectRows({tab(0, 4), tab(0, 5), window(0, 0, 0)});
    std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = dialog->moveToGroupMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->GetItemLabel().utf8_string());
    EXPECT_EQ(labels, groupNames());
    // The items follow the group order, so item 2 is Second. The event goes straight to the menu,
    // which needs no popup on screen.
    wxCommandEvent choose(wxEVT_MENU, menu->GetMenuItems()[2]->GetId());
    menu->ProcessEvent(choose);
    EXPECT_EQ(tabNames(2), (std::vector<std::string>{"Page 8", "Page 9", "Page 4", "Page 5"}));
}

// With the real pointer, as a user has it: one click selects the row alone, whatever kind it is,
// and the buttons act on it; a double click folds a group; a press that moves drags.
TEST_F(WindowsListDialogTest, OneClickSelectsTheRowAndTheButtonsActOnIt)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
    const auto pointOf = [&](const ulvo::ModelIndex& row)
    {
        dialog->grid()->ensureCellVisible(dialog->grid()->indexFromRoot(row).row(), 0);
        return ulvo::testing::settledRect([&]
                                          { return wxRect(dialog->screenPointOfRow(row, 0), wxSize(1, 1)); })
            .GetPosition();
    };
    // Starts from two selected rows, so that a click which merely added to the selection would
    // fail.
    dialog->selectRows({group(0), tab(0, 2)});
    for (const ulvo::ModelIndex& row : {group(2), tab(1, 0), window(1, 0, 2)})
    {
        SCOPED_TRACE(dialog->model().text(row, ulvo::RoleText).utf8_string());
        ASSERT_TRUE(ulvo::testing::clickAt(pointOf(row)));
        // Until the release has ended the press.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [] { return !ulvo::gui::wx::DragEventHandler::instance().handler(); }));
        EXPECT_EQ(dialog->selectedRows(), std::vector{row});
        EXPECT_TRUE(dialog->showButton()->IsEnabled());
        EXPECT_TRUE(dialog->renameButton()->IsEnabled());
        EXPECT_TRUE(dialog->deleteButton()->IsEnabled());
    }
    // The row clicked last is a window of Page 6, so Show has to bring up that page.
    ASSERT_TRUE(ulvo::testing::clickAt(ulvo::testing::centreOf(dialog->showButton()->GetScreenRect())));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return document->currentPage() == dialog->model().pageAt(tab(1, 0)); }));

    ASSERT_TRUE(dialog->grid()->isRootIndexExpanded(group(2)));
    ASSERT_TRUE(ulvo::testing::doubleClickAt(pointOf(group(2))));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog->grid()->isRootIndexExpanded(group(2)); }));

    const wxPoint onGroup = pointOf(group(2));
    EXPECT_TRUE(
        ulvo::testing::dragWithPointer(pointOf(tab(1, 1)), onGroup, [&] { return dialog->droppable(); }));
    // Second was folded just before, but tabNames reads the model and not the visible rows, so
    // Page 7 is found there all the same.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] {
            return tabNames(2) == std::vector<std::string>{"Page 8", "Page 9", "Page 7"};
        }));
    EXPECT_EQ(tabNames(1), std::vector<std::string>{"Page 6"});
}

} // namespace
