#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filetreegrid.h"
#include "ulvo_gui_wx_filetreemodel.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>

namespace
{

using ulvo::FileTreeModel;
using ulvo::FileTreeNode;
using ulvo::ModelIndex;
using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileTreeGrid;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;
namespace shell = ulvo::gui::wx;

std::vector<String> childNames(const FileTreeNode* node)
{
    std::vector<String> out;
    for (const auto& child : node->children())
        out.push_back(child->value.name);
    return out;
}

// Home with Desktop and Docs as user folders; Docs holds a/b/c/d, a file and a dot folder.
class FileTreeFixture : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        sandbox.root().write("config/user-dirs.dirs",
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        stdfs::create_directories(sandbox / "home/Desktop");
        stdfs::create_directories(sandbox / "home/Docs/a/b/c/d");
        stdfs::create_directories(sandbox / "home/Docs/.hidden");
        sandbox.root().write("home/Docs/note.txt", "n");
    }
    std::string docs(const std::string& relative = "") const
    {
        return sandbox / ("home/Docs" + (relative.empty() ? "" : "/" + relative));
    }

    testsupport::Sandbox sandbox;
};

using FileTreeModelTest = FileTreeFixture;

TEST_F(FileTreeModelTest, FoldersAreListedWhenAskedForAndLastRequestedFirst)
{
    FileTreeModel model;
    ASSERT_EQ(model.rowCount(), 1);
    const ModelIndex computer = model.index(0, 0);
    EXPECT_EQ(model.text(computer, ulvo::RoleText), L"Computer");
    EXPECT_TRUE(model.hasChildren(computer));
    EXPECT_EQ(model.rowCount(computer), 0);
    ASSERT_TRUE(pumpGuiUntil([&] { return model.rowCount(computer) > 0; }));
    const std::vector<String> top = childNames(model.topNode());
    ASSERT_GE(top.size(), 4u);
    EXPECT_EQ(std::vector<String>(top.begin(), top.begin() + 4),
              (std::vector<String>{L"Home", L"Desktop", L"Docs", L"File System"}));

    FileTreeNode* homeNode = model.topNode()->children()[0].get();
    FileTreeNode* docsNode = model.topNode()->children()[2].get();
    model.rowCount(model.indexOf(docsNode));
    model.rowCount(model.indexOf(homeNode));
    model.listPending();
    EXPECT_TRUE(homeNode->value.listed);
    EXPECT_FALSE(docsNode->value.listed);
    model.listPending();
    // Files and dot folders are no rows of the tree.
    EXPECT_EQ(childNames(docsNode), (std::vector<String>{L"a"}));
    EXPECT_TRUE(model.mayHaveChildren(model.indexOf(docsNode)));
    EXPECT_EQ(model.pathOf(model.indexOf(docsNode)).displayPath(), pathText(docs()));
    EXPECT_EQ(model.nodeOf(model.indexOf(docsNode)), docsNode);
    EXPECT_EQ(model.nodeOf(ModelIndex(9, 0, docsNode)), nullptr);
}

TEST_F(FileTreeModelTest, FoldersWithoutSubfoldersLoseTheirExpanderWithoutBeingListed)
{
    stdfs::create_directories(docs("onlyHidden/.x"));
    FileTreeModel model;
    model.rowCount(model.index(0, 0));
    model.listPending();
    FileTreeNode* docsNode = model.findDeepestNode(ShellPath::fromPath(pathText(docs())));
    FileTreeNode* desktopNode = model.topNode()->children()[1].get();
    model.rowCount(model.indexOf(docsNode));
    model.listPending();
    FileTreeNode* a = model.findDeepestNode(ShellPath::fromPath(pathText(docs("a"))));
    FileTreeNode* onlyHidden = model.findDeepestNode(ShellPath::fromPath(pathText(docs("onlyHidden"))));
    ASSERT_EQ(onlyHidden->value.name, L"onlyHidden");
    EXPECT_TRUE(model.hasChildren(model.indexOf(desktopNode)));
    ASSERT_TRUE(pumpGuiUntil([&] { return desktopNode->value.listed && onlyHidden->value.listed; }));
    EXPECT_FALSE(model.hasChildren(model.indexOf(desktopNode)));
    EXPECT_FALSE(model.hasChildren(model.indexOf(onlyHidden)));
    EXPECT_FALSE(a->value.listed);
    EXPECT_TRUE(model.hasChildren(model.indexOf(a)));
}

