/*
 * Checks the tree of shell nodes and the link files that point into it, on real folders in a
 * sandbox. A path can be reached by more than one route, through a user folder entry or through
 * the file system root; depth and bread crumbs follow the route, while equality looks at the item
 * reached. The link tests build on the same folder tree and write small .desktop files to load.
 * Both groups also pin down what is refused: bad paths, child names that are not a single name,
 * and links that do not lead to a local item.
 */
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_shelllink.h"
#include "ulvo_shellpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using testsupport::Sandbox;
using ulvo::ShellLink;
using ulvo::ShellNode;
using ulvo::ShellPath;
using ulvo::String;
namespace stdfs = std::filesystem;

String text(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

// Keeps the order of the list, so a test can compare a whole route in one step.
std::vector<String> names(const std::vector<ShellPath>& paths)
{
    std::vector<String> out;
    for (const ShellPath& path : paths)
        out.push_back(path.normalName());
    return out;
}

// Home with Desktop and Docs as the user folders, and Docs/sub/a.txt inside.
class ShellPathTest : public ::testing::Test
{
protected:
    // The user folder settings have to be in place before a test asks for the top entries. The
    // documents folder is called Docs, so an entry of that name shows that the setting was read.
    // Writing a.txt also brings Docs and sub into being.
    void SetUp() override
    {
        sandbox.root().write("config/user-dirs.dirs",
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        stdfs::create_directories(sandbox / "home/Desktop");
        file = text(sandbox.root().write("home/Docs/sub/a.txt", "x"));
        docs = text(sandbox / "home/Docs");
    }

    Sandbox sandbox;
    String file;
    String docs;
};

TEST_F(ShellPathTest, ComputerHoldsTheUserFoldersAndTheFileSystemRoot)
{
    // The desktop path is the top of the tree: depth 0, a folder without a path to display and
    // without a valid parent. Asked for its crumbs, it gives itself and not an empty list.
    const ShellPath computer = ShellPath::desktop();
    EXPECT_EQ(computer.getDepth(), 0);
    EXPECT_TRUE(computer.isFolder());
    EXPECT_TRUE(computer.displayPath().empty());
    std::vector<ShellPath> crumbs;
    computer.getBreadCrumbsReversed(crumbs);
    ASSERT_EQ(crumbs.size(), 1u);
    EXPECT_TRUE(crumbs[0].isDesktop());

    std::vector<String> top;
    for (const ShellNode& entry : ShellNode::topEntries())
        top.push_back(entry.normalName());
    // Guards the begin() + 4 below, which needs four entries. More may follow on the machine
    // running the test, so only the first four are compared.
    ASSERT_GE(top.size(), 4u);
    EXPECT_EQ(std::vector<String>(top.begin(), top.begin() + 4),
              (std::vector<String>{L"Home", L"Desktop", L"Docs", L"File System"}));
    const ShellPath home = computer.getChild(L"Home");
    EXPECT_EQ(home.displayPath(), text(sandbox / "home"));
    EXPECT_EQ(home.getDepth(), 1);
    EXPECT_TRUE(home.parent().isDesktop());
    EXPECT_FALSE(computer.parent().isValid());
}

TEST_F(ShellPathTest, PathsInsideDocumentsHangUnderTheDocumentsEntry)
{
    // Blanks around the path are trimmed. Docs lies inside Home, yet the route starts at Docs, so
    // the closer top entry wins and the depth is 3: Docs, sub, a.txt.
    const ShellPath item = ShellPath::fromPath(L"  " + file + L" ");
    ASSERT_TRUE(item.isFile());
    EXPECT_EQ(names(item.getBreadCrumbs()), (std::vector<String>{L"Docs", L"sub", L"a.txt"}));
    EXPECT_EQ(item.getDepth(), 3);
    EXPECT_EQ(item.getDisplayPathAddressBar(), L"Docs/sub/a.txt");
    EXPECT_EQ(ShellPath::fromPath(docs).getDepth(), 1);

    // The file system route reaches the same file, so the two are equal; so is its file URL.
    const ShellPath viaRoot = ShellPath::fromParsingName(file);
    // A parsing name is walked down from the file system root, so this route has other crumbs than
    // the one above.
    EXPECT_EQ(viaRoot.getBreadCrumbs().front().normalName(), L"File System");
    EXPECT_EQ(viaRoot, item);
    // The path starts with a slash, so the address gets the usual three slashes and an empty host.
    EXPECT_EQ(ShellPath::fromPath(L"file://" + file), item);
    EXPECT_EQ(item.parent(), ShellPath::fromPath(docs + L"/sub"));
    EXPECT_FALSE(item == item.parent());
}

TEST_F(ShellPathTest, ParsingNeedsAnExistingAbsolutePath)
{
    // One case for each reason to refuse: nothing given, a relative path, an absolute path with
    // nothing there, and an address that is not a file.
    for (const String& bad : {String(), String(L"relative/a.txt"), docs + L"/missing", String(L"http://x/y")})
        EXPECT_FALSE(ShellPath::fromPath(bad).isValid()) << bad;
}

TEST_F(ShellPathTest, ChildNamesNeverLeaveTheirFolder)
{
    const ShellPath folder = ShellPath::fromPath(docs);
    EXPECT_EQ(folder.getChild(L"sub").displayPath(), docs + L"/sub");
    // The file makes "../x" name something that exists, so its refusal cannot come from a missing
    // file.
    sandbox.root().write("home/x", "outside");
    // A child name must be one plain component. Even "sub/a.txt" is refused, although it exists
    // and lies below the folder.
    for (const String& name : {String(L"../x"), String(L".."), String(L"."), String(L"sub/a.txt"), String(),
                               String(L"missing"), String(L"/etc")})
        EXPECT_FALSE(folder.getChild(name).isValid()) << name;
    // Neither an invalid path nor a file has children; both answer with an invalid path and do not
    // throw.
    EXPECT_FALSE(ShellPath().getChild(L"sub").isValid());
    EXPECT_FALSE(ShellPath::fromPath(file).getChild(L"x").isValid());
}

TEST_F(ShellPathTest, ChildFoldersComeByNameWhateverTheCase)
{
    for (const char* name : {"b", "Delta", "A", "c", ".hidden", "alpha", "B"})
        stdfs::create_directories(sandbox / ("home/Docs/sub/" + std::string(name)));
    std::vector<String> listed;
    for (const ShellNode& child : ShellPath::fromPath(docs + L"/sub").node().childFolders())
        listed.push_back(child.normalName());
    // Case is ignored in the order, so "alpha" comes before "B" and "Delta" last. Names that
    // differ only in case still get a fixed order, "B" before "b". The hidden folder and the file
    // a.txt are left out.
    EXPECT_EQ(listed, (std::vector<String>{L"A", L"alpha", L"B", L"b", L"c", L"Delta"}));
}

TEST_F(ShellPathTest, EmptyNodesAndKinds)
{
    const ShellNode empty;
    EXPECT_EQ(empty.compare(ShellNode()), 0);
    EXPECT_NE(empty.compare(ShellNode::computer()), 0);
    // A node with nothing in it counts as a folder and not as a file, so callers cannot use
    // isFolder() to tell whether a node is empty.
    EXPECT_TRUE(empty.isFolder());
    EXPECT_FALSE(empty.isFile());
    EXPECT_TRUE(empty.normalName().empty());
    stdfs::create_directory_symlink(sandbox / "home/Docs/sub", sandbox / "home/link");
    const ShellPath link = ShellPath::fromPath(text(sandbox / "home/link"));
    // A link to a folder behaves as a folder, but comparing does not follow it, so it differs from
    // the folder it leads to.
    EXPECT_TRUE(link.isFolder());
    EXPECT_FALSE(link.isFile());
    EXPECT_FALSE(link == ShellPath::fromPath(docs + L"/sub"));
}

TEST_F(ShellPathTest, WalksUpGiveUpBeyondTheLimit)
{
    std::string deep = sandbox / "home/d";
    // Together with the first "d" this makes kWalkLimit + 5 nested folders below home, enough to
    // pass the limit by whichever top entry the route starts.
    for (int level = 0; level < ShellPath::kWalkLimit + 4; ++level)
        deep += "/d";
    stdfs::create_directories(deep);
    const ShellPath path = ShellPath::fromPath(text(deep));
    // Parsing such a path still works. The walks back up throw and do not return a shortened depth
    // or route.
    ASSERT_TRUE(path.isValid());
    EXPECT_THROW(path.getDepth(), ulvo::ShellException);
    std::vector<ShellPath> crumbs;
    EXPECT_THROW(path.getBreadCrumbsReversed(crumbs), ulvo::ShellException);
    EXPECT_THROW(path.getDisplayPathAddressBar(), ulvo::ShellException);
}

TEST_F(ShellPathTest, RerootFindsTheItemUnderAnotherRoute)
{
    const ShellPath item = ShellPath::fromPath(file);
    const ShellPath base = ShellPath::fromParsingName(docs);
    // The item came in through Docs and the base through the file system root. The result keeps
    // the base's route and adds the two steps sub and a.txt, hence the depth of base plus 2.
    const ShellPath moved = item.reroot(base);
    EXPECT_EQ(moved, item);
    EXPECT_EQ(moved.getDepth(), base.getDepth() + 2);
    EXPECT_EQ(ShellPath::fromPath(docs).reroot(base).getDepth(), base.getDepth());
    // Without a route from the base down to the item the result is invalid. The desktop as base
    // gives the same answer.
    EXPECT_FALSE(item.reroot(ShellPath::desktop()).isValid());
    EXPECT_FALSE(item.reroot(ShellPath::fromPath(text(sandbox / "home/Desktop"))).isValid());
}

class ShellLinkTest : public ShellPathTest
{
protected:
    // Each call writes the same file again, so a link has to be loaded before the next one is
    // made.
    String linkFile(const std::string& body) const
    {
        return text(sandbox.root().write("links/l.desktop", body));
    }
};

TEST_F(ShellLinkTest, SaveAndLoadKeepTargetAndDescription)
{
    ShellLink link;
    link.setTarget(ShellPath::fromPath(docs + L"/sub"));
    // The leading blank, the tab and the final backslash have to be escaped in a .desktop file, or
    // they would be lost or misread on loading.
    link.setDescription(L" Runs of\tMonday\\");
    const String where = text(sandbox / "l.desktop");
    ASSERT_TRUE(link.save(where));
    EXPECT_EQ(link.filePath(), where);

    ShellLink loaded;
    ASSERT_TRUE(loaded.load(where));
    EXPECT_EQ(loaded.target(), link.target());
    EXPECT_EQ(loaded.description(), link.description());
    EXPECT_EQ(loaded.filePath(), where);
    // A link file gives the path of its target, while a file that is no link comes back as its own
    // path.
    EXPECT_EQ(ulvo::resolveShellLink(where), docs + L"/sub");
    EXPECT_EQ(ulvo::resolveShellLink(file), file);

    ShellLink copy = loaded;
    copy.setDescription(L"other");
    EXPECT_EQ(loaded.description(), link.description());
    // Assigning through a reference makes this a self-assignment, which must not clear the target
    // before it is copied.
    const ShellLink& same = copy;
    copy = same;
    EXPECT_EQ(copy.target(), link.target());
}

TEST_F(ShellLinkTest, OnlyLocalLinksAreHonoured)
{
    // Leads to a folder that exists, so a body that uses it can only be refused for its type or
    // its group name.
    const std::string url = "URL=file://" + ulvo::toUtf8(docs) + "\n";
    for (const std::string& body : {
             std::string("not a link file"),
             "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n" + url,
             std::string("[Desktop Entry]\nType=Link\nURL=http://example.com/\n"),
             std::string("[Desktop Entry]\nType=Link\nURL=file:///no/such/place\n"),
             "[Other]\nType=Link\n" + url,
         })
    {
        ShellLink link;
        // Set beforehand to show that a failed load leaves the object as it was and does not fill
        // it halfway.
        link.setDescription(L"kept");
        EXPECT_FALSE(link.load(linkFile(body))) << body;
        EXPECT_EQ(link.description(), L"kept");
        EXPECT_FALSE(link.target().isValid());
        EXPECT_TRUE(link.filePath().empty());
    }
    // Exec keys beside a proper link are ignored, not run.
    ShellLink link;
    EXPECT_TRUE(link.load(linkFile("[Desktop Entry]\nType=Link\nExec=touch /tmp/ran\nName=D\n" + url)));
    EXPECT_EQ(link.target().displayPath(), docs);
}

TEST_F(ShellLinkTest, LongDescriptionsAreCutAndEmptyTargetsNotSaved)
{
    ShellLink link;
    const std::string url = "URL=file://" + ulvo::toUtf8(docs) + "\n";
    ASSERT_TRUE(
        link.load(linkFile("[Desktop Entry]\nType=Link\nName=" + std::string(300, 'n') + "\n" + url)));
    // The 300 characters are cut to 254, and the load still succeeds.
    EXPECT_EQ(link.description().length(), 254u);

    const String where = text(sandbox / "empty.desktop");
    // A link without a target is not saved and no file appears at the path. The computer entry has
    // no path to write, so it is refused as well.
    EXPECT_FALSE(ShellLink().save(where));
    EXPECT_FALSE(stdfs::exists(ulvo::toUtf8(where)));
    ShellLink computer;
    computer.setTarget(ShellPath::desktop());
    EXPECT_FALSE(computer.save(where));
}

} // namespace
