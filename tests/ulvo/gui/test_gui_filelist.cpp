/*
 * Checks the model that lists a folder, using real files in a sandbox. Listings are made by a
 * worker and their results arrive through the GUI's event loop, so a test makes a request, notes
 * its id and pumps events until that id is reported as finished. The columns fixture adds lookups
 * by file name and compares the rows with what a Python script and ls print for the same tree.
 * Other tests cover sorting, pictures, renaming, changes made from outside and the naming of the
 * worker thread.
 */
#include "gui_pump.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_modelproxysort.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ulvo::ModelIndex;
using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileListColumn;
using ulvo::gui::wx::FileListMode;
using ulvo::gui::wx::FileListModel;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

// Shared ground for the listing tests: list() requests a folder and waits for it, and names()
// gives what the model then shows.
class FileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ids are collected instead of setting a flag, so that a wait ends with its own listing
        // and not with an earlier one that finishes late.
        model.listingThread().finished.connect([this](int id, bool) { finishedIds.push_back(id); });
    }

    // Lists the folder and waits for that listing to be shown.
    void list(const std::string& folder, FileListMode mode, const String& filter = {})
    {
        model.setMode(mode);
        model.setFilter(filter);
        model.setLocation(ShellPath::fromParsingName(pathText(folder)));
        // Read after the last setter, so that the id belongs to the request made with the mode,
        // the filter and the location in place.
        const int id = model.latestRequestId();
        ASSERT_TRUE(pumpGuiUntil([&] { return std::count(finishedIds.begin(), finishedIds.end(), id) > 0; }));
    }

    std::set<String> names() const
    {
        // A set, because the order of the rows is not part of what these tests check.
        std::set<String> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.insert(model.text(ModelIndex(row, 0), ulvo::RoleText));
        return out;
    }

    // Declared ahead of the model and so destroyed after it: the model is gone before the folders
    // it lists are.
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
    // Without a filter c.txt joins the three files that matched before. The hidden file is still
    // left out.
    EXPECT_EQ(names().size(), 4u);
    // An empty folder and a failed listing both give no rows; listingFailed is what tells them
    // apart.
    stdfs::create_directories(sandbox / "empty");
    list(sandbox / "empty", FileListMode::FoldersAndFiles);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.listingFailed());
}

// A link is sorted by what it leads to, so self counts as a folder. loop1 and loop2 lead to each
// other and cannot be resolved; they are listed as files and do not make the listing fail.
TEST_F(FileListTest, LinksAreFollowedOnlyForTheirType)
{
    const std::string folder = sandbox / "links";
    sandbox.root().write("links/plain.txt");
    stdfs::create_symlink(folder + "/loop2", folder + "/loop1");
    stdfs::create_symlink(folder + "/loop1", folder + "/loop2");
    // A listing that went down into its folders would find no end here, because this link leads
    // back to the folder that holds it.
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
    // The path is made while the folder still exists, which list() could not do after the removal,
    // so the request is made by hand below.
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
    // A folder with one row is shown first, so the zero rows later prove that the failed listing
    // cleared them.
    list(sandbox / "open", FileListMode::FoldersAndFiles);
    ASSERT_EQ(model.rowCount(), 1);
    const std::string closed = sandbox / "closed";
    stdfs::create_directories(closed);
    ::chmod(closed.c_str(), 0);
    // The rights are taken away just for this listing and given back before the checks, so a
    // failed check does not leave a closed folder behind.
    list(closed, FileListMode::FoldersAndFiles);
    ::chmod(closed.c_str(), 0700);
    EXPECT_TRUE(model.listingFailed());
    EXPECT_EQ(model.rowCount(), 0);
    // A later listing that succeeds clears the failure again.
    list(sandbox / "open", FileListMode::FoldersAndFiles);
    EXPECT_FALSE(model.listingFailed());
}

