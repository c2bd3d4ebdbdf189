#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileListColumn;
using ulvo::gui::wx::FileListGrid;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace msgbox = ulvo::gui::wx::msgbox;
namespace stdfs = std::filesystem;

class FileListGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        for (const char* file :
             {"list/a.txt", "list/b.txt", "list/c.vmf", "outside/moved.txt", "outside/other.txt"})
            sandbox.root().write(file, "data");
        stdfs::create_directories(sandbox / "list/sub");
        frame->SetClientSize(700, 300);
        grid = new FileListGrid(frame);
        grid->SetSize(0, 0, 700, 300);
        grid->showFoldersAndFiles();
        // A listing finished after a newer one was asked for leaves the rows as they were.
        grid->fileModel().listingThread().finished.connect(grid, [this](int id, bool)
                                                           { shownListing = std::max(shownListing, id); });
        show(sandbox / "list");
        settle();
    }

    // Lists the folder and waits until its rows are shown.
    void show(const std::string& folder)
    {
        grid->setLocation(ShellPath::fromParsingName(pathText(folder)));
        waitForListing();
    }

    // Until the latest listing asked for is shown; the folder watch may ask for newer ones
    // meanwhile, which the rows then wait for.
    void waitForListing()
    {
        ASSERT_TRUE(pumpGuiUntil([&] { return shownListing >= grid->fileModel().latestRequestId(); }));
        runPosted();
    }

    int rowOf(const std::string& name) const
    {
        for (int row = 0; row < grid->fileModel().rowCount(); ++row)
            if (ulvo::fs::native(grid->fileModel().itemAt(row)->name) == name)
                return row;
        return -1;
    }

    ShellPath pathOf(const std::string& name) const { return grid->fileModel().shellPathAt(rowOf(name)); }

    // The grid's own row of a model row.
    int shownRow(int modelRow) const
    {
        return grid->sortProxy().mapFromSource(ModelIndex(modelRow, 0)).row();
    }

    void select(const std::vector<std::string>& names)
    {
        std::vector<ShellPath> paths;
        for (const std::string& name : names)
            paths.push_back(pathOf(name));
        grid->setRootSelection(grid->fileModel().selectionOfPaths(paths));
    }

    void key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(grid->viewport());
        grid->viewport()->GetEventHandler()->ProcessEvent(event);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(grid->viewport());
        grid->viewport()->GetEventHandler()->ProcessEvent(up);
    }

    wxPoint inRow(const std::string& name) const
    {
        return grid->viewCellRect(shownRow(rowOf(name)), 0).GetPosition() + wxPoint(30, 4);
    }

    std::set<std::string> namesIn(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    testsupport::Sandbox sandbox;
    FileListGrid* grid = nullptr;
    int shownListing = -1;
};

TEST_F(FileListGridTest, ColumnsShowTheirHeadersAndFoldersComeFirst)
{
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->fileModel().columns(),
              (std::vector<FileListColumn>{FileListColumn::Name, FileListColumn::Size, FileListColumn::Type,
                                           FileListColumn::DateModified}));
    EXPECT_EQ(grid->colAlignment(1), 2);
    EXPECT_EQ(grid->colAlignment(0), 0);
    EXPECT_EQ(grid->header()->sortOrderStart(1),
              ulvo::gui::wx::headerSortFromMode(ulvo::ModelSortMode::Descending));
    EXPECT_EQ(grid->sortProxy().sortColumn(), 0);
    EXPECT_EQ(grid->sortProxy().sortMode(), ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(grid->cellText(0, 0), String(L"sub"));
    EXPECT_EQ(grid->cellText(1, 0), String(L"a.txt"));
    grid->setColumns({FileListColumn::Name, FileListColumn::DateModified});
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->fileModel().headerText(1), String(L"Date Modified"));
}

TEST_F(FileListGridTest, TheSizeColumnHoldsTheWholeSizeOfLargeFiles)
{
    for (const auto& [name, bytes] : {std::pair{"gig.bin", std::uintmax_t(1073280887)},
                                      std::pair{"five.bin", (std::uintmax_t(5) << 30) + 1}})
    {
        std::ofstream(sandbox / ("list/" + std::string(name))).close();
        stdfs::resize_file(sandbox / ("list/" + std::string(name)), bytes);
    }
    show(sandbox / "list");
    for (const char* name : {"gig.bin", "five.bin"})
    {
        const String text = grid->cellText(shownRow(rowOf(name)), 1);
        EXPECT_EQ(text.substr(text.length() - 3), String(L" KB")) << name;
        // Room for the text and the cell's margins, with a digit to spare.
        EXPECT_GT(grid->columnAxis()->itemSize(1), float(grid->GetTextExtent(text + L"9").x)) << name;
    }
}

