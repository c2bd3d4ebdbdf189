#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_fs_shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::readBytes;
using testsupport::Sandbox;
using ulvo::String;
namespace fs = ulvo::fs;
namespace stdfs = std::filesystem;
using Op = fs::ShellOperation;

String shellPathText(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

// Fake xdg-open, dbus-send and gio in the sandbox record their arguments, one call a line, the
// arguments separated by "|"; nothing real is opened or trashed.
class ShellTest : public ::testing::Test
{
protected:
    ShellTest()
    {
        addRecorder("xdg-open", "exit 0");
        addRecorder("dbus-send", "exit 0");
        addRecorder("gio",
                    "mkdir -p '" + sandbox_ / "trash" + "' && mv \"$2\" '" + sandbox_ / "trash" + "/'");
    }

    // A fake that appends its arguments to <root>/<name>.calls, then runs `then`.
    void addRecorder(const std::string& name, const std::string& then)
    {
        sandbox_.addProgram(name, "for a in \"$@\"; do printf '%s|' \"$a\"; done >> '" + sandbox_ / name +
                                      ".calls'\necho >> '" + sandbox_ / name + ".calls'\n" + then + "\n");
    }

    std::vector<std::string> calls(const std::string& name) const
    {
        std::vector<std::string> lines;
        std::istringstream in(readBytes(sandbox_ / (name + ".calls")));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string write(const std::string& relative, const std::string& bytes = "data") const
    {
        return sandbox_.root().write(relative, bytes);
    }

    bool exists(const std::string& relative) const
    {
        return stdfs::exists(stdfs::symlink_status(sandbox_ / relative));
    }

    Sandbox sandbox_;
};

TEST_F(ShellTest, OpensAnExistingFileWithOneArgument)
{
    const std::string file = write("docs/run 1.vmf");
    EXPECT_TRUE(fs::shellOpen(shellPathText(file)));
    EXPECT_TRUE(fs::shellOpen(shellPathText("file://" + sandbox_ / "docs/run%201.vmf")));
    EXPECT_TRUE(fs::shellExplore(shellPathText(sandbox_ / "docs/")));
    EXPECT_THAT(calls("xdg-open"), ElementsAre(file + "|", file + "|", sandbox_ / "docs" + "|"));
}

TEST_F(ShellTest, RelativePathIsCompletedSoItCannotPassForAnOption)
{
    write("-v");
    const stdfs::path previous = stdfs::current_path();
    stdfs::current_path(sandbox_.root().path());
    EXPECT_TRUE(fs::shellOpen("-v"));
    stdfs::current_path(previous);
    EXPECT_THAT(calls("xdg-open"), ElementsAre(sandbox_ / "-v" + "|"));
}

TEST_F(ShellTest, OpensWebAndMailAddressesAsTheyAre)
{
    const std::string addresses[] = {"https://example.com/a?b=c&d", "HTTP://example.com",
                                     "mailto:a@example.com"};
    for (const std::string& address : addresses)
        EXPECT_TRUE(fs::shellOpen(shellPathText(address))) << address;
    EXPECT_THAT(calls("xdg-open"), ElementsAre(addresses[0] + "|", addresses[1] + "|", addresses[2] + "|"));
}

TEST_F(ShellTest, RefusesAnythingElse)
{
    write("folder/file.txt");
    const std::string refused[] = {
        sandbox_ / "missing.txt",
        "javascript:alert(1)",
        "ftp://example.com/",
        "smb://server/share",
        "file://" + sandbox_ / "missing.txt",
        "file://otherhost/etc/passwd",
        "https://example.com/\nx",
        "",
    };
    for (const std::string& target : refused)
        EXPECT_FALSE(fs::shellOpen(shellPathText(target))) << target;
    EXPECT_FALSE(fs::shellExplore(shellPathText(sandbox_ / "folder/file.txt")));
    EXPECT_FALSE(fs::shellExplore(shellPathText(sandbox_ / "missing")));
    EXPECT_FALSE(fs::showInExplorer(shellPathText(sandbox_ / "missing")));
    EXPECT_THAT(calls("xdg-open"), IsEmpty());
    EXPECT_THAT(calls("dbus-send"), IsEmpty());
}

TEST_F(ShellTest, FailingOpenerIsReported)
{
    addRecorder("xdg-open", "exit 4");
    EXPECT_FALSE(fs::shellOpen(shellPathText(write("a.txt"))));
}

TEST_F(ShellTest, ShowsTheItemSelectedInTheFileManager)
{
    const std::string file = write("a,b \xF0\x9F\x98\x80.txt");
    EXPECT_TRUE(fs::showInExplorer(shellPathText(file)));
    const std::string expected = "--session|--print-reply|--dest=org.freedesktop.FileManager1|"
                                 "/org/freedesktop/FileManager1|org.freedesktop.FileManager1.ShowItems|"
                                 "array:string:file://" +
                                 sandbox_ / "a%2Cb%20%F0%9F%98%80.txt" + "|string:|";
    EXPECT_THAT(calls("dbus-send"), ElementsAre(expected));
    EXPECT_THAT(calls("xdg-open"), IsEmpty());
}

TEST_F(ShellTest, WithoutAFileManagerServiceOpensTheFolder)
{
    addRecorder("dbus-send", "exit 1");
    EXPECT_TRUE(fs::showInExplorer(shellPathText(write("logs/a.vmf"))));
    EXPECT_THAT(calls("xdg-open"), ElementsAre(sandbox_ / "logs" + "|"));
}

TEST_F(ShellTest, FileOperationWithoutSourcesDoesNothing)
{
    for (Op op : {Op::Copy, Op::Delete, Op::Move, Op::Rename})
        EXPECT_TRUE(fs::shellFileOperation(op, {}, {shellPathText(sandbox_ / "x")}));
    EXPECT_THAT(calls("gio"), IsEmpty());
    EXPECT_FALSE(exists("x"));
}

TEST_F(ShellTest, CopiesFilesAndTreesWithoutReplacing)
{
    write("src/a.txt", "A");
    write("src/sub/b.txt", "B");
    stdfs::create_symlink("a.txt", sandbox_ / "src/link");
    stdfs::create_directories(sandbox_ / "dest");
    write("dest/kept.txt", "old");

    EXPECT_TRUE(fs::shellFileOperation(Op::Copy, {shellPathText(sandbox_ / "src")}, {shellPathText(sandbox_ / "dest")}));
    EXPECT_EQ(readBytes(sandbox_ / "dest/src/a.txt"), "A");
    EXPECT_EQ(readBytes(sandbox_ / "dest/src/sub/b.txt"), "B");
    EXPECT_EQ(stdfs::read_symlink(sandbox_ / "dest/src/link"), "a.txt");
    EXPECT_EQ(readBytes(sandbox_ / "src/a.txt"), "A");

    // Single source to a new name; unknown operation numbers copy.
    EXPECT_TRUE(fs::shellFileOperation(static_cast<Op>(7), {shellPathText(sandbox_ / "src/a.txt")},
                                       {shellPathText(sandbox_ / "new/copy.txt")}));
    EXPECT_EQ(readBytes(sandbox_ / "new/copy.txt"), "A");

    // An existing target stops the whole operation before anything is copied.
    EXPECT_FALSE(fs::shellFileOperation(Op::Copy,
                                        {shellPathText(sandbox_ / "src/sub/b.txt"), shellPathText(sandbox_ / "src/a.txt")},
                                        {shellPathText(sandbox_ / "dest/b.txt"), shellPathText(sandbox_ / "dest/kept.txt")}));
    EXPECT_FALSE(exists("dest/b.txt"));
    EXPECT_EQ(readBytes(sandbox_ / "dest/kept.txt"), "old");
}

TEST_F(ShellTest, RefusedPlans)
{
    write("src/a.txt");
    write("src/b.txt");
    write("other/a.txt");
    write("file.txt");
    struct Case
    {
        const char* name;
        Op op;
        std::vector<std::string> sources;
        std::vector<std::string> destinations;
    };
    const Case cases[] = {
        {"missing source", Op::Copy, {"src/a.txt", "src/none.txt"}, {"dest"}},
        {"no destination", Op::Move, {"src/a.txt"}, {}},
        {"count mismatch", Op::Copy, {"src/a.txt", "src/b.txt", "file.txt"}, {"d1", "d2"}},
        {"same name twice", Op::Copy, {"src/a.txt", "other/a.txt"}, {"dest"}},
        {"folder into itself", Op::Copy, {"src"}, {"src/inner"}},
        {"folder into itself by a detour", Op::Copy, {"other/../src"}, {"src/./inner"}},
        {"folder moved into itself", Op::Move, {"src"}, {"src"}},
        {"several into a file", Op::Move, {"src/a.txt", "src/b.txt"}, {"file.txt"}},
        {"rename to another folder", Op::Rename, {"src/a.txt"}, {"other/c.txt"}},
        {"rename over a file", Op::Rename, {"src/a.txt"}, {"b.txt"}},
        {"rename without a name", Op::Rename, {"src/a.txt"}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<String> sources;
        std::vector<String> destinations;
        for (const std::string& s : c.sources)
            sources.push_back(shellPathText(sandbox_ / s));
        for (const std::string& d : c.destinations)
            destinations.push_back(
                d.find('/') == std::string::npos && c.op == Op::Rename ? shellPathText(d) : shellPathText(sandbox_ / d));
        EXPECT_FALSE(fs::shellFileOperation(c.op, sources, destinations)) << c.name;
    }
    EXPECT_FALSE(fs::shellFileOperation(Op::Delete, {"/"}, {}));
    EXPECT_FALSE(fs::recycleTree("/"));
    EXPECT_THAT(calls("gio"), IsEmpty());
    for (const char* kept : {"src/a.txt", "src/b.txt", "other/a.txt", "file.txt"})
        EXPECT_TRUE(exists(kept)) << kept;
    for (const char* absent : {"dest", "d1", "src/inner", "src/src", "other/c.txt"})
        EXPECT_FALSE(exists(absent)) << absent;
}

TEST_F(ShellTest, MovesAndRenames)
{
    write("src/a.txt", "A");
    write("src/b.txt", "B");
    write("src/tree/c.txt", "C");
    EXPECT_TRUE(
        fs::shellMove({shellPathText(sandbox_ / "src/a.txt"), shellPathText(sandbox_ / "src/tree")}, shellPathText(sandbox_ / "made")));
    EXPECT_EQ(readBytes(sandbox_ / "made/a.txt"), "A");
    EXPECT_EQ(readBytes(sandbox_ / "made/tree/c.txt"), "C");
    EXPECT_FALSE(exists("src/a.txt"));
    EXPECT_FALSE(exists("src/tree"));

    EXPECT_TRUE(fs::shellFileOperation(Op::Rename, {shellPathText(sandbox_ / "src/b.txt")}, {"renamed.txt"}));
    EXPECT_EQ(readBytes(sandbox_ / "src/renamed.txt"), "B");
    EXPECT_TRUE(fs::shellFileOperation(Op::Rename, {shellPathText(sandbox_ / "src/renamed.txt")},
                                       {shellPathText(sandbox_ / "src/again.txt")}));
    EXPECT_TRUE(exists("src/again.txt"));
}

TEST_F(ShellTest, MovesAcrossFileSystems)
{
    char pattern[] = "/dev/shm/ulvo-shell-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        GTEST_SKIP() << "no /dev/shm";
    const std::string other = pattern;
    struct stat here, there;
    ::stat(sandbox_.root().path().c_str(), &here);
    ::stat(other.c_str(), &there);
    if (here.st_dev == there.st_dev)
    {
        stdfs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    write("src/tree/sub/c.txt", "C");
    write("src/d.txt", "D");
    const bool moved =
        fs::shellMove({shellPathText(sandbox_ / "src/tree"), shellPathText(sandbox_ / "src/d.txt")}, shellPathText(other));
    const std::string c = readBytes(other + "/tree/sub/c.txt");
    const std::string d = readBytes(other + "/d.txt");
    stdfs::remove_all(other);
    EXPECT_TRUE(moved);
    EXPECT_EQ(c, "C");
    EXPECT_EQ(d, "D");
    EXPECT_FALSE(exists("src/tree"));
    EXPECT_FALSE(exists("src/d.txt"));
}

TEST_F(ShellTest, DeletionGoesToTheTrash)
{
    const std::string file = write("a.txt");
    write("tree/b.txt");
    EXPECT_TRUE(fs::shellFileOperation(Op::Delete, {shellPathText(file), shellPathText(sandbox_ / "tree")}, {}));
    EXPECT_THAT(calls("gio"), ElementsAre("trash|" + file + "|", "trash|" + sandbox_ / "tree" + "|"));
    EXPECT_TRUE(exists("trash/a.txt"));
    EXPECT_TRUE(exists("trash/tree/b.txt"));
    EXPECT_FALSE(exists("a.txt"));
}

TEST_F(ShellTest, RecycleFileLeavesFullFoldersAlone)
{
    write("full/b.txt");
    stdfs::create_directories(sandbox_ / "empty");
    EXPECT_FALSE(fs::recycleFile(shellPathText(sandbox_ / "full")));
    EXPECT_TRUE(exists("full/b.txt"));
    EXPECT_TRUE(fs::recycleFile(shellPathText(sandbox_ / "empty")));
    EXPECT_TRUE(fs::recycleTree(shellPathText(sandbox_ / "full")));
    EXPECT_FALSE(fs::recycleFile(shellPathText(sandbox_ / "missing")));
    EXPECT_THAT(calls("gio"),
                ElementsAre("trash|" + sandbox_ / "empty" + "|", "trash|" + sandbox_ / "full" + "|"));
    EXPECT_TRUE(exists("trash/full/b.txt"));
}

TEST_F(ShellTest, WithoutATrashItemsAreDeleted)
{
    addRecorder("gio", "exit 2");
    write("a.txt");
    write("tree/sub/b.txt");
    EXPECT_TRUE(fs::recycleFile(shellPathText(sandbox_ / "a.txt")));
    EXPECT_TRUE(fs::recycleTree(shellPathText(sandbox_ / "tree")));
    EXPECT_EQ(calls("gio").size(), 2u);
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_FALSE(exists("tree"));

    ::unlink((sandbox_ / "bin/gio").c_str());
    sandbox_.environment().set("PATH", sandbox_ / "bin");
    write("c.txt");
    EXPECT_TRUE(fs::recycleFile(shellPathText(sandbox_ / "c.txt")));
    EXPECT_FALSE(exists("c.txt"));
}

} // namespace