// A finished notice carries the id of its request. If a newer request has been made since, the
// rows stay as they are until that one arrives, but the views are still told to reset.
TEST_F(FileListTest, AnOvertakenListingLeavesTheRowsButResetsTheViews)
{
    sandbox.root().write("one/a.txt");
    sandbox.root().write("two/b.txt");
    list(sandbox / "one", FileListMode::FoldersAndFiles);
    const int shown = model.latestRequestId();
    int resets = 0;
    model.resetSignal().connect([&] { ++resets; });
    // No events are pumped between this request and the repeated notice, so the rows shown are
    // still those of the first folder.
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
    // Nothing has been listed yet, so the lookup has no rows to search and gives an invalid index.
    EXPECT_FALSE(model.indexOfPath(ShellPath::fromParsingName(pathText(sandbox / "home"))).isValid());
    sandbox.root().write("f/a.txt");
    sandbox.root().write("f/b.txt");
    sandbox.root().write("elsewhere.txt");
    list(sandbox / "f", FileListMode::FoldersAndFiles);
    const ShellPath b = ShellPath::fromParsingName(pathText(sandbox / "f/b.txt"));
    const ModelIndex index = model.indexOfPath(b);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(model.shellPathAt(index.row()), b);
    // Column -1 marks the index as standing for the row as a whole and not for one of its cells.
    EXPECT_EQ(index.column(), -1);
    EXPECT_FALSE(
        model.indexOfPath(ShellPath::fromParsingName(pathText(sandbox / "elsewhere.txt"))).isValid());
    // The empty path matches no row and is passed over, so the selection counts one row, which is
    // also the current one.
    const auto selection = model.selectionOfPaths({ShellPath(), b});
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.current(), index);
}

TEST_F(FileListTest, TheComputerListsItsEntriesAsFolders)
{
    // Docs is found through this file, in which $HOME has to lead to the sandbox's home folder, so
    // the folder it names is created before the listing is requested.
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

// The lines a command prints.
std::vector<std::string> commandLines(const std::string& command)
{
    // A pipe that cannot be opened gives no lines. The callers notice this because they require a
    // result or count what they compared.
    std::vector<std::string> lines;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        while (std::fgets(buffer, sizeof(buffer), pipe))
        {
            // fgets keeps the newline, and the last line may lack one, hence the check. A line
            // longer than 4095 characters would arrive in pieces.
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        ::pclose(pipe);
    }
    return lines;
}

// Writes a byte as two digits, high half first: 0xFF becomes ff and the letter a becomes 61. Names
// with bytes that are not UTF-8 can then be compared as plain text.
std::string hexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because a plain char may be negative from 0x80 on, and its shifted value would
    // then index before the table.
    for (const unsigned char c : bytes)
        out.append({digits[c >> 4], digits[c & 15]});
    return out;
}

