#include "gui_pump.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_filelistmodel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ulvo::ModelIndex;
using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileListMode;
using ulvo::gui::wx::FileListModel;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

class FileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.listingThread().finished.connect([this](int id, bool) { finishedIds.push_back(id); });
    }

    // Lists the folder and waits for that listing to be shown.
    void list(const std::string& folder, FileListMode mode, const String& filter = {})
    {
        model.setMode(mode);
        model.setFilter(filter);
        model.setLocation(ShellPath::fromParsingName(pathText(folder)));
        const int id = model.latestRequestId();
        ASSERT_TRUE(pumpGuiUntil([&] { return std::count(finishedIds.begin(), finishedIds.end(), id) > 0; }));
    }

    std::set<String> names() const
    {
        std::set<String> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.insert(model.text(ModelIndex(row, 0), ulvo::RoleText));
        return out;
    }

    testsupport::Sandbox sandbox;
    FileListModel model;
    std::vector<int> finishedIds;
};

TEST_F(FileListTest, PatternsIgnoreCaseHiddenItemsStayOutAndFoldersAreNotFiltered)
{
    for (const char* file : {"runs/a.VMF", "runs/b.vmf", "runs/c.txt", "runs/.hidden.vmf", "runs/.dots/x.vmf",
                             "runs/sub/x.txt", "runs/d.Kpo"})
        sandbox.root().write(file);
    const std::string folder = sandbox / "runs";
    const String filter = L"*.vmf;;*.KPO";
    list(folder, FileListMode::FoldersAndFiles, filter);
    EXPECT_EQ(names(), (std::set<String>{L"a.VMF", L"b.vmf", L"d.Kpo", L"sub"}));
    EXPECT_FALSE(model.listingFailed());
    list(folder, FileListMode::FilesOnly, filter);
    EXPECT_EQ(names(), (std::set<String>{L"a.VMF", L"b.vmf", L"d.Kpo"}));
    list(folder, FileListMode::FoldersOnly, filter);
    EXPECT_EQ(names(), (std::set<String>{L"sub"}));
    list(folder, FileListMode::FilesOnly);
    EXPECT_EQ(names().size(), 4u);
    stdfs::create_directories(sandbox / "empty");
    list(sandbox / "empty", FileListMode::FoldersAndFiles);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.listingFailed());
}

TEST_F(FileListTest, LinksAreFollowedOnlyForTheirType)
{
    const std::string folder = sandbox / "links";
    sandbox.root().write("links/plain.txt");
    stdfs::create_symlink(folder + "/loop2", folder + "/loop1");
    stdfs::create_symlink(folder + "/loop1", folder + "/loop2");
    stdfs::create_directory_symlink(folder, folder + "/self");
    list(folder, FileListMode::FoldersOnly);
    EXPECT_EQ(names(), (std::set<String>{L"self"}));
    list(folder, FileListMode::FilesOnly);
    EXPECT_EQ(names(), (std::set<String>{L"loop1", L"loop2", L"plain.txt"}));
    EXPECT_FALSE(model.listingFailed());
}

TEST_F(FileListTest, AFolderThatVanishedIsShownAsFailed)
{
    sandbox.root().write("gone/a.txt");
    const ShellPath gone = ShellPath::fromParsingName(pathText(sandbox / "gone"));
    stdfs::remove_all(sandbox / "gone");
    model.setLocation(gone);
    const int id = model.latestRequestId();
    ASSERT_TRUE(pumpGuiUntil([&] { return std::count(finishedIds.begin(), finishedIds.end(), id) > 0; }));
    EXPECT_TRUE(model.listingFailed());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(FileListTest, AnUnreadableFolderIsShownAsFailed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    sandbox.root().write("open/a.txt");
    list(sandbox / "open", FileListMode::FoldersAndFiles);
    ASSERT_EQ(model.rowCount(), 1);
    const std::string closed = sandbox / "closed";
    stdfs::create_directories(closed);
    ::chmod(closed.c_str(), 0);
    list(closed, FileListMode::FoldersAndFiles);
    ::chmod(closed.c_str(), 0700);
    EXPECT_TRUE(model.listingFailed());
    EXPECT_EQ(model.rowCount(), 0);
    list(sandbox / "open", FileListMode::FoldersAndFiles);
    EXPECT_FALSE(model.listingFailed());
}

TEST_F(FileListTest, AnOvertakenListingLeavesTheRowsButResetsTheViews)
{
    sandbox.root().write("one/a.txt");
    sandbox.root().write("two/b.txt");
    list(sandbox / "one", FileListMode::FoldersAndFiles);
    const int shown = model.latestRequestId();
    int resets = 0;
    model.resetSignal().connect([&] { ++resets; });
    model.setLocation(ShellPath::fromParsingName(pathText(sandbox / "two")));
    // The old listing's notice arrives again after the newer request was made.
    model.onListingFinished(shown, false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(names(), (std::set<String>{L"a.txt"}));
    const int newer = model.latestRequestId();
    ASSERT_TRUE(pumpGuiUntil([&] { return std::count(finishedIds.begin(), finishedIds.end(), newer) > 0; }));
    EXPECT_EQ(names(), (std::set<String>{L"b.txt"}));
}

TEST_F(FileListTest, PathLookupFindsWholeRows)
{
    EXPECT_FALSE(model.indexOfPath(ShellPath::fromParsingName(pathText(sandbox / "home"))).isValid());
    sandbox.root().write("f/a.txt");
    sandbox.root().write("f/b.txt");
    sandbox.root().write("elsewhere.txt");
    list(sandbox / "f", FileListMode::FoldersAndFiles);
    const ShellPath b = ShellPath::fromParsingName(pathText(sandbox / "f/b.txt"));
    const ModelIndex index = model.indexOfPath(b);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(model.shellPathAt(index.row()), b);
    EXPECT_EQ(index.column(), -1);
    EXPECT_FALSE(
        model.indexOfPath(ShellPath::fromParsingName(pathText(sandbox / "elsewhere.txt"))).isValid());
    const auto selection = model.selectionOfPaths({ShellPath(), b});
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.current(), index);
}

TEST_F(FileListTest, TheComputerListsItsEntriesAsFolders)
{
    sandbox.root().write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    stdfs::create_directories(sandbox / "home/Docs");
    model.setMode(FileListMode::FoldersAndFiles);
    model.setLocation(ShellPath::desktop());
    const int id = model.latestRequestId();
    ASSERT_TRUE(pumpGuiUntil([&] { return std::count(finishedIds.begin(), finishedIds.end(), id) > 0; }));
    EXPECT_TRUE(names().count(L"Home"));
    EXPECT_TRUE(names().count(L"Docs"));
    EXPECT_TRUE(names().count(L"File System"));
}

} // namespace
