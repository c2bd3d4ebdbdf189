/*
 * Drives the file browser's tool bar inside a dialog placed on the fixture's shown frame, both
 * alone and joined to a panel, and reads back the panel, the favourites and the combo boxes.
 * make() hands the bar its panel before it creates the tools, because which tools appear depends
 * on that panel. Commands then run through trigger() or direct calls, and the panel's
 * folderChanged signal carries navigation back to the favourites box. Folders and favourites live
 * in a sandbox, and tear-down waits until the places' icon thread has gone. The last test paints
 * the bar's art into a bitmap without a bar.
 */
#include "filebrowser_panel.h"
#include "filebrowser_placespanel.h"
#include "filebrowser_toolbar.h"
#include "filebrowser_toolbarart.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_programresources.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <filesystem>
#include <string>

namespace filebrowsertoolbar_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::testing::pathText;
namespace stdfs = std::filesystem;
namespace gui = ulvo::gui::wx;

class FileBrowserToolBarTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The picture table goes in before the frame, the bar and the panel are made, so it is
        // there when they look for their images.
        app.app().resources().addTable(programImageResources());
        for (const char* file : {"A/a.csv", "B/x"})
            sandbox.root().write(file, "data");
        ShownFrameFixture::SetUp();
    }
    void TearDown() override
    {
        // The places' icon thread deletes itself once its worker has ended.
        ulvo::GuardedPtr<FilePlacesIconThread> thread;
        // The thread can be reached only through the panel, so the guarded pointer has to be taken
        // before Destroy(). If no places pane was opened it stays null and the wait at the end
        // returns at once.
        if (dialog && panel && panel->placesPanel())
            thread = panel->placesPanel()->iconThread();
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
        ulvo::testing::pumpGuiUntil([&] { return !thread; });
    }
    // The dialog of a browser: tool bar above the panel, or the tool bar alone.
    void make(bool withPanel, bool rootTools)
    {
        dialog = new wxDialog(frame, wxID_ANY, "browser", wxDefaultPosition, wxSize(900, 500));
        bar = new FileBrowserToolBar(dialog);
        bar->setFavouritesFolder(pathText(sandbox / "favourites"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxEXPAND);
        if (withPanel)
        {
            panel = new FileBrowserPanel(dialog, false, rootTools);
            // The panel must be set before createTools(): without one the bar makes no Refresh
            // tool, and the root folder tools depend on the panel's rootTools argument.
            bar->setPanel(panel);
            panel->showFolderTree(false);
            sizer->Add(panel, 1, wxEXPAND);
            // Selects the favourite of the folder just entered. The checks of favouriteRow() after
            // navigateTo() rest on this connection.
            panel->folderChanged.connect([this](const ShellPath& path) { bar->selectFavouriteFor(path); });
        }
        bar->createTools();
        dialog->SetSizer(sizer);
        dialog->Show();
        dialog->Layout();
        settle();
    }
    // The bar has an action for a command even when it made no tool for it, so the tool is looked
    // up by the action's id.
    bool hasTool(FileBrowserToolBar::Command command) const
    {
        return bar->FindTool(bar->action(command).id()) != nullptr;
    }
    // Fires the action itself, so no mouse event or tool position is involved.
    void trigger(FileBrowserToolBar::Command command)
    {
        gui::ActionEventArgs args(bar->action(command));
        bar->action(command).trigger(args);
    }
    ShellPath shell(const std::string& name) const
    {
        return ShellPath::fromParsingName(pathText(sandbox / name));
    }
    int favouriteRow() const
    {
        const ulvo::ModelIndex index = bar->favouritesBox()->currentIndex();
        return index.isValid() ? index.row() : -1;
    }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    wxDialog* dialog = nullptr;
    FileBrowserToolBar* bar = nullptr;
    FileBrowserPanel* panel = nullptr;
    // Highest id of a finished listing; -1 until one has reported.
    int shown = -1;
};