TEST_F(FileTreeModelTest, LookupStopsAtTheDeepestListedFolderAndReloadKeepsWhatItCan)
{
    FileTreeModel model;
    EXPECT_EQ(model.findDeepestNode(ShellPath()), nullptr);
    EXPECT_EQ(model.findDeepestNode(ShellPath::desktop()), model.topNode());
    const ShellPath deep = ShellPath::fromPath(pathText(docs("a/b")));
    EXPECT_EQ(model.findDeepestNode(deep), model.topNode());
    model.rowCount(model.index(0, 0));
    model.listPending();
    FileTreeNode* docsNode = model.findDeepestNode(deep);
    ASSERT_NE(docsNode, model.topNode());
    EXPECT_EQ(docsNode->value.name, L"Docs");
    model.rowCount(model.indexOf(docsNode));
    model.listPending();
    FileTreeNode* a = model.findDeepestNode(deep);
    EXPECT_EQ(a->value.name, L"a");

    stdfs::remove_all(docs("a"));
    stdfs::create_directories(docs("z"));
    stdfs::create_directories(docs("m"));
    model.reload();
    EXPECT_EQ(childNames(docsNode).size(), 2u);
    EXPECT_EQ(model.findDeepestNode(deep), docsNode);
    EXPECT_TRUE(docsNode->value.listed);
}

class FileTreeGridTest : public FileTreeFixture
{
protected:
    void SetUp() override
    {
        FileTreeFixture::SetUp();
        grid = new FileTreeGrid(frame);
        grid->SetSize(0, 0, 380, 280);
        grid->pathChanged.connect([this](const ShellPath& path) { announced.push_back(path.displayPath()); });
    }

    // Follows the folder and waits until its row is selected.
    int reach(const std::string& folder, bool expand)
    {
        const ShellPath path = ShellPath::fromPath(pathText(folder));
        grid->setPath(path, expand);
        EXPECT_TRUE(pumpGuiUntil([&] { return grid->selectedPath() == path; })) << folder;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->fileModel().pathOf(grid->rootCellIndex(row, 0)) == path)
                return row;
        return -1;
    }
    bool dropOnRow(int row, const std::vector<std::string>& files)
    {
        const wxRect cell = grid->viewCellRect(row, 0);
        grid->dragOverAt(cell.GetPosition() + wxPoint(4, cell.height / 2));
        std::vector<String> texts;
        for (const std::string& file : files)
            texts.push_back(pathText(file));
        return grid->dropFiles(texts);
    }

    FileTreeGrid* grid = nullptr;
    std::vector<String> announced;
};

TEST_F(FileTreeGridTest, FollowsAPathAsItsLevelsAreListed)
{
    const int row = reach(docs("a/b/c"), false);
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->selectedPathText(), pathText(docs("a/b/c")));
    EXPECT_EQ(announced.front(), pathText(docs("a/b/c")));
    EXPECT_FALSE(grid->isRootIndexExpanded(grid->rootCellIndex(row, 0)));
    EXPECT_TRUE(grid->isRootIndexExpanded(grid->rootCellIndex(row - 1, 0)));
    const int expanded = reach(docs("a/b"), true);
    EXPECT_TRUE(grid->isRootIndexExpanded(grid->rootCellIndex(expanded, 0)));
    grid->selectParentFolder();
    EXPECT_TRUE(pumpGuiUntil([&] { return grid->selectedPathText() == pathText(docs("a")); }));
    // A name at depth four is wider than the window allows.
    stdfs::create_directories(docs("a/b/c/") + std::string(120, 'w'));
    grid->refresh();
    reach(docs("a/b/c/") + std::string(120, 'w'), false);
    EXPECT_GT(grid->columnAxis()->itemSize(0), grid->viewport()->GetClientSize().x);
    stdfs::remove_all(docs("a/b/c/") + std::string(120, 'w'));
    grid->refresh();
    grid->SetSize(0, 0, 900, 280);
    settle();
    EXPECT_EQ(grid->columnAxis()->itemSize(0), grid->viewport()->GetClientSize().x);
}

TEST_F(FileTreeGridTest, ADropIntoOneOfTheDroppedFoldersCopiesNothing)
{
    stdfs::create_directories(sandbox / "src/dirX/sub");
    sandbox.root().write("src/a.txt", "a");
    sandbox.root().write("src/dirX/inner.txt", "i");
    const int sub = reach(sandbox / "src/dirX/sub", false);
    ASSERT_GE(sub, 0);
    EXPECT_FALSE(dropOnRow(sub, {sandbox / "src/a.txt", sandbox / "src/dirX"}));
    EXPECT_FALSE(stdfs::exists(sandbox / "src/dirX/sub/a.txt"));
    EXPECT_FALSE(stdfs::exists(sandbox / "src/dirX/sub/dirX"));
    // Nor onto the folder they are in.
    const int src = reach(sandbox / "src", false);
    EXPECT_FALSE(dropOnRow(src, {sandbox / "src/a.txt"}));
    EXPECT_FALSE(stdfs::exists(sandbox / "src/a (2).txt"));
}