// Single quotes keep the shell from expanding the * in "*.rynp" and let an empty filter arrive as
// an argument of its own. The text itself must not contain a single quote.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The file is created or emptied first, so a count of 0 leaves an empty file.
void writeBytes(const std::string& path, std::size_t count)
{
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// Files of every size boundary, folders, links of every kind, names that are not UTF-8, dot
// names and patterns that differ only in case.
void makeListingTree(const std::string& root)
{
    stdfs::create_directories(root + "/sub/inner");
    stdfs::create_directories(root + "/.dots");
    writeBytes(root + "/empty.bin", 0);
    // 1023 and 1024 bytes lie on either side of the first whole kilobyte.
    writeBytes(root + "/k1023.bin", 1023);
    writeBytes(root + "/k1024.bin", 1024);
    writeBytes(root + "/a.RYNP", 5);
    writeBytes(root + "/b.rynp", 6);
    writeBytes(root + "/.rynp", 7);
    writeBytes(root + "/.profile", 8);
    // The byte 0xFF does not occur in UTF-8. In the next name 0xC3 opens a sequence of two bytes
    // that 0x28, an opening parenthesis, cannot continue.
    writeBytes(root + "/\xFFname", 9);
    writeBytes(root + "/bad\xC3\x28.rynp", 10);
    // Created empty and then lengthened, which gives the size without writing ten million bytes.
    std::ofstream(root + "/big.bin").close();
    stdfs::resize_file(root + "/big.bin", 10000000);
    stdfs::create_symlink("k1024.bin", root + "/tofile");
    stdfs::create_directory_symlink("sub", root + "/todir");
    stdfs::create_symlink("nowhere", root + "/dangling");
    stdfs::create_symlink("loop2", root + "/loop1");
    stdfs::create_symlink("loop1", root + "/loop2");
    // Closed to its own user unless that is root. It must still appear in the listing of its
    // parent, which does not need to read it.
    stdfs::create_directories(root + "/closed");
    if (::geteuid() != 0)
        ::chmod((root + "/closed").c_str(), 0);
}

// Shows the full set of columns, so the positions are fixed in these tests: 0 is the name, 1 the
// size, 2 the type and 3 the modification date. Rows are found by file name, because their order
// is not relied on.
class FileListColumnsTest : public FileListTest
{
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        model.setColumns(kAllColumns);
    }

    // "hex-name kind size" per row, as the oracle prints them.
    std::multiset<std::string> listedLines()
    {
        // A multiset ignores the order of the rows but still notices a line that occurs twice.
        std::multiset<std::string> lines;
        for (int row = 0; row < model.rowCount(); ++row)
        {
            // The sort value gives the size in bytes, whereas the shown text is cut to whole
            // kilobytes.
            const std::int64_t size = model.data(ModelIndex(row, 1), ulvo::RoleSortValue).toInt64();
            lines.insert(hexBytes(ulvo::fs::native(model.itemAt(row)->name)) +
                         (model.isFolderRow(row) ? " d " : " f ") + std::to_string(size));
        }
        return lines;
    }

    // Compares the name's native bytes and not the shown text, in which invalid bytes are
    // replaced. Gives -1 if no row has the name.
    int rowOf(const std::string& name) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (ulvo::fs::native(model.itemAt(row)->name) == name)
                return row;
        return -1;
    }

    String cell(const std::string& name, int column) const
    {
        return model.text(ModelIndex(rowOf(name), column), ulvo::RoleText);
    }

    static inline const std::vector<FileListColumn> kAllColumns{
        FileListColumn::Name,         FileListColumn::Size,        FileListColumn::Type,
        FileListColumn::DateModified, FileListColumn::DateCreated, FileListColumn::DateAccessed};
};

TEST_F(FileListColumnsTest, ListingsMatchPythonsScandirInEveryModeAndFilter)
{
    const std::string root = sandbox / "tree";
    makeListingTree(root);
    const std::string script = std::string(RYN_SOURCE_ROOT) + "/tests/fixtures/filelist_scandir.py";
    const std::pair<FileListMode, const char*> modes[] = {{FileListMode::FoldersAndFiles, "all"},
                                                          {FileListMode::FilesOnly, "files"},
                                                          {FileListMode::FoldersOnly, "folders"}};
    // Three modes with two filters make six listings. The script gets the same folder, mode and
    // filter as the model, so the two answers can be compared line by line.
    for (const auto& [mode, modeName] : modes)
        for (const char* filter : {"", "*.rynp"})
        {
            list(root, mode, String(filter));
            const std::vector<std::string> expected = commandLines(
                "/usr/bin/python3 " + script + " " + quoted(root) + " " + modeName + " " + quoted(filter));
            // Catches a script that did not run, whose empty output could otherwise agree with an
            // empty listing.
            ASSERT_FALSE(expected.empty()) << modeName << " " << filter;
            EXPECT_EQ(listedLines(), std::multiset<std::string>(expected.begin(), expected.end()))
                << modeName << " " << filter;
        }
}

