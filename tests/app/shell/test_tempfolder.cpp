/*
 * Exercises the program's temporary folder against real directories in a scratch tree: where the
 * per-instance folder and its lock file go, which file names are handed out, what the check
 * reports and what clean-up deletes. Each test gets a fresh folder object whose disk probe is
 * replaced by lambdas, so free space and disk kind do not depend on the machine. Asking for the
 * folder is what creates it, so the tests that put a link or a foreign directory in its place do
 * that before the first call.
 */
#include "shell_tempfolder.h"

#include "scratch_folder.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;

std::string utf8(const ulvo::String& text)
{
    return ulvo::toUtf8(text);
}

ulvo::String wide(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

class TempFolderTest : public ::testing::Test
{
protected:
    // 5000000000 bytes lies above the limit of 2000000000 that the check applies, so a test that
    // sets no probe of its own gets no low-space text.
    TempFolderTest() { folder_.setProbe(probe(5000000000ull)); }

    // A negative freeBytes stands for a failed query: out is still filled, with -1 wrapped to a
    // huge unsigned number, but the lambda returns false. The caller has to go by the return
    // value, or the failure would look like plenty of space.
    static ryn::TempFolderProbe probe(long long freeBytes, bool fixed = true)
    {
        return {[freeBytes](const ulvo::String&, std::uint64_t& out)
                {
                    out = static_cast<std::uint64_t>(freeBytes);
                    return freeBytes >= 0;
                },
                [fixed](const ulvo::String&) { return fixed; }};
    }

    // The slash operator binds tighter than plus, so the folder name is appended as text and the
    // slash inside "base/" is what separates the two.
    std::string shared() const { return scratch_ / "base/" + utf8(ryn::kProgramTempFolderName); }
    ulvo::String base() const { return wide(scratch_ / "base"); }

    ulvo::testing::ScratchFolder scratch_;
    ryn::ProgramTempFolder folder_;
};

TEST_F(TempFolderTest, AnInstanceFolderLivesPrivatelyInTheSharedFolder)
{
    const std::string own = utf8(folder_.folder(base()));
    ASSERT_EQ(stdfs::path(own).parent_path().string(), shared());
    for (const std::string& path : {shared(), own})
    {
        struct stat info
        {
        };
        // lstat describes the entry itself, so a link to a private directory could not pass for
        // the directory.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
    // The lock file lies beside the instance folder, not in it, so deleting the folder's contents
    // does not touch the lock.
    EXPECT_TRUE(stdfs::exists(own + ".lock"));
    EXPECT_EQ(folder_.check(base()), L"");
}

TEST_F(TempFolderTest, NamesAreNewEachTimeAndEndInTmp)
{
    // No file is created between the two calls, so the names must differ without the help of
    // anything found on disk.
    const ulvo::String first = folder_.makeTempFileName(base(), L"trim");
    const ulvo::String second = folder_.makeTempFileName(base(), L"trim");
    EXPECT_NE(first, second);
    for (const ulvo::String& name : {first, second})
    {
        EXPECT_TRUE(name.EndsWith(L".tmp")) << utf8(name);
        EXPECT_TRUE(stdfs::path(utf8(name)).filename().string().starts_with("trim-"));
        EXPECT_FALSE(stdfs::exists(utf8(name))) << "only the name is made";
    }
}

TEST_F(TempFolderTest, ASettingThatNamesAFileFallsBackToTheSystemFolder)
{
    const std::string file = scratch_.write("not-a-folder", "x");
    testsupport::ScopedEnvironment environment;
    environment.set("TMPDIR", scratch_ / "system");
    stdfs::create_directories(scratch_ / "system");
    EXPECT_EQ(utf8(ryn::ProgramTempFolder::baseFolder(wide(file))), scratch_ / "system");
    // The check still reports the setting it was given, and names that path, although folder
    // requests quietly use the fallback.
    EXPECT_EQ(folder_.check(wide(file)),
              wide("Base temporary folder path is invalid or inaccessible:\n" + file));
    // The first parent_path goes from the instance folder to the shared folder, the second from
    // there to the base.
    EXPECT_EQ(stdfs::path(utf8(folder_.folder(wide(file)))).parent_path().parent_path().string(),
              scratch_ / "system");
}

TEST_F(TempFolderTest, FreeSpaceAndDiskKindAsTheCheckReportsThem)
{
    const wchar_t* lowSpace = L"Temporary folder has less than the recommended 2GB of free space.";
    const wchar_t* unreadable = L"Could not query free space in folder.";
    const wchar_t* notFixed = L"Temporary folder does not appear to be on a fixed disk.\nIt is recommended "
                              L"that you use a fast, fixed "
                              L"local disk.";
    struct Case
    {
        long long freeBytes;
        bool fixed;
        ulvo::String expected;
    };
    // The limit counts decimal bytes and is inclusive: 2000000000 passes, 1999999999 does not. A
    // failed query also counts as low space, so the -1 case expects both texts, the query failure
    // first and a blank line between them.
    const Case cases[] = {
        {2000000000, true, L""},
        {1999999999, true, lowSpace},
        {-1, true, ulvo::String(unreadable) + L"\n\n" + lowSpace},
        {2000000000, false, notFixed},
    };
    for (const Case& c : cases)
    {
        // One folder object serves all the cases, so the check has to ask the current probe each
        // time.
        folder_.setProbe(probe(c.freeBytes, c.fixed));
        EXPECT_EQ(folder_.check(base()), c.expected) << c.freeBytes;
    }
}

TEST_F(TempFolderTest, ASharedFolderOfSomeoneElseOrALinkIsNotUsed)
{
    stdfs::create_directories(scratch_ / "elsewhere");
    stdfs::create_directories(scratch_ / "base");
    // The link takes the very name the shared folder would have. The expected way out is a sibling
    // with the effective user id appended, and the link's target must stay empty.
    stdfs::create_directory_symlink(scratch_ / "elsewhere", shared());
    const std::string own = utf8(folder_.folder(base()));
    EXPECT_EQ(stdfs::path(own).parent_path().string(), shared() + "-" + std::to_string(::geteuid()));
    EXPECT_TRUE(stdfs::is_empty(scratch_ / "elsewhere"));
    // Giving a directory to another user needs root, so this half runs only then; the suffix
    // becomes "-0", root's user id.
    if (::geteuid() == 0)
    {
        // A real folder that belongs to another user.
        const std::string foreign = scratch_ / "base2/" + utf8(ryn::kProgramTempFolderName);
        stdfs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        const std::string mine = utf8(folder_.folder(wide(scratch_ / "base2")));
        EXPECT_EQ(stdfs::path(mine).parent_path().string(), foreign + "-0");
    }
}

TEST_F(TempFolderTest, CleanUpRemovesOursAndDeadInstancesButNotLiveOnes)
{
    const std::string own = utf8(folder_.folder(base()));
    // The scratch folder's write takes a path relative to its root, hence the conversion from the
    // absolute one.
    scratch_.write(stdfs::path(own).lexically_relative(scratch_.path()).string() + "/part.tmp", "data");
    // A live instance holds its lock; a dead one left its folder and an unheld lock; one left no lock.
    const std::string live = shared() + "/4242-1";
    const std::string dead = shared() + "/4343-1";
    const std::string noLock = shared() + "/4444-1";
    for (const std::string& path : {live, dead, noLock})
        stdfs::create_directories(path + "/sub");
    // This descriptor must stay open until the checks are done: a flock ends when its open file is
    // closed, and the folder would then count as dead.
    const int liveLock = ::open((live + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(liveLock, LOCK_EX), 0);
    ::close(::open((dead + ".lock").c_str(), O_RDWR | O_CREAT, 0600));
    // A link in a dead folder: removed, what it points to kept.
    stdfs::create_directories(scratch_ / "keep");
    scratch_.write("keep/precious.txt", "keep me");
    stdfs::create_directory_symlink(scratch_ / "keep", dead + "/sub/link");

    // Locks conflict across open files, so this process's own lock stands for a live instance.
    folder_.deleteTempFiles(base());

    EXPECT_FALSE(stdfs::exists(own));
    EXPECT_FALSE(stdfs::exists(own + ".lock"));
    // Looking for the subfolder shows that the live instance kept its contents, not just its top
    // folder.
    EXPECT_TRUE(stdfs::exists(live + "/sub"));
    EXPECT_FALSE(stdfs::exists(dead));
    EXPECT_FALSE(stdfs::exists(dead + ".lock"));
    EXPECT_FALSE(stdfs::exists(noLock));
    EXPECT_TRUE(stdfs::exists(scratch_ / "keep/precious.txt"));
    ::close(liveLock);
    // The folder comes back on the next use.
    EXPECT_FALSE(folder_.folder(base()).empty());
}

} // namespace