// With no panel the commands have nothing to act on. The loop must simply run through, and the
// count of 0 shows that AddFavourite stored nothing.
TEST_F(FileBrowserToolBarTest, WithoutAPanelThereIsNoRefreshNorRootToolAndCommandsDoNothing)
{
    make(false, false);
    EXPECT_FALSE(hasTool(FileBrowserToolBar::Refresh));
    EXPECT_FALSE(hasTool(FileBrowserToolBar::GotoRootFolder));
    EXPECT_TRUE(hasTool(FileBrowserToolBar::Back));
    EXPECT_TRUE(hasTool(FileBrowserToolBar::AddFavourite));
    for (auto command : {FileBrowserToolBar::Back, FileBrowserToolBar::Forward, FileBrowserToolBar::Up,
                         FileBrowserToolBar::NewFolder, FileBrowserToolBar::AddFavourite,
                         FileBrowserToolBar::RemoveFavourite})
        trigger(command);
    bar->setFileFilter(L"All|*");
    EXPECT_EQ(bar->favourites().count(), 0);
}

TEST_F(FileBrowserToolBarTest, OnlyTheLogFormOffersTheRootFolderCommands)
{
    for (const bool rootTools : {true, false})
    {
        make(true, rootTools);
        EXPECT_TRUE(hasTool(FileBrowserToolBar::Refresh));
        EXPECT_EQ(hasTool(FileBrowserToolBar::GotoRootFolder), rootTools);
        EXPECT_EQ(hasTool(FileBrowserToolBar::SetAsRootFolder), rootTools);
        if (rootTools)
        {
            // The two signals weigh 1 and 10, so 11 means one of each; the same signal twice would
            // give 2 or 20.
            int requests = 0;
            panel->gotoRootFolderRequested.connect([&] { ++requests; });
            panel->setAsRootFolderRequested.connect([&] { requests += 10; });
            trigger(FileBrowserToolBar::GotoRootFolder);
            trigger(FileBrowserToolBar::SetAsRootFolder);
            EXPECT_EQ(requests, 11);
        }
        // The dialog goes before the next round builds its own. Clearing the pointer keeps
        // TearDown() from destroying it twice, and since bar and panel now point at dead windows,
        // TearDown() tests dialog before it looks at panel.
        dialog->Destroy();
        dialog = nullptr;
        runPosted();
    }
}

TEST_F(FileBrowserToolBarTest, MakingTheToolsLeavesThePanelsPanesAndTheTogglesFollowTheirChecks)
{
    dialog = new wxDialog(frame, wxID_ANY, "browser");
    bar = new FileBrowserToolBar(dialog);
    panel = new FileBrowserPanel(dialog, false, false);
    // The tree is hidden before the bar gets the panel. Making the tools must not bring it back,
    // although the ShowFolderTree action starts out checked.
    panel->showFolderTree(false);
    bar->setPanel(panel);
    bar->createTools();
    EXPECT_FALSE(panel->folderTree());
    EXPECT_TRUE(bar->action(FileBrowserToolBar::ShowFolderTree).isChecked());
    EXPECT_FALSE(bar->action(FileBrowserToolBar::ShowPlaces).isChecked());
    trigger(FileBrowserToolBar::ShowPlaces);
    EXPECT_TRUE(panel->placesPanel());
    EXPECT_TRUE(bar->action(FileBrowserToolBar::ShowPlaces).isChecked());
    // Clears the check first, so that the trigger below turns it on again and the tree pane
    // appears.
    bar->setShowFolderTree(false);
    EXPECT_FALSE(bar->action(FileBrowserToolBar::ShowFolderTree).isChecked());
    trigger(FileBrowserToolBar::ShowFolderTree);
    EXPECT_TRUE(panel->folderTree());
}

TEST_F(FileBrowserToolBarTest, F5InTheDialogRefreshes)
{
    make(true, false);
    // A member: the listing may still report while the fixture tears down.
    gui::FileListModel& model = panel->fileList()->fileModel();
    // Keeps the maximum, so an older listing that reports late cannot lower the value the test
    // waits for.
    model.listingThread().finished.connect([this](int id, bool) { shown = std::max(shown, id); });
    panel->navigateTo(shell("A"));
    const int id = model.latestRequestId();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shown >= id; }));
    // The key is dispatched with the file list as its window, so the shortcut has to be found from
    // inside the panel, not from the bar.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F5;
    EXPECT_TRUE(gui::ActionHandler::instance().dispatchShortcut(panel->fileList(), key));
    runPosted();
    EXPECT_EQ(gui::ActionHandler::instance().lastDispatchedId(),
              bar->action(FileBrowserToolBar::Refresh).id());
    EXPECT_GT(panel->fileList()->fileModel().latestRequestId(), id);
}

