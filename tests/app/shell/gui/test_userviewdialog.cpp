/*
 * Drives the user view dialog on a real main frame: its buttons, its prompts and its drags. The
 * fixture loads a small collection through the frame's handler, which owns the model and hands out
 * the dialog, so a test acts on the dialog and then reads the result from the model. Prompts are
 * modal and are answered by hooks that must be alive when the button is pressed. Most drags call
 * the dialog's drag methods directly, in the order the drag driver would use; one test moves the
 * real pointer. Drops onto the page are judged by the page's list of components.
 */
#include "shell_frame_fixture.h"

#include "channels_addview.h"
#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "shell_userviewdialog.h"
#include "shell_userviewhandler.h"
#include "test_window_manager.h"
#include "tools_userviewmodel.h"
#include "ulvo_archivexml.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>

namespace
{

namespace uvdfs = std::filesystem;
using Dialog = ryn::UserViewConfigDialog;
using String = ulvo::String;

// The tests address rows by position: {0} is Laps, {0, 0} Lap times, {0, 1} Sectors and {1} Speed.
// The class named in Speed is not registered, so the view can be moved in the tree but cannot
// become a window.
const char* const kDialogCollection = R"(<user_views><model>
  <group name="Laps"><view name="Lap times"/><view name="Sectors"/></group>
  <view name="Speed"><component class="NoSuchWindow"><info title="Speed"/></component></view>
</model></user_views>)";

// Tests the window itself first, then its children depth first; null when there is no text
// control.
wxTextCtrl* firstTextCtrl(wxWindow* window)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text;
    for (wxWindow* child : window->GetChildren())
        if (wxTextCtrl* found = firstTextCtrl(child))
            return found;
    return nullptr;
}

// Types the answer into the prompt and presses OK.
AnswerHook answerPrompt(const wxString& answer)
{
    // The lambda holds its own copy of the answer, because it runs after this function has
    // returned. The caller must keep the returned hook in a variable until the prompt has been
    // shown.
    return AnswerHook(
        [answer](wxDialog* shown)
        {
            if (wxTextCtrl* text = firstTextCtrl(shown))
                text->SetValue(answer);
            click(shown->FindWindow(wxID_OK));
        });
}

// Answers every modal dialog at once without showing it.
class UserViewDialogTest : public shelltest::MainFrameFixture
{
protected:
    // The order is fixed: the frame must exist before its handler can be used, and the collection
    // must be loaded before the dialog is shown and its rows are expanded.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame->newProject();
        uvdfs::create_directories(folder);
        std::ofstream(folder / "views.rynuvc") << kDialogCollection;
        handler().load(ulvo::String((folder / "views.rynuvc").string()));
        dialog = handler().showDialog(frame);
        // Puts the dialog at the frame's top left corner; freePagePoint measures from the lower
        // right of the dock area to stay clear of it.
        dialog->Move(frame->GetScreenPosition());
        // The tests ask for screen points of child rows, which need their groups open.
        dialog->grid()->expandAll(true);
        settle();
    }
    void TearDown() override
    {
        uvdfs::remove_all(folder);
        MainFrameFixture::TearDown();
    }

    ryn::UserViewHandler& handler() { return *frame->userViewHandler(); }
    ryn::UserViewModel& model() { return handler().model(); }
    // Walks down from the root, one row number per level: an empty list gives the root, {0, 1} the
    // second child of the first child. An index is only good until the tree changes, so the tests
    // call this anew after each step.
    ulvo::ModelIndex at(std::initializer_list<int> rows)
    {
        ulvo::ModelIndex index = model().index(0, 0);
        for (int row : rows)
            index = model().index(row, 0, index);
        return index;
    }
    std::string name(const ulvo::ModelIndex& index)
    {
        return model().text(index, ulvo::RoleText).utf8_string();
    }
    // Always in the order delete, rename, set icon, which is how the expected lists are to be
    // read.
    std::vector<bool> enabled()
    {
        return {dialog->button(Dialog::DeleteButton)->IsEnabled(),
                dialog->button(Dialog::RenameButton)->IsEnabled(),
                dialog->button(Dialog::SetIconButton)->IsEnabled()};
    }
    void press(int button) { click(dialog->button(button)); }
    // Writes a square, single-coloured picture with the given side and returns its path, ready for
    // setIconFrom.
    String writePng(const std::string& file, int side)
    {
        wxImage image(side, side);
        image.SetRGB(wxRect(0, 0, side, side), 200, 30, 30);
        const String path((folder / file).string());
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
        return path;
    }
    // A drag of the selection to the screen point; the drop's answer.
    bool dragTo(const wxPoint& point, bool cancel = false)
    {
        ulvo::gui::wx::DragInfo info;
        info.start = info.current = dialog->screenPointOfRow(dialog->selection());
        dialog->dragStarted(info);
        info.current = point;
        dialog->dragMoved(info);
        // Read after the last move and before the drop, since this is the cursor that tells the
        // user what a release here would do.
        cursorAtDrop = dialog->cursorShown();
        const bool dropped = dialog->drop(cancel, info);
        // The flag means cancelled, so it is the opposite of the drop's answer.
        dialog->finished(!dropped, info);
        return dropped;
    }
    // Far from the dialog, over the free dock area of the current page.
    wxPoint freePagePoint()
    {
        WorkPage* page = frame->currentWorkPage();
        wxWindow* area = page->clientWindow();
        // 220 left of and 170 above the lower right corner: in an area of 800 by 600 this is (580,
        // 430), well away from a window docked at the top left.
        return area->ClientToScreen(wxPoint(area->GetClientSize().x - 220, area->GetClientSize().y - 170));
    }

    const uvdfs::path folder = uvdfs::temp_directory_path() / "userviewdialog";
    Dialog* dialog = nullptr;
    wxStockCursor cursorAtDrop = wxCURSOR_NONE;
};