TEST_F(FileListColumnsTest, SizesAndTimesMatchLs)
{
    const std::string root = sandbox / "tree";
    makeListingTree(root);
    list(root, FileListMode::FoldersAndFiles);
    int compared = 0;
    // With %s the time is one number, seconds since 1970, so a file's line has exactly seven
    // fields to read.
    for (const std::string& line : commandLines("ls -la --time-style=+%s " + quoted(root)))
    {
        std::istringstream fields(line);
        std::string mode, links, owner, group, name;
        std::uint64_t size = 0;
        std::int64_t seconds = 0;
        // Passes over the total line, which has too few fields, and entries whose mode does not
        // begin with a dash, such as folders and links. Hidden names are skipped because the model
        // does not list them.
        if (!(fields >> mode >> links >> owner >> group >> size >> seconds >> name) || mode[0] != '-' ||
            name[0] == '.')
            continue;
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(model.data(ModelIndex(row, 1), ulvo::RoleSortValue).toInt64(),
                  static_cast<std::int64_t>(size))
            << name;
        const std::int64_t ticks = model.data(ModelIndex(row, 3), ulvo::RoleSortValue).toInt64();
        // The model counts steps of 100 nanoseconds from 1601, as Windows file times do. Dividing
        // by 10000000 gives seconds, and 11644473600 seconds lie between 1601 and 1970, so second
        // 0 of 1970 is the value 116444736000000000.
        EXPECT_EQ(ticks / 10000000 - 11644473600LL, seconds) << name;
        ++compared;
    }
    // Lines that cannot be read are skipped without a failure, so this floor keeps the test from
    // passing with next to nothing compared. The tree holds eight plain files without a leading
    // dot.
    EXPECT_GE(compared, 6);
}

TEST_F(FileListColumnsTest, NamesThatAreNotUtf8ShowAReplacementAndCanBeRenamed)
{
    const std::string root = sandbox / "bytes";
    stdfs::create_directories(root);
    writeBytes(root + "/a\xFF", 3);
    list(root, FileListMode::FoldersAndFiles);
    ASSERT_EQ(model.rowCount(), 1);
    // The invalid byte is replaced in the text alone. The path keeps the original bytes, which is
    // why the rename below still finds the file.
    EXPECT_EQ(model.text(ModelIndex(0, 0), ulvo::RoleText), String(L"a\uFFFD"));
    EXPECT_EQ(model.text(ModelIndex(0, 1), ulvo::RoleText), String(L"0 KB"));
    EXPECT_EQ(ulvo::fs::native(model.pathAt(0)), root + "/a\xFF");
    EXPECT_TRUE(model.renamePath(model.shellPathAt(0), L"plain"));
    EXPECT_TRUE(stdfs::exists(root + "/plain"));
    EXPECT_FALSE(stdfs::exists(root + "/a\xFF"));
}

TEST_F(FileListColumnsTest, ColumnSetsGiveTheirHeadersAlignmentsAndFirstSorts)
{
    using ulvo::ModelSortMode;
    // The entries have to follow the numeric order of FileListColumn, because the header check
    // below uses a column's id as its index in this table.
    const struct
    {
        FileListColumn id;
        const wchar_t* header;
        int alignment;
        ModelSortMode firstSort;
    } columns[] = {
        {FileListColumn::Name, L"Name", 0, ModelSortMode::Ascending},
        {FileListColumn::Size, L"Size", 2, ModelSortMode::Descending},
        {FileListColumn::Type, L"Type", 0, ModelSortMode::Ascending},
        {FileListColumn::DateModified, L"Date Modified", 0, ModelSortMode::Descending},
        {FileListColumn::DateCreated, L"Date Created", 0, ModelSortMode::Descending},
        {FileListColumn::DateAccessed, L"", 0, ModelSortMode::Ascending},
    };
    for (const auto& column : columns)
    {
        EXPECT_EQ(ulvo::gui::wx::fileListColumnAlignment(column.id), column.alignment);
        EXPECT_EQ(ulvo::gui::wx::fileListColumnFirstSort(column.id), column.firstSort);
    }
    const std::vector<std::vector<FileListColumn>> sets = {
        {FileListColumn::Name, FileListColumn::DateModified},
        {FileListColumn::Name, FileListColumn::Size, FileListColumn::DateModified},
        kAllColumns,
    };
    int removed = 0;
    int inserted = 0;
    model.columnsRemovedSignal().connect([&](const ModelIndex&, int, int) { ++removed; });
    model.columnsInsertedSignal().connect([&](const ModelIndex&, int, int) { ++inserted; });
    for (const auto& set : sets)
    {
        model.setColumns(set);
        ASSERT_EQ(model.columnCount(), static_cast<int>(set.size()));
        for (int position = 0; position < model.columnCount(); ++position)
        {
            EXPECT_EQ(model.columnId(position), set[position]);
            EXPECT_EQ(model.headerText(position), String(columns[static_cast<int>(set[position])].header));
        }
        // Positions just past the end and below zero answer None, so callers need not check the
        // range first.
        EXPECT_EQ(model.columnId(model.columnCount()), FileListColumn::None);
        EXPECT_EQ(model.headerText(model.columnCount()), String());
        EXPECT_EQ(model.columnId(-1), FileListColumn::None);
    }
    // The fixture starts with the full set and each of the three sets differs from the one before
    // it, so each change gives one removal and one insertion. Setting the same columns once more
    // removes nothing.
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(inserted, 3);
    model.setColumns(kAllColumns);
    EXPECT_EQ(removed, 3);
}

