/*
 * Runs the file browser panel in a shown frame over a small sandbox folder tree, both with a file
 * list and as a folder picker. Tests navigate, type into the name field or fire the list's
 * signals, then read back the folder, the history, the chosen paths or the splitter sizes. Folder
 * listings arrive from a background thread, so the fixture records the highest finished request
 * and waits until it has caught up with the latest one. Modal questions are answered by a counting
 * hook, which keeps a test from blocking.
 */
#include "filebrowser_panel.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_fileaddressbar.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_filetreegrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/sizer.h>

#include <filesystem>
#include <string>
#include <vector>

namespace filebrowserpanel_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

// Answers every question with `answer` and counts them.
class CountingAnswer : public TestModalHook
{
public:
    explicit CountingAnswer(int answer) : m_answer(answer) {}
    int asked = 0;

protected:
    // Returning a button id instead of wxID_NONE makes wxWidgets skip the dialog and use the id as
    // its result, so nothing appears on screen.
    int Enter(wxDialog*) override
    {
        ++asked;
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

class FileBrowserPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        app.app().resources().addTable(programImageResources());
        // The files must exist before a panel lists their folders. A holds two .csv files, one
        // .txt and a subfolder, so that filters and mixed selections have something to leave out.
        for (const char* file : {"A/a.csv", "A/b.csv", "A/n.txt", "A/sub/s.csv", "B/x", "C/x", "D/x"})
            sandbox.root().write(file, "data");
        ShownFrameFixture::SetUp();
        frame->SetClientSize(800, 500);
    }
    // Builds the panel in one of its two forms. A folder picker has no file list, so the tree
    // switch and the listing signal are set up only for the full browser.
    void make(bool foldersOnly = false, bool tree = false)
    {
        panel = new FileBrowserPanel(frame, foldersOnly, false);
        if (!foldersOnly)
            panel->showFolderTree(tree);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        // The handlers count calls, which lets a test detect a signal that fires twice as well as
        // one that is missing.
        panel->accepted.connect([this] { ++acceptedCount; });
        panel->folderChanged.connect([this](const ShellPath&) { ++folderChanges; });
        if (!foldersOnly)
            panel->fileList()->fileModel().listingThread().finished.connect(
                [this](int id, bool) { shownListing = std::max(shownListing, id); });
    }
    String folder(const std::string& name) const { return pathText(sandbox / name); }
    ShellPath shell(const std::string& name) const { return ShellPath::fromParsingName(folder(name)); }
    void show(const std::string& name)
    {
        panel->navigateTo(shell(name));
        waitForListing();
    }
    // The latest request id is read anew on each round. If request 4 is replaced by 5 while
    // waiting, the finish of 4 is not enough.
    void waitForListing()
    {
        // The folder watch may ask for a newer listing meanwhile, which the rows then wait for.
        ASSERT_TRUE(
            pumpGuiUntil([&] { return shownListing >= panel->fileList()->fileModel().latestRequestId(); }));
        // The listing being finished does not yet mean the rows are in place; the work posted to
        // the main thread has to run first.
        runPosted();
    }
    // Selects by path, so the names must already be listed. The posted events are then run so that
    // the name field can follow the selection.
    void select(const std::vector<std::string>& names)
    {
        std::vector<ShellPath> paths;
        for (const std::string& name : names)
            paths.push_back(shell(name));
        ulvo::gui::wx::FileListGrid* list = panel->fileList();
        list->setRootSelection(list->fileModel().selectionOfPaths(paths));
        runPosted();
    }
    String nameText() const { return panel->nameField()->text(); }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    FileBrowserPanel* panel = nullptr;
    int acceptedCount = 0;
    int folderChanges = 0;
    // Starts below any request id, so that nothing counts as listed before the first finish.
    int shownListing = -1;
};