TEST_F(FileListGridTest, EnterOnAFileActivatesItThenOpensTheEditor)
{
    std::vector<String> activated;
    bool editorAtActivation = true;
    grid->fileActivated.connect(
        [&](const String& path)
        {
            activated.push_back(path);
            editorAtActivation = grid->renameEditor() != nullptr;
        });
    select({"b.txt"});
    key(WXK_RETURN);
    EXPECT_EQ(activated, (std::vector<String>{pathText(sandbox / "list/b.txt")}));
    EXPECT_FALSE(editorAtActivation);
    ASSERT_NE(grid->renameEditor(), nullptr);
    EXPECT_EQ(grid->renameEditor()->GetValue(), wxString("b.txt"));
    EXPECT_EQ(grid->renamedPath(), pathOf("b.txt"));

    std::vector<String> folders;
    grid->folderActivated.connect([&](const String& path) { folders.push_back(path); });
    grid->closeEditor(ulvo::CloseEditorAction::Cancel);
    select({"sub"});
    key(WXK_NUMPAD_ENTER);
    EXPECT_EQ(folders, (std::vector<String>{pathText(sandbox / "list/sub")}));
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(FileListGridTest, F2RenamesOnlyInTheNameColumn)
{
    select({"a.txt"});
    key(WXK_F2);
    ASSERT_NE(grid->renameEditor(), nullptr);
    ulvo::gui::wx::TextEdit* edit = grid->renameEditor();
    edit->ChangeValue("renamed.txt");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(enter);
    runPosted();
    EXPECT_EQ(grid->renameEditor(), nullptr);
    EXPECT_TRUE(grid->renamedPath() == ShellPath());
    EXPECT_TRUE(stdfs::exists(sandbox / "list/renamed.txt"));
    EXPECT_FALSE(stdfs::exists(sandbox / "list/a.txt"));
    // The listing after the rename may be asked for only once the folder's change is seen.
    EXPECT_TRUE(pumpGuiUntil([&] { return rowOf("renamed.txt") >= 0; }));
    waitForListing();

    const int row = shownRow(rowOf("b.txt"));
    EXPECT_EQ(grid->editCell(row, 1, true), nullptr);
    EXPECT_EQ(grid->renameEditor(), nullptr);
    EXPECT_NE(grid->editCell(row, 0, true), nullptr);
    // Closing without a commit renames nothing.
    grid->closeEditor(ulvo::CloseEditorAction::Cancel);
    runPosted();
    EXPECT_TRUE(stdfs::exists(sandbox / "list/b.txt"));
}

TEST_F(FileListGridTest, TheSelectionSurvivesARelistingThatMovesRows)
{
    grid->setMultipleSelection(true);
    std::vector<ShellPath> reported;
    grid->selectionChanged.connect([&](const ShellPath& path) { reported.push_back(path); });
    select({"sub", "c.vmf", "b.txt"});
    std::vector<ShellPath> remembered;
    grid->selectedPaths(remembered);
    EXPECT_EQ(remembered.size(), 3u);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), remembered.front());
    for (int i = 0; i < 30; ++i)
        sandbox.root().write("list/new" + std::to_string(i) + ".txt", "x");
    stdfs::remove(sandbox / "list/a.txt");
    grid->refresh();
    waitForListing();
    std::vector<ShellPath> after;
    grid->selectedPaths(after);
    EXPECT_EQ(after, remembered);
    ModelSelection shown = grid->rootSelection();
    shown.toRows();
    std::set<std::string> selectedNames;
    for (const ModelIndex& index : shown)
        selectedNames.insert(ulvo::fs::native(grid->fileModel().itemAt(index.row())->name));
    EXPECT_EQ(selectedNames, (std::set<std::string>{"sub", "c.vmf", "b.txt"}));
}

TEST_F(FileListGridTest, DropsMoveIntoTheRowsFolderAndRefuseAFolderIntoItself)
{
    const msgbox::SuppressMessageBoxes quiet;
    // Onto a file row: into the folder that file lies in.
    grid->dragOverAt(inRow("b.txt"));
    EXPECT_EQ(grid->dropRow(), rowOf("b.txt"));
    EXPECT_TRUE(grid->dropFiles({pathText(sandbox / "outside/moved.txt")}));
    EXPECT_TRUE(stdfs::exists(sandbox / "list/moved.txt"));
    EXPECT_FALSE(stdfs::exists(sandbox / "outside/moved.txt"));
    EXPECT_EQ(grid->dropRow(), -1);

    const std::set<std::string> before = namesIn(sandbox / "list");
    grid->dragOverAt(inRow("sub"));
    EXPECT_FALSE(grid->dropFiles({pathText(sandbox / "list/sub")}));
    grid->dragOverAt(inRow("a.txt"));
    EXPECT_FALSE(grid->dropFiles({pathText(sandbox / "list/c.vmf")}));
    EXPECT_EQ(namesIn(sandbox / "list"), before);
    EXPECT_TRUE(namesIn(sandbox / "list/sub").empty());
    EXPECT_EQ(msgbox::pendingMessage(), String());

    grid->dragOverAt(inRow("sub"));
    EXPECT_FALSE(grid->dropFiles({pathText(sandbox / "outside/missing.txt")}));
    EXPECT_EQ(msgbox::pendingMessage(), String(L"Failed to move the files."));
}

TEST_F(FileListGridTest, ANewFolderIsNamedAfterTheProgramAndItsFailureIsReported)
{
    const wxString savedName = wxTheApp->GetAppDisplayName();
    wxTheApp->SetAppDisplayName("Ulvo Ryndesk");
    const ScopedUlvoApp app;
    const FixedAnswer ok(wxID_OK);
    const msgbox::SuppressMessageBoxes quiet;
    grid->newFolder();
    EXPECT_TRUE(stdfs::is_directory(sandbox / "list/New Folder - Ulvo Ryndesk"));
    waitForListing();
    std::vector<ShellPath> selected;
    grid->selectedPaths(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().displayPath(), pathText(sandbox / "list/New Folder - Ulvo Ryndesk"));
    EXPECT_EQ(grid->currentItemName(), String(L"New Folder - Ulvo Ryndesk"));

    stdfs::remove(sandbox / "list/New Folder - Ulvo Ryndesk");
    sandbox.root().write("list/New Folder - Ulvo Ryndesk", "a file in the way");
    grid->newFolder();
    EXPECT_EQ(msgbox::pendingMessage(),
              String(L"Failed to create \"") + pathText(sandbox / "list/New Folder - Ulvo Ryndesk") + L"\".");
    wxTheApp->SetAppDisplayName(savedName);
}

} // namespace