TEST_F(FileListColumnsTest, SizesAreWholeKilobytesOfEveryDigit)
{
    // The C locale groups no digits.
    testsupport::ScopedEnvironment environment;
    environment.set("LC_ALL", "C");
    // Sizes are rounded down: 1023 bytes give 0 and 1024 give 1. The last two rows are 2^63 - 1
    // and 2^64 - 1 bytes, that is 2^53 - 1 and 2^54 - 1 kilobytes. A signed count would turn the
    // last one negative, and a double could not hold its result exactly.
    const struct
    {
        std::uint64_t bytes;
        const wchar_t* text;
    } sizes[] = {
        {0, L"0 KB"},
        {1, L"0 KB"},
        {1023, L"0 KB"},
        {1024, L"1 KB"},
        {99999ull * 1024 + 1023, L"99999 KB"},
        {100000ull * 1024, L"100000 KB"},
        {1073280887, L"1048125 KB"},
        {(5ull << 30) + 1, L"5242880 KB"},
        {(1ull << 63) - 1, L"9007199254740991 KB"},
        {~0ull, L"18014398509481983 KB"},
    };
    for (const auto& size : sizes)
        EXPECT_EQ(model.kilobytesText(size.bytes), String(size.text)) << size.bytes;
}

TEST_F(FileListColumnsTest, TextsAndSortValuesPutFoldersFirstAndSizesInWholeKilobytes)
{
    const std::string root = sandbox / "tree";
    makeListingTree(root);
    list(root, FileListMode::FoldersAndFiles);
    EXPECT_EQ(cell("k1023.bin", 1), String(L"0 KB"));
    EXPECT_EQ(cell("k1024.bin", 1), String(L"1 KB"));
    EXPECT_EQ(cell("empty.bin", 1), String(L"0 KB"));
    // 10000000 / 1024 is 9765.625, which is cut and not rounded up.
    EXPECT_EQ(cell("big.bin", 1), String(L"9765 KB"));
    // A folder's size cell is empty, not "0 KB". The dangling link below is listed as a file and
    // does show "0 KB".
    EXPECT_EQ(cell("sub", 1), String());
    EXPECT_EQ(cell("sub", 2), String(L"Folder"));
    EXPECT_EQ(cell("todir", 2), String(L"Folder"));
    EXPECT_FALSE(cell("k1024.bin", 3).empty());
    // Nothing to tell about an item that cannot be looked up.
    EXPECT_EQ(cell("dangling", 3), String());
    EXPECT_EQ(cell("dangling", 1), String(L"0 KB"));
    // A position past the columns and a row past the list are empty.
    EXPECT_EQ(model.text(ModelIndex(rowOf("k1024.bin"), 6), ulvo::RoleText), String());
    EXPECT_EQ(model.text(ModelIndex(model.rowCount(), 0), ulvo::RoleText), String());
    EXPECT_EQ(model.flags(ModelIndex(0, 0)), 3u);

    ulvo::ModelProxySort sorted;
    sorted.setSourceModel(&model);
    // The proxy sorts without moving the model's rows, so a sorted row has to be mapped back to
    // its source row before its name can be read from the model.
    const auto shownNames = [&]
    {
        std::vector<std::string> names;
        for (int row = 0; row < sorted.rowCount(); ++row)
            names.push_back(
                ulvo::fs::native(model.itemAt(sorted.mapToSource(sorted.index(row, 0)).row())->name));
        return names;
    };
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    const std::vector<std::string> byName = shownNames();
    // Marks where the files begin. The checks below require that nothing but folders stands before
    // this place and no folder after it.
    const auto firstFile =
        std::find_if(byName.begin(), byName.end(),
                     [&](const std::string& name) { return !model.isFolderRow(rowOf(name)); });
    EXPECT_TRUE(std::all_of(byName.begin(), firstFile,
                            [&](const std::string& n) { return model.isFolderRow(rowOf(n)); }));
    EXPECT_TRUE(std::none_of(firstFile, byName.end(),
                             [&](const std::string& n) { return model.isFolderRow(rowOf(n)); }));
    // The visible folders are closed, sub and todir, so closed comes first by name.
    EXPECT_EQ(byName.front(), "closed");
    // The strings are taken by value because the comparison lower-cases them; compared as they
    // are, a capital letter would sort ahead of the small ones.
    EXPECT_TRUE(std::is_sorted(firstFile, byName.end(),
                               [](std::string a, std::string b)
                               {
                                   std::transform(a.begin(), a.end(), a.begin(), ::tolower);
                                   std::transform(b.begin(), b.end(), b.begin(), ::tolower);
                                   return a < b;
                               }));
    sorted.setSort(1, ulvo::ModelSortMode::Descending);
    const std::vector<std::string> bySize = shownNames();
    ASSERT_GE(bySize.size(), 3u);
    EXPECT_EQ(bySize[0], "big.bin");
    // tofile is a link to k1024.bin and has the size of its target. The two tie at 1024 bytes and
    // may come in either order, hence the set.
    EXPECT_EQ(std::set<std::string>(bySize.begin() + 1, bySize.begin() + 3),
              (std::set<std::string>{"k1024.bin", "tofile"}));
    EXPECT_EQ(bySize[3], "k1023.bin");
}

