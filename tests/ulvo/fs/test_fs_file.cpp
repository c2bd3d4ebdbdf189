/*
 * Exercises whole-file reading, writing, copying, moving, comparing and deleting in a scratch
 * folder. The fixture turns relative names into paths, lists what the folder holds and reduces a
 * failed write to its error code. Contents and permissions are checked mostly with plain system
 * calls, so the functions under test do not vouch for themselves. Several tests end by listing the
 * folder, which would show files left behind by a failed or finished operation. The last test
 * looks at the running program's own path.
 */
#include "string_printer.h"
#include "test_fs_support.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

using testsupport::readBytes;
using ulvo::String;
namespace fs = ulvo::fs;

// The mask drops the file type and keeps the permission, set-id and sticky bits. A file that
// cannot be examined gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t umaskNow()
{
    // The mask can be read only by setting another one, so it is put back at once. It belongs to
    // the whole process: a file created by another thread in between would get no mask.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// GoogleTest makes a new fixture object for each test, so each one gets a TempFolder of its own.
class FsFileTest : public ::testing::Test
{
protected:
    String path(const std::string& relative) const { return ulvo::fromUtf8((folder_ / relative).c_str()); }

    // Everything in the scratch folder, so that left-over temporary files show.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Returns 0 when nothing is thrown. Only WinApiException is turned into a code; other
    // exceptions leave the function and fail the test.
    uint32_t writeError(const String& target, const std::string& bytes)
    {
        try
        {
            fs::writeFile(target, bytes.data(), bytes.size());
        }
        catch (const ulvo::WinApiException& e)
        {
            return e.code();
        }
        return 0;
    }

    testsupport::TempFolder folder_;
};

TEST_F(FsFileTest, WriteAndReadWholeFiles)
{
    // The length is given because the text holds a zero byte; built from the literal alone, the
    // string would end after "a".
    const std::string bytes("a\0b\r\nc\n", 7);
    fs::writeFile(path("f.bin"), bytes.data(), bytes.size());
    EXPECT_EQ(readBytes(folder_ / "f.bin"), bytes);
    // A new file gets the usual mode for the process, for example 0644 under a mask of 022.
    EXPECT_EQ(modeOf(folder_ / "f.bin"), 0666 & ~umaskNow());
    // The three old bytes must not survive in front of or behind what is read.
    std::vector<std::uint8_t> read{1, 2, 3};
    fs::readFile(path("f.bin"), read);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

    fs::writeFile(path("f.bin"), "", 0);
    EXPECT_EQ(readBytes(folder_ / "f.bin"), "");
    fs::readFile(path("f.bin"), read);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(entries(), std::vector<std::string>{"f.bin"});
}

TEST_F(FsFileTest, ReadErrorsTellMissingFileFromMissingFolder)
{
    // The code tells the two failures apart: 2 when only the file is missing, 3 when its folder is
    // missing.
    const struct
    {
        const char* relative;
        uint32_t code;
    } cases[] = {{"missing.txt", 2}, {"missing/file.txt", 3}};
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> out{9};
        try
        {
            fs::readFile(path(c.relative), out);
            ADD_FAILURE() << "no exception for " << c.relative;
        }
        catch (const ulvo::WinApiException& e)
        {
            EXPECT_EQ(e.code(), c.code) << c.relative;
        }
        // A failed read leaves the caller's buffer alone, so the one byte put in before is still
        // there.
        EXPECT_EQ(out.size(), 1u);
    }
    std::vector<std::uint8_t> out;
    EXPECT_THROW(fs::readFile(path(""), out), ulvo::WinApiException);
    EXPECT_THROW(fs::readFile(String(), out), ulvo::WinApiException);
}

TEST_F(FsFileTest, WritesKeepPermissionsAndFollowLinks)
{
    const std::string target = folder_.write("keep.txt", "old");
    // 0640 differs from what a new file gets under the common mask 022, so a write that swapped in
    // a fresh file without carrying the mode over would show.
    chmod(target.c_str(), 0640);
    fs::writeFile(path("keep.txt"), "new", 3);
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);

    std::filesystem::create_symlink(folder_ / "keep.txt", folder_ / "link.txt");
    fs::writeFile(path("link.txt"), "via link", 8);
    // The link must still be a link and its target must hold the new text; replacing the path
    // itself would turn the link into a separate file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.txt"));
    EXPECT_EQ(readBytes(target), "via link");
}