TEST_F(FileTreeGridTest, AClashTakesTheNextFreeName)
{
    sandbox.root().write("in/a.txt", "new");
    sandbox.root().write("in/dirY/f", "f");
    sandbox.root().write("to/a.txt", "old");
    sandbox.root().write("to/a (2).txt", "older");
    stdfs::create_directories(sandbox / "to/dirY");
    const int to = reach(sandbox / "to", false);
    ASSERT_GE(to, 0);
    EXPECT_TRUE(dropOnRow(to, {sandbox / "in/a.txt", sandbox / "in/dirY"}));
    EXPECT_EQ(testsupport::readBytes(sandbox / "to/a.txt"), "old");
    EXPECT_EQ(testsupport::readBytes(sandbox / "to/a (2).txt"), "older");
    EXPECT_EQ(testsupport::readBytes(sandbox / "to/a (3).txt"), "new");
    EXPECT_EQ(testsupport::readBytes(sandbox / "to/dirY (2)/f"), "f");
    EXPECT_TRUE(stdfs::exists(sandbox / "in/a.txt"));
}

TEST_F(FileTreeGridTest, TheDropTargetIsTheRowUnderThePointerWhenScrolled)
{
    for (int i = 0; i < 40; ++i)
        stdfs::create_directories(docs("many/f" + std::to_string(100 + i)));
    ASSERT_GE(reach(docs("many/f139"), false), 0);
    settle();
    const int last = grid->rowCount() - 1;
    grid->ensureCellVisible(last, 0);
    settle();
    ASSERT_GT(grid->scrollPosition().y, 0);
    // The pointer in viewport coordinates, over the last row.
    const wxRect cell = grid->spanCellRect(last, 0);
    grid->dragOverAt(cell.GetPosition() + wxPoint(4, cell.height / 2) - grid->scrollPosition());
    EXPECT_EQ(grid->fileModel().pathOf(grid->dropTarget()),
              grid->fileModel().pathOf(grid->rootCellIndex(last, 0)));
    grid->dragLeft();
    EXPECT_FALSE(grid->dropTarget().isValid());
}

TEST_F(FileTreeGridTest, RowsWithoutAFilePathGiveNoDrag)
{
    grid->setPath(ShellPath::desktop(), false);
    ASSERT_TRUE(pumpGuiUntil([&] { return grid->selectedPath().isDesktop(); }));
    EXPECT_TRUE(grid->selectedFiles().empty());
    reach(docs("a"), false);
    EXPECT_EQ(grid->selectedFiles(), (std::vector<String>{pathText(docs("a"))}));
}