TEST_F(FileBrowserToolBarTest, TheFilterTextGivesOneEntryPerPairAndAppliesTheFirst)
{
    make(true, false);
    // The text is split at the bars into pairs of name and pattern. Its five parts give two pairs,
    // and "Odd", which has no pattern, is dropped.
    bar->setFileFilter(L"Project Files (*.rynp)|*.rynp|All Files (*)|*|Odd");
    ASSERT_EQ(bar->filterBox()->GetCount(), 2u);
    EXPECT_EQ(bar->filterBox()->itemText(0), L"Project Files (*.rynp)");
    EXPECT_EQ(bar->filterBox()->GetSelection(), 0);
    EXPECT_EQ(panel->fileList()->filter(), L"*.rynp");
    bar->filterBox()->SetSelection(1);
    EXPECT_EQ(panel->fileList()->filter(), L"*");
    bar->setFileFilter(L"");
    EXPECT_EQ(bar->filterBox()->GetCount(), 0u);
}

TEST_F(FileBrowserToolBarTest, FavouritesAreAddedSelectedAndRemoved)
{
    make(true, false);
    panel->navigateTo(shell("A"));
    {
        // Adding a favourite opens a modal dialog that would wait for a user; the hook answers it
        // as long as it is in scope.
        FixedAnswer cancel(wxID_CANCEL);
        bar->addFavourite();
    }
    EXPECT_EQ(bar->favourites().count(), 0);
    {
        // OK takes the suggested name: the folder's own.
        FixedAnswer ok(wxID_OK);
        bar->addFavourite();
        bar->addFavourite();
    }
    ASSERT_EQ(bar->favourites().count(), 2);
    EXPECT_EQ(bar->favourites().element(0).description(), L"A");
    EXPECT_EQ(favouriteRow(), 1);

    panel->navigateTo(shell("B"));
    EXPECT_EQ(favouriteRow(), -1);
    // Of two favourites of one folder the later is selected.
    panel->navigateTo(shell("A"));
    EXPECT_EQ(favouriteRow(), 1);

    // Row 1 is the selected one. Its path is copied now because the element goes away with the
    // removal.
    const String file = bar->favourites().element(1).filePath();
    ASSERT_TRUE(stdfs::exists(file.utf8_string()));
    bar->removeFavourite();
    EXPECT_FALSE(stdfs::exists(file.utf8_string()));
    EXPECT_EQ(bar->favourites().count(), 1);
    // The favourite that is left also points to A, yet removing must not move the selection on to
    // it.
    EXPECT_EQ(favouriteRow(), -1);
}

TEST_F(FileBrowserToolBarTest, AFavouritesNameCannotAddKeysToItsLinkFile)
{
    make(false, false);
    // The name holds a line break, a tab, a backslash and an equals sign. Written raw, the line
    // break would end the name's line in the link file and start a new one, so the name must come
    // back character for character.
    const String name = L"two\nlines\tand\\Exec=rm";
    ASSERT_TRUE(bar->favourites().add(shell("A"), name));
    bar->setFavouritesFolder(pathText(sandbox / "favourites"));
    ASSERT_EQ(bar->favourites().count(), 1);
    EXPECT_EQ(bar->favourites().element(0).description(), name);
    EXPECT_EQ(bar->favourites().element(0).target(), shell("A"));
}

TEST_F(FileBrowserToolBarTest, ThePlainBackgroundIsTheButtonFace)
{
    FileBrowserToolBarArt art;
    // The bitmap starts out red, so a spot that the art leaves unpainted differs from the expected
    // colour. The corners (0, 0) and (39, 19) are the first and last pixels of 40 by 20.
    wxBitmap bitmap(40, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        art.DrawPlainBackground(dc, frame, wxRect(0, 0, 40, 20));
    }
    // Read after the block above has ended, since the bitmap must no longer be selected into the
    // memory DC when it is converted.
    const wxImage image = bitmap.ConvertToImage();
    const wxColour face = gui::SystemColour(15);
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(39, 19)})
        EXPECT_EQ(wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)),
                  face)
            << at.x << "," << at.y;
}

} // namespace filebrowsertoolbar_test