TEST_F(FsFileTest, FailedWritesLeaveTheOldFile)
{
    folder_.write("old.txt", "precious");
    EXPECT_EQ(writeError(path("missing/new.txt"), "x"), 3u);
    EXPECT_NE(writeError(path(""), "x"), 0u);
    EXPECT_NE(writeError(String(), "x"), 0u);

    // A folder in the target's place cannot be replaced by a file.
    folder_.write("dir/inside.txt", "in");
    EXPECT_NE(writeError(path("dir"), "x"), 0u);
    EXPECT_EQ(readBytes(folder_ / "dir/inside.txt"), "in");

    // The file size limit makes the write itself fail half-way.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    // 5000 bytes do not fit into 1000, so the write breaks off after it has begun.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const uint32_t code = writeError(path("old.txt"), std::string(5000, 'n'));
    // Limit and handler hold for the whole process, so both are restored before the checks, which
    // may themselves write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(code, 0u);
    // The old text can survive only if the new bytes do not overwrite it before they are complete.
    EXPECT_EQ(readBytes(folder_ / "old.txt"), "precious");
    EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "old.txt"}));

    // A read-only file is not replaced, by a write or by a copy.
    const std::string locked = folder_.write("locked.txt", "locked");
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(writeError(path("locked.txt"), "x"), 5u);
    EXPECT_FALSE(fs::copyFile(path("old.txt"), path("locked.txt"), true));
    EXPECT_EQ(readBytes(locked), "locked");
    EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "locked.txt", "old.txt"}));

    try
    {
        fs::writeTextFile(path("missing/t.txt"), "x");
        FAIL() << "no exception";
    }
    catch (const ulvo::WinApiException& e)
    {
        EXPECT_EQ(e.code(), 3u);
        // The message names the path as the caller gave it, after the fixed opening words.
        EXPECT_TRUE(ulvo::startsWith(e.message(), "Cannot write file '" + path("missing/t.txt") + "'."));
    }
}

TEST_F(FsFileTest, TextFilesUseCrLfOnDisk)
{
    fs::writeTextFile(path("t.txt"), "a\nb\r\n\nc");
    // Each \n is written as \r\n whatever stands before it, so the \r\n after "b" becomes \r\r\n.
    // Reading turns each \r\n back into \n, which restores the original text, its own \r included.
    EXPECT_EQ(readBytes(folder_ / "t.txt"), "a\r\nb\r\r\n\r\nc");
    EXPECT_EQ(fs::readTextFile(path("t.txt")), "a\nb\r\n\nc");

    folder_.write("lone.txt", std::string("x\ry\r\n\r", 6));
    // Only the pair \r\n is changed on reading; the \r after "x" and the one at the end stay.
    EXPECT_EQ(fs::readTextFile(path("lone.txt")), "x\ry\n\r");
    EXPECT_EQ(fs::readTextFile(path("missing.txt")), "");
}

TEST_F(FsFileTest, CopyFiles)
{
    // 70000 bytes are more than 64 KiB, so a copy that stopped after one block of that size would
    // be noticed.
    const std::string source = folder_.write("src.bin", std::string(70000, 's'));
    chmod(source.c_str(), 0751);
    // utimensat takes the access time first and the modification time second, here 500 nanoseconds
    // past the full second.
    const struct timespec times[2] = {{1600000000, 0}, {1600000000, 500}};
    utimensat(AT_FDCWD, source.c_str(), times, 0);

    ASSERT_TRUE(fs::copyFile(path("src.bin"), path("copy.bin"), false));
    EXPECT_EQ(readBytes(folder_ / "copy.bin"), readBytes(source));
    EXPECT_EQ(modeOf(folder_ / "copy.bin"), 0751u);
    EXPECT_EQ(fs::modifiedTime(path("copy.bin")), fs::modifiedTime(path("src.bin")));

    folder_.write("existing.bin", "keep");
    EXPECT_FALSE(fs::copyFile(path("src.bin"), path("existing.bin"), false));
    EXPECT_EQ(readBytes(folder_ / "existing.bin"), "keep");
    EXPECT_TRUE(fs::copyFile(path("src.bin"), path("existing.bin"), true));
    EXPECT_EQ(readBytes(folder_ / "existing.bin"), readBytes(source));

    EXPECT_FALSE(fs::copyFile(path("missing"), path("x"), true));
    folder_.write("dir/f");
    EXPECT_FALSE(fs::copyFile(path("dir"), path("dircopy"), true));
    EXPECT_FALSE(fs::copyFile(path("src.bin"), path("nofolder/x"), true));
    // Neither "x" nor "dircopy" is listed: a refused copy leaves no target behind.
    EXPECT_EQ(entries(), (std::vector<std::string>{"copy.bin", "dir", "existing.bin", "src.bin"}));
}