TEST_F(FileBrowserPanelTest, NavigatingToAFileShowsItsFolderAndActivatingItAcceptsOnce)
{
    make();
    // A file path leads to its folder: the list, the address bar and the path text must all show
    // A.
    show("A/a.csv");
    EXPECT_EQ(panel->currentPathText(), folder("A"));
    EXPECT_EQ(panel->fileList()->currentFolder(), shell("A"));
    EXPECT_EQ(panel->addressBar()->path(), shell("A"));
    select({"A/a.csv"});
    EXPECT_EQ(nameText(), L"a.csv");
    // Fires the list's signal directly, as activating the row would. The count of exactly 1
    // excludes a second acceptance through the name field.
    panel->fileList()->itemActivated(shell("A/a.csv"));
    EXPECT_EQ(acceptedCount, 1);
    EXPECT_EQ(panel->currentPathText(), folder("A"));

    // Typed text without wildcards is accepted as it stands.
    panel->nameField()->setText(L"missing.csv");
    // The file does not exist, yet the text is accepted: the panel leaves that check to whoever
    // uses it.
    panel->nameField()->enterPressed(L"missing.csv");
    EXPECT_EQ(acceptedCount, 2);
}

TEST_F(FileBrowserPanelTest, AWildcardFiltersTheListAndMayMoveToItsFolderFirst)
{
    make();
    // The second case has a folder part: the panel moves from A to A/sub first and uses just
    // "*.c?v" as the filter.
    const struct
    {
        const wchar_t* typed;
        const char* folder;
        const wchar_t* filter;
    } cases[] = {{L"*.csv", "A", L"*.csv"}, {L"sub/*.c?v", "A/sub", L"*.c?v"}};
    for (const auto& c : cases)
    {
        // Returns to A each time, since the relative text is resolved against the current folder.
        show("A");
        panel->nameField()->setText(c.typed);
        panel->nameField()->enterPressed(c.typed);
        EXPECT_EQ(panel->currentPathText(), folder(c.folder)) << c.typed;
        EXPECT_EQ(panel->fileList()->filter(), c.filter) << c.typed;
        EXPECT_EQ(nameText(), L"") << c.typed;
    }
    // A pattern only filters; it must never count as a chosen file.
    EXPECT_EQ(acceptedCount, 0);
}

TEST_F(FileBrowserPanelTest, SeveralSelectedFilesAreQuotedAndReturnedWhileTheTextStands)
{
    make();
    panel->allowMultipleSelection();
    show("A");
    select({"A/a.csv", "A/b.csv"});
    EXPECT_EQ(nameText(), L"\"a.csv\" \"b.csv\"");
    std::vector<ShellPath> chosen;
    panel->selectedPaths(chosen);
    EXPECT_EQ(chosen, (std::vector<ShellPath>{shell("A/a.csv"), shell("A/b.csv")}));

    // A folder in a multiple selection is left out of the text, and the one remaining file is
    // still quoted.
    select({"A/sub", "A/n.txt"});
    EXPECT_EQ(nameText(), L"\"n.txt\"");

    // Typed names: quoted pieces in the current folder, a full path as it is.
    const String typed = L"\"q.csv\"  \"" + folder("B/x") + L"\"";
    panel->nameField()->setText(typed);
    // The vector still holds the two earlier paths; exactly two new ones are expected, so the call
    // replaces the contents instead of appending.
    panel->selectedPaths(chosen);
    // The bare name is joined to the current folder A, and the full path is taken as it is,
    // without a check that q.csv exists.
    EXPECT_EQ(chosen, (std::vector<ShellPath>{shell("A/q.csv"), shell("B/x")}));
}