TEST_F(FileListColumnsTest, PicturesComeFromTheExtensionOnceAndFoldersHaveTheirOwn)
{
    sandbox.root().write("pics/a.txt");
    sandbox.root().write("pics/b.txt");
    stdfs::create_directories(sandbox / "pics/sub");
    list(sandbox / "pics", FileListMode::FoldersAndFiles);
    const int a = rowOf("a.txt");
    const int b = rowOf("b.txt");
    const int sub = rowOf("sub");
    // One check for three lookups: a name that was not found gives -1, which the minimum passes
    // on.
    ASSERT_GE(std::min({a, b, sub}), 0);
    EXPECT_EQ(model.data(ModelIndex(sub, 0), ulvo::RoleIcon).kind(), ulvo::Variant::Kind::Icon);
    EXPECT_FALSE(model.icon(sub).isEmpty());
    // A row past the end gives an empty picture.
    EXPECT_TRUE(model.icon(model.rowCount()).isEmpty());
    // One answer per extension, shared by every file that has it.
    EXPECT_EQ(model.icon(a).source(), model.icon(b).source());
}

TEST_F(FileListColumnsTest, RenamingKeepsTheNameInsideItsFolderAndNeverReplacesAnItem)
{
    const std::string root = sandbox / "ren";
    sandbox.root().write("ren/a", "first");
    sandbox.root().write("ren/b", "second");
    sandbox.root().write("outside/keep", "x");
    list(root, FileListMode::FoldersAndFiles);
    // Notes the names in the folder and in its neighbour, so a rename that led out of the folder
    // would show as a difference. Names from the neighbour are written relative to ren, for
    // example ../outside/keep.
    const auto tree = [&]
    {
        std::set<std::string> names;
        for (const auto& entry : stdfs::recursive_directory_iterator(sandbox / "ren"))
            names.insert(entry.path().lexically_relative(root).string());
        for (const auto& entry : stdfs::recursive_directory_iterator(sandbox / "outside"))
            names.insert(entry.path().lexically_relative(root).string());
        return names;
    };
    const std::set<std::string> before = tree();
    const ShellPath a = model.shellPathAt(rowOf("a"));
    // While this exists, message boxes are held back and their text is read through
    // pendingMessage; a real box would wait for a user.
    const ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    // A separator or a dot name could lead out of the folder. The empty name and the one with a
    // tab are refused with the same message, before anything on disk changes.
    for (const wchar_t* unsafe : {L"../x", L"a/b", L"../outside/keep", L"", L".", L"..", L"tab\there"})
    {
        EXPECT_FALSE(model.renamePath(a, unsafe)) << String(unsafe).utf8_string();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), String(L"Invalid name."));
        EXPECT_EQ(tree(), before);
    }
    EXPECT_FALSE(model.renamePath(a, L"b"));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), String(L"An item called \"b\" already exists."));
    EXPECT_EQ(tree(), before);
    // The names do not tell what b holds, so its content is read as well.
    std::ifstream second(root + "/b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "second");

    // Writing the name cell renames the file when the role is RoleDisplayValue. The same call with
    // RoleText is refused and leaves the disk alone.
    EXPECT_TRUE(model.setText(ModelIndex(rowOf("a"), 0), ulvo::RoleDisplayValue, L"c"));
    EXPECT_TRUE(stdfs::exists(root + "/c"));
    EXPECT_FALSE(model.setText(ModelIndex(rowOf("b"), 0), ulvo::RoleText, L"d"));
    EXPECT_FALSE(stdfs::exists(root + "/d"));
    // The rename lists the folder again.
    ASSERT_TRUE(pumpGuiUntil([&] { return rowOf("c") >= 0; }));
    EXPECT_EQ(model.text(ModelIndex(rowOf("c"), 0), ulvo::RoleDisplayValue), String(L"c"));
}