TEST_F(FsFileTest, MoveAndDeleteFiles)
{
    folder_.write("a.txt", "a");
    folder_.write("b.txt", "b");
    // A move replaces an existing target without being asked to, unlike copyFile, which has a flag
    // for it.
    ASSERT_TRUE(fs::moveFile(path("a.txt"), path("b.txt")));
    EXPECT_FALSE(fs::exists(path("a.txt")));
    EXPECT_EQ(readBytes(folder_ / "b.txt"), "a");
    EXPECT_FALSE(fs::moveFile(path("a.txt"), path("c.txt")));

    const std::string priv = folder_.write("private.txt", "p");
    chmod(priv.c_str(), 0600);
    // With this flag the moved file gets the mode of a newly created one in place of its own 0600.
    ASSERT_TRUE(fs::moveFile(path("private.txt"), path("shared.txt"), fs::kMoveResetPermissions));
    EXPECT_EQ(modeOf(folder_ / "shared.txt"), 0666 & ~umaskNow());

    // Across file systems the file is copied and the original removed.
    struct stat here;
    struct stat shm;
    // A rename cannot cross file systems, so this part needs a second one. It is passed over where
    // /dev/shm is missing or lies on the same device as the scratch folder.
    if (stat(folder_.path().c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev)
    {
        // The process id in the name keeps test programs running at the same time apart.
        const std::string other = "/dev/shm/ulvo-move-" + std::to_string(getpid());
        ASSERT_TRUE(fs::moveFile(path("shared.txt"), ulvo::fromUtf8(other.c_str())));
        EXPECT_FALSE(fs::exists(path("shared.txt")));
        EXPECT_EQ(readBytes(other), "p");
        ::unlink(other.c_str());
    }

    EXPECT_TRUE(fs::deleteFile(path("b.txt")));
    EXPECT_FALSE(fs::deleteFile(path("b.txt")));
    folder_.write("d/x");
    EXPECT_FALSE(fs::deleteFile(path("d")));
    EXPECT_FALSE(fs::deleteFile(""));
}

TEST_F(FsFileTest, CreateDirectoriesAndTouch)
{
    EXPECT_TRUE(fs::createDirectories(path("x/y/z")));
    EXPECT_TRUE(fs::isDirectory(path("x/y/z")));
    // Folders that exist already count as success, but a file in the place of the folder or of one
    // of its parents is a failure.
    EXPECT_TRUE(fs::createDirectories(path("x/y")));
    folder_.write("file");
    EXPECT_FALSE(fs::createDirectories(path("file")));
    EXPECT_FALSE(fs::createDirectories(path("file/sub")));
    EXPECT_FALSE(fs::createDirectories(""));

    const std::string old = folder_.write("old.txt", "o");
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, old.c_str(), times, 0);
    // The file's time is set far into the past and the present is noted before the call, so only a
    // real update can reach that value.
    const std::uint64_t before = fs::nowFileTime();
    fs::touch(path("old.txt"));
    EXPECT_GE(fs::modifiedTime(path("old.txt")), before);
    EXPECT_EQ(readBytes(old), "o");
    fs::touch(path("never.txt"));
    // touch updates existing files only; a missing one is neither created nor reported by an
    // exception.
    EXPECT_FALSE(fs::exists(path("never.txt")));
}

TEST_F(FsFileTest, CompareFiles)
{
    std::string bytes(1500, 'q');
    folder_.write("a", bytes);
    folder_.write("same", bytes);
    // The changed byte keeps the size equal, so the contents have to be compared. The shorter file
    // is a plain prefix of the first and differs by its length alone.
    bytes[700] = 'r';
    folder_.write("differs", bytes);
    folder_.write("shorter", bytes.substr(0, 1499));
    folder_.write("empty1");
    folder_.write("empty2");
    EXPECT_TRUE(fs::filesEqual(path("a"), path("same")));
    EXPECT_TRUE(fs::filesEqual(path("a"), path("a")));
    EXPECT_FALSE(fs::filesEqual(path("a"), path("differs")));
    EXPECT_FALSE(fs::filesEqual(path("a"), path("shorter")));
    EXPECT_TRUE(fs::filesEqual(path("empty1"), path("empty2")));
    EXPECT_FALSE(fs::filesEqual(path("a"), path("missing")));
    // A file that cannot be read equals nothing, not even itself under the same path.
    EXPECT_FALSE(fs::filesEqual(path("missing"), path("missing")));
}

TEST(FsProgramTest, ProgramFolder)
{
    const String program = fs::executablePath();
    // This ties the test to the name of its executable, so renaming the test program means
    // changing it here too.
    EXPECT_EQ(fs::fileName(program), "test_ulvo");
    fs::initProgramFolder();
    EXPECT_EQ(fs::programFolder(), fs::parentPath(program));
    EXPECT_TRUE(fs::isDirectory(fs::programFolder()));
}

} // namespace