TEST_F(FileBrowserPanelTest, GoingBackAndThenElsewhereDropsTheForwardFolders)
{
    make();
    for (const char* name : {"A", "B", "C"})
        show(name);
    // Going back from C to B leaves C as a forward entry. Visiting D then replaces it, so the
    // history reads A, B, D.
    panel->goBack();
    EXPECT_EQ(panel->currentPathText(), folder("B"));
    show("D");
    const std::vector<ShellPath> expected{shell("A"), shell("B"), shell("D")};
    EXPECT_EQ(panel->history().entries(), expected);
    EXPECT_FALSE(panel->history().canGoForward());
    panel->goUp();
    EXPECT_EQ(panel->addressBar()->path(), shell("D").parent());
}

TEST_F(FileBrowserPanelTest, OpeningAFolderListsOnlyANewOneAndOffersToCreateAMissingOne)
{
    make();
    show("A");
    const int id = panel->fileList()->fileModel().latestRequestId();
    const int changes = folderChanges;
    // The blanks around the path are dropped before it is compared with the current folder. As it
    // is the same folder, neither a new listing nor a folder change may follow.
    panel->openFolder(L"  " + folder("A") + L" ", false);
    EXPECT_EQ(panel->fileList()->fileModel().latestRequestId(), id);
    EXPECT_EQ(folderChanges, changes);

    {
        // The hook answers for as long as it exists, so the block ends the "no" answers before the
        // "yes" hook is created.
        CountingAnswer no(wxID_NO);
        panel->openFolder(folder("B/new"), false);
        EXPECT_EQ(no.asked, 1);
        // After a refusal the panel still moves, to the nearest part that exists: the parent
        // folder B.
        EXPECT_EQ(panel->currentPathText(), folder("B"));
        EXPECT_FALSE(stdfs::exists(sandbox / "B/new"));

        // No parent: no question and no move.
        panel->openFolder(folder("gone/new"), false);
        EXPECT_EQ(no.asked, 1);
        EXPECT_EQ(panel->currentPathText(), folder("B"));
    }
    CountingAnswer yes(wxID_YES);
    panel->openFolder(folder("C/made"), false);
    EXPECT_EQ(yes.asked, 1);
    // Agreeing creates the folder on disk and then opens it.
    EXPECT_TRUE(stdfs::is_directory(sandbox / "C/made"));
    EXPECT_EQ(panel->currentPathText(), folder("C/made"));
}

TEST_F(FileBrowserPanelTest, TheChosenFileIsCompletedWithTheDefaultExtension)
{
    make();
    show("A");
    const struct
    {
        String typed;
        String chosen;
    } cases[] = {
        {L"sub", folder("A/sub")},
        {L"new", folder("A/new.rynp")},
        {L"new.RYNP", folder("A/new.RYNP")},
        {folder("B/abs"), folder("B/abs.rynp")},
        {folder("B/abs.rynp"), folder("B/abs.rynp")},
    };
    for (const auto& c : cases)
    {
        panel->nameField()->setText(c.typed);
        EXPECT_EQ(panel->chosenFilePath(L".rynp"), c.chosen) << c.typed;
    }
    // A two-part extension: a name ending in its first part gets only the last one.
    panel->nameField()->setText(L"run.tar");
    // ".tar" is already there, so only ".gz" is appended; adding the whole extension would give
    // "run.tar.tar.gz".
    EXPECT_EQ(panel->chosenFilePath(L".tar.gz"), folder("A/run.tar.gz"));
    panel->nameField()->setText(L"run");
    EXPECT_EQ(panel->chosenFilePath(L""), folder("A/run"));
}

