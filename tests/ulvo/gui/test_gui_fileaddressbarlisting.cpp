#include "gui_pump.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_fileaddressbarlisting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fileaddressbarlisting_test
{

using ulvo::ShellNode;
using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileAddressBarItem;
using ulvo::gui::wx::FileAddressBarItems;
using ulvo::gui::wx::FileAddressBarRequest;
using ulvo::gui::wx::FileAddressBarThread;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

// A sandbox home with Desktop and Docs as user folders and a small tree:
// tree/a/{b1, B2, b3/{c1, c2}, .hid, note.txt}.
class AddressBarListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox.root().write("config/user-dirs.dirs",
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        for (const char* folder : {"home/Desktop", "home/Docs", "tree/a/b1", "tree/a/B2", "tree/a/b3/c1",
                                   "tree/a/b3/c2", "tree/a/.hid"})
            stdfs::create_directories(sandbox / folder);
        sandbox.root().write("tree/a/note.txt", "x");
    }

    String path(const std::string& relative) const { return pathText(sandbox / relative); }
    ShellPath shellPath(const std::string& relative) const
    {
        return ShellPath::fromParsingName(path(relative));
    }

    static FileAddressBarItems list(const FileAddressBarRequest& request)
    {
        FileAddressBarItems items;
        EXPECT_TRUE(FileAddressBarThread::listFolders(items, request));
        return items;
    }
    static FileAddressBarItems completions(const String& text)
    {
        FileAddressBarRequest request;
        request.text = text;
        request.completion = true;
        return list(request);
    }
    static FileAddressBarItems tree(const ShellPath& location)
    {
        FileAddressBarRequest request;
        request.path = location;
        request.tree = true;
        return list(request);
    }
    static std::vector<String> names(FileAddressBarItems items)
    {
        std::vector<String> out;
        for (FileAddressBarItem& item : items)
            out.push_back(item.getName());
        return out;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(AddressBarListingTest, CompletionTextsListTheFolderBeingTyped)
{
    std::vector<String> top;
    for (const ShellNode& entry : ShellNode::topEntries())
        top.push_back(entry.normalName());
    const std::vector<String> folders = {L"B2", L"b1", L"b3"};
    struct Case
    {
        String text;
        std::vector<String> expected;
        bool sorted;
    };
    const std::vector<Case> cases = {
        {L"", top, false},
        {L" \t ", top, false},
        {L"//server", {}, false},
        {L"\\\\server", {}, false},
        {path("tree/a"), folders, true},
        {L"  " + path("tree/a") + L"\n", folders, true},
        {path("tree/a/b"), folders, true},
        {path("tree/a/zz/yy"), {}, false},
        {path("tree/A"), {L"a"}, false},
        {path("tree/a/b3"), {L"c1", L"c2"}, true},
        {path("tree/a/note.txt"), {}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<String> got = names(completions(c.text));
        if (c.sorted)
            std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST_F(AddressBarListingTest, TheMenuOfTheTopListsDocumentsOnce)
{
    FileAddressBarRequest request;
    const std::vector<String> got = names(list(request));
    EXPECT_EQ(std::count(got.begin(), got.end(), String(L"Docs")), 1);
    EXPECT_EQ(got.size(), ShellNode::topEntries().size());
}

// Depths as the drop-down draws them.
std::vector<std::pair<String, int>> shape(FileAddressBarItems items)
{
    std::vector<std::pair<String, int>> out;
    for (FileAddressBarItem& item : items)
        out.emplace_back(item.getName(), item.getDepth());
    return out;
}

TEST_F(AddressBarListingTest, TheTreeOfAFolderListsAncestorsSiblingsAndChildren)
{
    const ShellPath b3 = shellPath("tree/a/b3");
    std::vector<std::pair<String, int>> expected = {{L"Computer", 0}, {L"Docs", 0}};
    std::vector<ShellPath> crumbs = b3.parent().getBreadCrumbs();
    for (std::size_t i = 0; i < crumbs.size(); ++i)
        expected.emplace_back(crumbs[i].inFolderName(), static_cast<int>(i) + 1);
    const int depth = static_cast<int>(crumbs.size()) + 1;
    // Siblings sorted ignoring case; the dot folder is not among them.
    for (const char* name : {"b1", "B2", "b3"})
        expected.emplace_back(String(name), depth);
    expected.emplace_back(L"c1", depth + 1);
    expected.emplace_back(L"c2", depth + 1);
    EXPECT_EQ(shape(tree(b3)), expected);

    // The dot folder is not in its parent's listing: no siblings.
    const std::vector<std::pair<String, int>> hidden = shape(tree(shellPath("tree/a/.hid")));
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.back(), std::make_pair(String(L".hid"), depth));
    EXPECT_EQ(std::count_if(hidden.begin(), hidden.end(), [](const auto& row) { return row.first == L"b1"; }),
              0);
}

TEST_F(AddressBarListingTest, TheTreeOfTheTopListsTheTopEntriesBelowTheComputer)
{
    std::vector<std::pair<String, int>> expected = {{L"Computer", 0}};
    FileAddressBarItems entries;
    for (const ShellNode& entry : ShellNode::topEntries())
        entries.emplace_back(ShellPath::fromNode(entry));
    ulvo::gui::wx::sortFileAddressBarItems(entries);
    for (FileAddressBarItem& entry : entries)
        expected.emplace_back(entry.getName(), 1);
    EXPECT_EQ(shape(tree(ShellPath::desktop())), expected);
}

TEST_F(AddressBarListingTest, AnItemDeeperThanTheWalkLimitIsDrawnAtTheCap)
{
    std::string relative = "deep";
    for (int i = 0; i < 257; ++i)
        relative += "/d";
    stdfs::create_directories(sandbox / relative);
    FileAddressBarItem item(shellPath(relative));
    EXPECT_NO_THROW(item.prepareForGui());
    EXPECT_EQ(item.depth(), FileAddressBarItem::kDepthCap);
}

TEST(AddressBarThread, RequestIdsCountFromOneAndWrapToZero)
{
    EXPECT_EQ(FileAddressBarThread::nextRequestId(0), 1);
    EXPECT_EQ(FileAddressBarThread::nextRequestId(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(FileAddressBarThread::nextRequestId(INT_MAX), 0);
    FileAddressBarThread thread;
    EXPECT_EQ(thread.postTextRequest(L"x"), 1);
    EXPECT_EQ(thread.postTextRequest(L"y"), 2);
}

TEST_F(AddressBarListingTest, ANewerRequestReplacesTheOneInProgress)
{
    // Wide enough that the first listing is still running when the second request comes.
    stdfs::create_directory(sandbox / "wide");
    for (int i = 0; i < 4000; ++i)
        stdfs::create_directory(sandbox / ("wide/f" + std::to_string(i)));
    FileAddressBarThread thread;
    std::vector<int> finished;
    thread.finished.connect([&](int id) { finished.push_back(id); });
    thread.start();
    const int first = thread.postTextRequest(path("wide"));
    const int second = thread.postTextRequest(path("tree/a/b3"));
    ASSERT_TRUE(pumpGuiUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{second});
    FileAddressBarItems items;
    EXPECT_FALSE(thread.takeResult(first, items));
    EXPECT_TRUE(items.empty());
    ASSERT_TRUE(thread.takeResult(second, items));
    EXPECT_EQ(names(items).size(), 2u);
    thread.stop();
}

TEST_F(AddressBarListingTest, ACancelledListingReportsIt)
{
    FileAddressBarRequest request;
    request.path = shellPath("tree/a/b3");
    request.tree = true;
    FileAddressBarItems items;
    EXPECT_FALSE(
        FileAddressBarThread::listFolders(items, request, [](const FileAddressBarRequest&) { return true; }));
}

} // namespace fileaddressbarlisting_test