TEST_F(UserViewDialogTest, TheHandlerKeepsOneDialogAndTheButtonsFollowTheSelection)
{
    EXPECT_EQ(handler().showDialog(frame), dialog);
    EXPECT_EQ(dialog->GetTitle(), "User Views");
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false})) << "nothing selected";
    dialog->select(at({}));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}))
        << "the root is neither renamed nor deleted";
    dialog->select(at({0}));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false})) << "a group has no icon of its own";
    dialog->select(at({0, 1}));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    // Saves a picture of the dialog when RYN_SHOT names a file; without the variable nothing
    // happens.
    if (const char* shot = std::getenv("RYN_SHOT"))
        ulvo::gui::wx::captureWindowImage(dialog).SaveFile(shot, wxBITMAP_TYPE_PNG);
}

TEST_F(UserViewDialogTest, NewGroupsGoUnderTheRootOrBesideAView)
{
    // An invalid index clears the selection. The new group then goes under the root as its third
    // child, after Laps and Speed, which is row 2.
    dialog->select(ulvo::ModelIndex());
    {
        const AnswerHook hook = answerPrompt("Top");
        press(Dialog::NewGroupButton);
    }
    EXPECT_EQ(name(at({2})), "Top");
    EXPECT_EQ(name(dialog->selection()), "Top");
    dialog->select(at({0, 0}));
    {
        const AnswerHook hook = answerPrompt("Beside");
        press(Dialog::NewGroupButton);
    }
    // The selected view is in Laps, which already holds rows 0 and 1, so the new group becomes row
    // 2 there.
    EXPECT_EQ(name(at({0, 2})), "Beside") << "in the view's group, not inside the view";
    {
        const AnswerHook hook = answerPrompt("");
        press(Dialog::NewGroupButton);
    }
    EXPECT_EQ(model().rowCount(at({0})), 3) << "an empty answer adds nothing";
}

TEST_F(UserViewDialogTest, DeleteAsksAndSelectsTheNextItemRenameShowsTheName)
{
    dialog->select(at({0, 0}));
    {
        // Answering No must leave both views in place; the same press answered with Yes removes
        // one.
        const FixedAnswer no(wxID_NO);
        press(Dialog::DeleteButton);
    }
    EXPECT_EQ(model().rowCount(at({0})), 2);
    {
        const FixedAnswer yes(wxID_YES);
        press(Dialog::DeleteButton);
    }
    EXPECT_EQ(model().rowCount(at({0})), 1);
    // Sectors moved up into the deleted row and is selected, so the rename that follows acts on it
    // without another select.
    EXPECT_EQ(name(dialog->selection()), "Sectors");
    wxString shownName;
    {
        const AnswerHook hook(
            [&](wxDialog* shown)
            {
                // The prompt's text is read before it is replaced, to show that it opens with the
                // current name.
                shownName = firstTextCtrl(shown)->GetValue();
                firstTextCtrl(shown)->SetValue("Best sectors");
                click(shown->FindWindow(wxID_OK));
            });
        press(Dialog::RenameButton);
    }
    EXPECT_EQ(shownName, "Sectors");
    EXPECT_EQ(name(at({0, 0})), "Best sectors");
}