TEST_F(FileBrowserPanelTest, TheFolderPickerGivesTheTreesFolderAndIgnoresListCommands)
{
    make(true);
    ASSERT_FALSE(panel->fileList());
    ASSERT_FALSE(panel->mainSplitter());
    panel->navigateTo(shell("A"));
    // The tree reaches the folder through the event loop, and the chosen path below is taken from
    // it.
    ASSERT_TRUE(pumpGuiUntil([&] { return panel->folderTree()->currentPath() == shell("A"); }));
    // These commands concern the list, which a folder picker lacks, so they must do nothing. The
    // last one must not remove the tree either, because it is the only way to choose.
    panel->setFilter(L"*.csv");
    panel->setColumns({ulvo::gui::wx::FileListColumn::Name});
    panel->allowMultipleSelection();
    panel->newFolder();
    panel->showFolderTree(false);
    ASSERT_TRUE(panel->folderTree());
    std::vector<ShellPath> chosen;
    panel->selectedPaths(chosen);
    EXPECT_EQ(chosen, std::vector<ShellPath>{shell("A")});
    // The result is a folder, so the default extension is not appended.
    EXPECT_EQ(panel->chosenFilePath(L".rynp"), folder("A"));
}

TEST_F(FileBrowserPanelTest, HidingBothLeftPanesLeavesTheListAloneWithoutASash)
{
    make(false, true);
    ulvo::gui::wx::Splitter* main = panel->mainSplitter();
    EXPECT_EQ(main->firstPane(), panel->leftSplitter());
    // The places pane is not shown either, so the whole left side goes: the splitter loses its
    // first pane and the sash is hidden with it.
    panel->showFolderTree(false);
    EXPECT_FALSE(panel->folderTree());
    EXPECT_FALSE(main->firstPane());
    EXPECT_FALSE(main->sash()->IsShown());
    EXPECT_FALSE(panel->leftSplitter()->IsShown());

    panel->showPlaces(true);
    EXPECT_EQ(main->firstPane(), panel->leftSplitter());
    // The left side comes back at its width of 230, and the second round below shows that hiding
    // it again does not lose that width.
    EXPECT_EQ(main->firstSize(), 230);
    EXPECT_TRUE(main->sash()->IsShown());
    panel->showPlaces(false);
    panel->showFolderTree(true);
    EXPECT_EQ(main->firstSize(), 230);
    EXPECT_EQ(panel->leftSplitter()->firstPane(), panel->folderTree());
}

TEST_F(FileBrowserPanelTest, WithTheTreeRefreshListsOnlyTheTreeAndTheTreeDrivesTheList)
{
    make(false, true);
    panel->navigateTo(shell("A"));
    // The tree is awaited before the list because the tree passes the folder on; the listing to
    // wait for may not have been requested until then.
    ASSERT_TRUE(pumpGuiUntil([&] { return panel->folderTree()->currentPath() == shell("A"); }));
    waitForListing();
    EXPECT_EQ(panel->currentPathText(), folder("A"));
    const int id = panel->fileList()->fileModel().latestRequestId();
    panel->refresh();
    runPosted();
    // An unchanged request id shows that the refresh did not start a listing of the files.
    EXPECT_EQ(panel->fileList()->fileModel().latestRequestId(), id);
}

TEST_F(FileBrowserPanelTest, TheSplittersStateWritesBackUnchanged)
{
    make(false, true);
    panel->mainSplitter()->setPaneSizes(300, -1);
    const auto write = [this]
    {
        // Mode 2 writes and mode 1, used further down, reads. The same serialize call serves both
        // directions.
        ulvo::ArchiveXml archive(2);
        {
            // The guard leaves the child element at the end of the block, so the archive is back
            // at its outer level before it is turned into text.
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"browser");
            panel->serialize(archive);
        }
        String text;
        archive.toString(text, true);
        return text;
    };
    const String first = write();
    EXPECT_TRUE(first.Contains(L"main_splitter"));
    EXPECT_TRUE(first.Contains(L"left_splitter"));
    // Moved away from 300 on purpose; without this, the size check would pass even if reading did
    // nothing.
    panel->mainSplitter()->setPaneSizes(100, -1);
    {
        ulvo::ArchiveXml archive(1);
        archive.fromString(first);
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"browser");
        panel->serialize(archive);
    }
    EXPECT_EQ(panel->mainSplitter()->firstSize(), 300);
    EXPECT_EQ(write(), first);
}

} // namespace filebrowserpanel_test