class ShellMenuTest : public FileTreeFixture
{
protected:
    void SetUp() override
    {
        FileTreeFixture::SetUp();
        shell::setShellLauncher(
            [this](const String& path)
            {
                launched.push_back(path);
                return true;
            });
    }
    void TearDown() override
    {
        shell::setShellLauncher({});
        FileTreeFixture::TearDown();
    }
    static bool choose(wxMenu& menu, const wxString& label)
    {
        const int id = menu.FindItem(label);
        if (id == wxNOT_FOUND || !menu.IsEnabled(id))
            return false;
        wxCommandEvent event(wxEVT_MENU, id);
        return menu.ProcessEvent(event);
    }
    std::string file(const std::string& name, const std::string& bytes, mode_t mode = 0644)
    {
        const std::string path = sandbox.root().write("files/" + name, bytes);
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::vector<String> launched;
};

TEST_F(ShellMenuTest, ProgramsScriptsAndDesktopEntriesAreNeverOpened)
{
    for (const std::string& path : {file("tool", "plain", 0755), file("run.sh", "#!/bin/sh\necho\n"),
                                    file("elf.bin", std::string("\x7f"
                                                                "ELF",
                                                                4)),
                                    file("app.Desktop", "[Desktop Entry]\nType=Application\nExec=x\n")})
    {
        EXPECT_TRUE(shell::isRunnableFile(pathText(path))) << path;
        EXPECT_EQ(shell::openWithShell(pathText(path)), shell::kOpenRefused) << path;
    }
    EXPECT_EQ(shell::openWithShell(pathText(sandbox / "files/missing.txt")), shell::kOpenMissing);
    EXPECT_TRUE(launched.empty());

    // Through the menu the refusal is said, and still nothing is launched.
    {
        const ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        shell::ShellItemMenu menu(frame, {ShellPath::fromPath(pathText(file("tool", "plain", 0755)))});
        choose(menu, "Open");
        EXPECT_NE(ulvo::gui::wx::msgbox::pendingMessage().find(L"\"tool\""), String::npos);
        EXPECT_FALSE(menu.commandRan());
    }
    EXPECT_TRUE(launched.empty());

    const std::string log = file("run.vmf", "data");
    shell::ShellItemMenu other(frame, {ShellPath::fromPath(pathText(log))});
    choose(other, "Open");
    EXPECT_TRUE(other.commandRan());
    EXPECT_EQ(launched, (std::vector<String>{pathText(log)}));
}

TEST_F(ShellMenuTest, RenameGoesToTheHandlerAndIsOfferedForOneItemOnly)
{
    struct Recorder : ulvo::IRename
    {
        void startRename(int argument) override { rows.push_back(argument); }
        std::vector<int> rows;
    } recorder;
    const ShellPath one = ShellPath::fromPath(pathText(file("a.txt", "a")));
    const ShellPath two = ShellPath::fromPath(pathText(file("b.txt", "b")));
    shell::ShellItemMenu single(frame, {one}, &recorder, 7);
    EXPECT_TRUE(choose(single, "Rename"));
    EXPECT_TRUE(single.commandRan());
    EXPECT_EQ(recorder.rows, (std::vector<int>{7}));
    shell::ShellItemMenu pair(frame, {one, two}, &recorder, 7);
    EXPECT_EQ(pair.FindItem("Rename"), wxNOT_FOUND);
    EXPECT_EQ(pair.FindItem("Open"), wxNOT_FOUND);
    shell::ShellItemMenu without(frame, {one});
    EXPECT_EQ(without.FindItem("Rename"), wxNOT_FOUND);
    EXPECT_EQ(shell::ShellItemMenu(frame, {ShellPath::desktop()}).GetMenuItemCount(), 0u);
}

TEST_F(ShellMenuTest, CopiedFilesPasteIntoAFolderWithFreeNames)
{
    const std::string a = file("a.txt", "a");
    stdfs::create_directories(sandbox / "target");
    shell::ShellItemMenu menu(frame, {ShellPath::fromPath(pathText(a))});
    ASSERT_TRUE(choose(menu, "Copy"));
    std::vector<String> files;
    bool cut = true;
    ASSERT_TRUE(shell::clipboardFiles(files, cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(files, (std::vector<String>{pathText(a)}));

    const ShellPath target = ShellPath::fromPath(pathText(sandbox / "target"));
    for (int time = 0; time < 2; ++time)
    {
        shell::ShellBackgroundMenu background(frame, target);
        ASSERT_TRUE(choose(background, "Paste"));
        EXPECT_TRUE(background.commandRan());
    }
    EXPECT_EQ(testsupport::readBytes(sandbox / "target/a.txt"), "a");
    EXPECT_EQ(testsupport::readBytes(sandbox / "target/a (2).txt"), "a");
    shell::ShellBackgroundMenu background(frame, target);
    ASSERT_TRUE(choose(background, "New Folder"));
    EXPECT_TRUE(stdfs::is_directory(sandbox / "target/New Folder"));

    ASSERT_TRUE(shell::setClipboardFiles({pathText(a)}, true));
    ASSERT_TRUE(
        shell::invokeVerb(frame, ShellPath::fromPath(pathText(sandbox / "target/New Folder")), L"paste"));
    EXPECT_FALSE(stdfs::exists(a));
    EXPECT_TRUE(stdfs::exists(sandbox / "target/New Folder/a.txt"));
}

TEST_F(ShellMenuTest, PropertiesShowTheItemsFacts)
{
    const std::string log = file("lap.vmf", std::string(2048, 'x'));
    std::vector<wxString> shown;
    const AnswerHook hook(
        [&](wxDialog* dialog)
        {
            for (wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    shown.push_back(label->GetLabel());
            click(dialog->FindWindow(wxID_OK));
        });
    ASSERT_TRUE(shell::invokeVerb(frame, ShellPath::fromPath(pathText(log)), L"properties"));
    const auto after = [&](const wxString& label)
    {
        const auto it = std::find(shown.begin(), shown.end(), label);
        return it == shown.end() || it + 1 == shown.end() ? wxString("<none>") : *(it + 1);
    };
    EXPECT_EQ(after("Name:"), "lap.vmf");
    EXPECT_EQ(after("Location:"), wxString(pathText(sandbox / "files")));
    EXPECT_EQ(after("Size:"), wxString(ulvo::fs::sizeText(2048)));
    EXPECT_FALSE(shell::invokeVerb(frame, ShellPath::fromPath(pathText(log)), L"run"));
}

TEST_F(ShellMenuTest, TypeNamesAndPictures)
{
    EXPECT_EQ(shell::typeName(ShellPath::fromPath(pathText(docs()))), L"Folder");
    EXPECT_EQ(shell::typeName(ShellPath::fromPath(pathText(file("x.zzqq", "")))), L"ZZQQ File");
    EXPECT_TRUE(shell::typeName(ShellPath()).empty());
    EXPECT_FALSE(shell::shellIcon(ShellPath::fromPath(pathText(docs())), false).isEmpty());
    EXPECT_TRUE(shell::shellIcon(ShellPath(), false).isEmpty());
}

} // namespace