TEST_F(UserViewDialogTest, OnlyA16PixelIconOfAtMostOneMebibyteIsTaken)
{
    dialog->select(at({1}));
    const String before = model().xmlOf(at({1}));
    // While this object lives, message boxes are not shown and their text can be read with
    // pendingMessage.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    dialog->setIconFrom(writePng("big.png", 32));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Icons must be 16x16 pixels in size");
    // One byte over the limit.
    std::ofstream(folder / "huge.png", std::ios::binary) << std::string(Dialog::kMaxIconFileBytes + 1, '\0');
    dialog->setIconFrom(String((folder / "huge.png").string()));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Failed to load icon");
    // The stored XML is compared as a whole, so neither of the two refused files may have left a
    // trace.
    EXPECT_EQ(model().xmlOf(at({1})), before) << "the view keeps its icon";
    dialog->setIconFrom(writePng("small.png", 16));
    EXPECT_NE(model().xmlOf(at({1})).Find(L"<icon>"), wxNOT_FOUND);
}

TEST_F(UserViewDialogTest, DragsReorderTheTreeAndOnlyViewsGoOntoThePage)
{
    // A view onto a view lands before it.
    dialog->select(at({1}));
    // Speed is dropped onto Sectors and takes its row, so Laps now holds Lap times, Speed,
    // Sectors. The steps below build on this order.
    EXPECT_TRUE(dragTo(dialog->screenPointOfRow(at({0, 1}))));
    EXPECT_EQ(cursorAtDrop, wxCURSOR_HAND);
    EXPECT_EQ(name(at({0, 1})), "Speed");
    EXPECT_EQ(name(dialog->selection()), "Speed");

    // A cancelled drag changes nothing and selects the dragged item again.
    dialog->select(at({0, 0}));
    // The target would be a valid row; the drop fails only because the drag is cancelled.
    EXPECT_FALSE(dragTo(dialog->screenPointOfRow(at({0})), true));
    EXPECT_EQ(name(at({0, 0})), "Lap times");
    EXPECT_EQ(name(dialog->selection()), "Lap times");

    // A group over the page: no entry, and its drop does nothing.
    const std::size_t pageWindows = frame->currentWorkPage()->components().size();
    dialog->select(at({0}));
    EXPECT_FALSE(dragTo(freePagePoint()));
    EXPECT_EQ(cursorAtDrop, wxCURSOR_NO_ENTRY);
    EXPECT_EQ(frame->currentWorkPage()->components().size(), pageWindows);

    // A view whose window type is not registered makes no window.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    // Speed is at {0, 1} since the first drag of this test.
    dialog->select(at({0, 1}));
    // The cursor and the drop disagree on purpose: while moving, a view over free space is
    // welcome, and the unknown window class only matters when the window is to be made.
    EXPECT_FALSE(dragTo(freePagePoint()));
    EXPECT_EQ(cursorAtDrop, wxCURSOR_ARROW) << "a view may go onto the free area";
    EXPECT_EQ(frame->currentWorkPage()->components().size(), pageWindows);
}

// With the real pointer: one click selects the row and the buttons follow it; a press that moves
// still drags.
TEST_F(UserViewDialogTest, OneClickSelectsTheRowAndAPressThatMovesDrags)
{
    // Real pointer events need the XTest extension of the X server.
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    // The dialog has to become the active window, which takes a window manager; it must live until
    // the test ends.
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
    // Takes the point once the row has stopped moving. The helper works on rectangles, so the
    // point is wrapped in one of 1 by 1.
    const auto pointOf = [&](const ulvo::ModelIndex& row)
    {
        return ulvo::testing::settledRect([&] { return wxRect(dialog->screenPointOfRow(row), wxSize(1, 1)); })
            .GetPosition();
    };
    // Until the release has ended the press.
    const auto clickRow = [&](const ulvo::ModelIndex& row)
    {
        return ulvo::testing::clickAt(pointOf(row)) &&
               ulvo::testing::pumpGuiUntil(
                   [] { return !ulvo::gui::wx::DragEventHandler::instance().handler(); });
    };
    ASSERT_TRUE(clickRow(at({0, 1})));
    EXPECT_EQ(dialog->selection(), at({0, 1})) << name(dialog->selection());
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(clickRow(at({})));
    EXPECT_EQ(dialog->selection(), at({}));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));

    // The condition ties the drag to the hand cursor, the sign that the dialog accepts the row
    // under the pointer.
    EXPECT_TRUE(ulvo::testing::dragWithPointer(pointOf(at({1})), pointOf(at({0, 1})),
                                               [&] { return dialog->cursorShown() == wxCURSOR_HAND; }));
    // The drop is handled in the event loop, so the result is awaited instead of being read at
    // once.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return name(at({0, 1})) == "Speed"; }));
    EXPECT_EQ(name(dialog->selection()), "Speed");
}