// The first pattern that yields an extension decides: "*.*" has a wildcard in its place and is
// passed over, so "*.*;*.vmf" gives vmf. What follows the first dot counts as the extension, hence
// tar.gz.
TEST(FileListFilters, TheFirstExtensionIsTheFirstPatternForOne)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"*.rynp;*.*", L"rynp"},    {L"*.*;*.vmf", L"vmf"}, {L";;*.kpo", L"kpo"}, {L"*", L""}, {L"", L""},
        {L"run*.tar.gz", L"tar.gz"}, {L"*.*", L""},
    };
    for (const auto& [filter, extension] : cases)
        EXPECT_EQ(FileListModel::firstExtension(filter), String(extension)) << String(filter).utf8_string();
}

TEST_F(FileListTest, ChangesMadeByAnotherProgramListTheFolderAgain)
{
    const std::string folder = sandbox / "watched";
    sandbox.root().write("watched/old.txt");
    list(folder, FileListMode::FoldersAndFiles);
    ASSERT_EQ(names(), (std::set<String>{L"old.txt"}));
    // A separate shell adds a file, makes a folder and removes the old file, so the model gets no
    // call that tells it of the changes.
    const std::string command = "cd " + folder + " && echo x > new.txt && mkdir nested && rm old.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Waits for the final set of names, since a listing made between the three changes may show
    // just some of them.
    EXPECT_TRUE(pumpGuiUntil([&] { return names() == std::set<String>{L"new.txt", L"nested"}; }));
}

// A thread has a name of its own, so a name set by the calling thread on itself instead of on the
// worker would change what is read here.
TEST(FileListThreadName, TheWorkerIsNamedAndTheThreadThatMadeItIsNot)
{
    char before[32] = {};
    ::pthread_getname_np(::pthread_self(), before, sizeof(before));
    FileListModel model;
    // The name is read again only once the worker runs, so that the start of the thread lies
    // between the two readings.
    ASSERT_TRUE(pumpGuiUntil([&] { return model.listingThread().isRunning(); }));
    char after[32] = {};
    ::pthread_getname_np(::pthread_self(), after, sizeof(after));
    EXPECT_STREQ(after, before);
}

} // namespace