// Makes a stored view from a live window: the pane is docked, serialised into an archive, its XML
// added to the model, and the new row dragged back onto the page.
TEST_F(UserViewDialogTest, AViewDroppedOnTheFreeDockAreaComesBackNearThePointer)
{
    WorkPage* page = frame->currentWorkPage();
    ASSERT_NE(page, nullptr);
    DockedWindow* pane = dockIntoWorkPage(page, buildChannelListWindow(frame->project(), page));
    ASSERT_NE(pane, nullptr);
    page->SetSize(800, 600);
    pane->setRect(0, 0, 200, 150, 3);
    page->finishLayout();
    settle();
    // Taken from the pane after the layout, so that the comparison holds even if the layout
    // adjusts the size asked for.
    const wxSize savedSize = pane->rect().GetSize();
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    {
        // The guard leaves the child element at the end of the block, which must happen before the
        // finished document is taken out of the archive.
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"view");
        DockComponentRef saved(pane);
        serializeComponent(out, saved, page, page);
    }
    ulvo::Dom archived;
    out.swapDocument(archived);
    ulvo::DomElement* view = archived.document().firstChildElement(L"view");
    ASSERT_NE(view, nullptr);
    view->setAttribute(L"name", L"Channels");
    // The element is appended behind the model's back, so the model has to announce the change,
    // and the grid is expanded again. The new view is the root's third child, row 2.
    model().modelElement()->appendChild(view->clone());
    model().notifyAllChanged();
    dialog->grid()->expandAll(true);
    const std::size_t before = page->components().size();

    // Over the view already there: nothing.
    dialog->select(at({2}));
    // 40 by 40 into the docked window, which is not free dock area.
    EXPECT_FALSE(dragTo(pane->componentWindow()->GetScreenRect().GetPosition() + wxPoint(40, 40)));
    EXPECT_EQ(page->components().size(), before);

    dialog->select(at({2}));
    const wxPoint point = freePagePoint();
    ASSERT_TRUE(dragTo(point));
    ASSERT_EQ(page->components().size(), before + 1);
    // The new window is the last component; the count checked just before makes sure that it is
    // not the original pane.
    const DockComponentRef& restored = page->components().back();
    auto* area = dynamic_cast<wxScrolledWindow*>(page->clientWindow());
    // The window lands 8 pixels left of and above the pointer: a pointer at client point (580,
    // 430) gives (572, 422). On a scrolled area the offset is added, because a component's
    // rectangle counts from the page's origin and not from the visible corner.
    wxPoint expected = page->clientWindow()->ScreenToClient(point) - wxPoint(8, 8);
    if (area != nullptr)
        expected = area->CalcUnscrolledPosition(expected);
    EXPECT_EQ(restored->rect().GetPosition(), expected);
    EXPECT_EQ(restored->rect().GetSize(), savedSize) << "it keeps its size";
}

} // namespace

namespace
{

// Calls the frame directly, since without a tab there is no dock area to drop on. The first
// assertion proves that closing the tabs left no page; the last one that the request did not
// create one.
TEST_F(UserViewDialogTest, AStoredViewWithoutAWorkPageIsReportedAndMakesNothing)
{
    frame->documentPanel()->closeAllTabs();
    settle();
    ASSERT_EQ(frame->currentWorkPage(), nullptr);
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    frame->addUserView(model().xmlOf(at({1})));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"No tabs have been created");
    EXPECT_EQ(frame->currentWorkPage(), nullptr) << "no page made for it";
}

} // namespace
