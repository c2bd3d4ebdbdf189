/*
 * Checks the questions asked of the disk: attributes, sizes, times, existence, identity,
 * containment and free space, together with two text helpers for cleaning typed paths and matching
 * wildcards. The fixture holds a temporary folder; tests create files through folder_ with
 * relative names and query the same names through path(), which gives the absolute String. Times
 * are counted in ticks of 100 nanoseconds, and setModified gives files a known age. Failure is
 * reported in two ways that the tests keep apart: most look-ups answer false or zero and leave the
 * output record alone, while a few throw.
 */
#include "string_printer.h"
#include "test_fs_support.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include <sys/stat.h>

namespace
{

using ulvo::String;
namespace fs = ulvo::fs;

// Value of the tick count at the start of 1970. A Unix time is converted by multiplying its
// seconds by 10000000 and adding this constant.
constexpr std::uint64_t kTicksAt1970 = 116444736000000000ULL;

// ASSERT_EQ can be used here because the function returns void. It leaves just this helper on
// failure, and the calling test carries on.
void setModified(const std::string& path, time_t seconds, long nanoseconds = 0)
{
    // utimensat expects the access time first and the modification time second; both get the same
    // value.
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class FsQueryTest : public ::testing::Test
{
protected:
    String path(const std::string& relative) const { return ulvo::fromUtf8((folder_ / relative).c_str()); }

    testsupport::TempFolder folder_;
};

TEST_F(FsQueryTest, FileInfoOfFilesAndFolders)
{
    const std::string file = folder_.write("f.bin", std::string(1234, 'x'));
    setModified(file, 1700000000, 123456789);
    fs::FileInfo info;
    ASSERT_TRUE(fs::getFileInfo(ulvo::fromUtf8(file.c_str()), info));
    EXPECT_EQ(info.attributes, fs::kAttributeNormal);
    EXPECT_EQ(info.size, 1234u);
    // Nanoseconds are cut down to whole ticks: 123456789 / 100 gives 1234567 and the last 89 are
    // lost. The sum is 133444736001234567.
    EXPECT_EQ(info.lastWriteTime, kTicksAt1970 + 1700000000ULL * 10000000ULL + 1234567ULL);
    EXPECT_NE(info.creationTime, 0u);
    EXPECT_EQ(fs::modifiedTime(path("f.bin")), info.lastWriteTime);
    EXPECT_EQ(fs::readModifiedTime(path("f.bin")), info.lastWriteTime);
    EXPECT_EQ(fs::fileSize(path("f.bin")), 1234u);

    folder_.write("sub/inner.txt");
    fs::FileInfo folderInfo;
    ASSERT_TRUE(fs::getFileInfo(path("sub/"), folderInfo));
    EXPECT_EQ(folderInfo.attributes, fs::kAttributeDirectory);

    // A failed look-up leaves the record as it was.
    fs::FileInfo untouched;
    // A value unlike the default shows whether a failed call writes to the record.
    untouched.size = 77;
    EXPECT_FALSE(fs::getFileInfo(path("missing"), untouched));
    EXPECT_FALSE(fs::getFileInfo("", untouched));
    EXPECT_EQ(untouched.size, 77u);
    // One trailing separator is dropped before the look-up.
    fs::FileInfo viaSlash;
    // POSIX refuses a slash after the name of a regular file, so this look-up succeeds only
    // because the separator is removed beforehand.
    ASSERT_TRUE(fs::getFileInfo(path("f.bin/"), viaSlash));
    EXPECT_EQ(viaSlash.size, 1234u);
    EXPECT_EQ(fs::fileSize(path("missing")), 0u);
    EXPECT_EQ(fs::modifiedTime(path("missing")), 0u);
    // For the root the slash is the whole path, so dropping it as a trailing separator would leave
    // nothing to look up.
    EXPECT_TRUE(fs::getFileInfo("/", untouched));
}

TEST_F(FsQueryTest, KindsOfPaths)
{
    folder_.write("f.txt");
    folder_.write("sub/x");
    // The queries follow symbolic links. A link to a file counts as a regular file, and one whose
    // target is missing counts as not existing, although the link itself is there.
    std::filesystem::create_symlink(folder_ / "f.txt", folder_ / "link");
    std::filesystem::create_symlink(folder_ / "gone", folder_ / "dangling");
    const struct
    {
        const char* relative;
        bool exists;
        bool directory;
        bool regular;
    } cases[] = {
        {"f.txt", true, false, true}, {"sub", true, true, false},        {"sub/", true, true, false},
        {"link", true, false, true},  {"dangling", false, false, false}, {"missing", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(fs::exists(path(c.relative)), c.exists);
        EXPECT_EQ(fs::directoryExists(path(c.relative)), c.directory);
        EXPECT_EQ(fs::isDirectory(path(c.relative)), c.directory);
        EXPECT_EQ(fs::isRegularFile(path(c.relative)), c.regular);
    }
    EXPECT_TRUE(fs::exists("/"));
    EXPECT_TRUE(fs::directoryExists("/"));
    EXPECT_FALSE(fs::exists(""));
    // A folder answers with itself and a file with the folder that contains it.
    EXPECT_EQ(fs::directoryOf(path("sub")), path("sub"));
    EXPECT_EQ(fs::directoryOf(path("f.txt")), ulvo::fromUtf8(folder_.path().c_str()));
}

TEST_F(FsQueryTest, ReadOnlyAttribute)
{
    const std::string file = folder_.write("f.txt");
    // Starts with group write set so that the round trip shows its loss: setting read-only clears
    // all write bits, 0664 to 0444, and clearing it gives write back to the owner alone, 0644.
    chmod(file.c_str(), 0664);
    const String f = path("f.txt");
    EXPECT_FALSE(fs::isReadOnly(f));
    ASSERT_TRUE(fs::setReadOnly(f, true));
    EXPECT_TRUE(fs::isReadOnly(f));
    fs::FileInfo info;
    ASSERT_TRUE(fs::getFileInfo(f, info));
    EXPECT_EQ(info.attributes, fs::kAttributeReadOnly);
    struct stat st;
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    ASSERT_TRUE(fs::setReadOnly(f, false));
    EXPECT_FALSE(fs::isReadOnly(f));
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_FALSE(fs::setReadOnly(path("missing"), true));
    EXPECT_FALSE(fs::isReadOnly(path("missing")));
    // A folder without write permission is still not reported as read-only; the attribute is for
    // files. Write permission is put back afterwards, since entries cannot be removed from the
    // folder without it.
    chmod(folder_.path().c_str(), 0555);
    EXPECT_FALSE(fs::isReadOnly(ulvo::fromUtf8(folder_.path().c_str())));
    chmod(folder_.path().c_str(), 0700);
}

TEST_F(FsQueryTest, TimesAndAges)
{
    const std::uint64_t now = fs::nowFileTime();
    const std::uint64_t expected = kTicksAt1970 + static_cast<std::uint64_t>(time(nullptr)) * 10000000ULL;
    // The values are unsigned, so the smaller is subtracted from the larger to avoid wrapping.
    // 20000000 ticks allow two seconds, as time() counts whole seconds and the two clocks are read
    // one after the other.
    EXPECT_LE(now > expected ? now - expected : expected - now, 20000000u);
    // 10000 ticks are one millisecond: the current time has no finer part than that.
    EXPECT_EQ(now % 10000, 0u);

    const std::string future = folder_.write("future.txt");
    setModified(future, time(nullptr) + 3600);
    // A file dated an hour ahead has age zero. A plain unsigned subtraction would wrap to an
    // enormous age instead.
    EXPECT_EQ(fs::fileAge(path("future.txt")), 0u);

    const std::string old = folder_.write("old.txt");
    // Three days and ten minutes old. The extra ten minutes keep the age clear of the exact
    // boundary, and rounding down gives 3 days and 72 hours.
    setModified(old, time(nullptr) - 3 * 86400 - 600);
    EXPECT_EQ(fs::fileAgeDays(path("old.txt")), 3u);
    EXPECT_EQ(fs::ticksToHours(fs::fileAge(path("old.txt"))), 72u);

    EXPECT_EQ(fs::ticksToDays(fs::kTicksPerDay - 1), 0u);
    EXPECT_EQ(fs::ticksToDays(2 * fs::kTicksPerDay), 2u);
    EXPECT_EQ(fs::ticksToHours(fs::kTicksPerHour * 5 + 1), 5u);

    try
    {
        // Unlike modifiedTime, which answers 0 for a missing file, this variant throws and names
        // the path in its message. fileAge throws as well, so a missing file cannot pass for a new
        // one.
        fs::readModifiedTime(path("missing"));
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "Cannot read file time of '" + path("missing") + "'.");
    }
    EXPECT_THROW(fs::fileAge(path("missing")), ulvo::Exception);
}

TEST_F(FsQueryTest, FolderEmptyAndSpace)
{
    folder_.write("empty/");
    std::filesystem::create_directory(folder_.path() / "empty2");
    folder_.write("full/x");
    EXPECT_TRUE(fs::isFolderEmpty(path("empty2")));
    EXPECT_FALSE(fs::isFolderEmpty(path("full")));
    // A file is not an empty folder, and neither is a missing path: false does not imply that the
    // folder has content.
    EXPECT_FALSE(fs::isFolderEmpty(path("full/x")));
    EXPECT_FALSE(fs::isFolderEmpty(path("missing")));

    fs::DiskSpace space;
    ASSERT_TRUE(fs::freeSpace(path(""), space));
    EXPECT_GT(space.total, 0u);
    EXPECT_LE(space.totalFree, space.total);
    // The caller may be offered less than the total free space, since file systems can hold blocks
    // back for privileged users; hence the order of the three values.
    EXPECT_LE(space.freeToCaller, space.totalFree);
    std::uint64_t free = 0;
    EXPECT_TRUE(fs::freeSpace(path(""), &free));
    EXPECT_GT(free, 0u);
    EXPECT_TRUE(fs::freeSpace(path("")));
    fs::DiskSpace untouched;
    untouched.total = 5;
    EXPECT_FALSE(fs::freeSpace(path("missing"), untouched));
    EXPECT_EQ(untouched.total, 5u);
}

TEST_F(FsQueryTest, RootsAndDrives)
{
    EXPECT_EQ(fs::rootPath("/data/x"), "/");
    EXPECT_EQ(fs::rootPath("data/x"), "");
    EXPECT_TRUE(fs::isRoot("/"));
    // Repeated slashes still name the root.
    EXPECT_TRUE(fs::isRoot("//"));
    EXPECT_FALSE(fs::isRoot("/data"));
    EXPECT_FALSE(fs::isRoot(""));
    // Only the root of the path is asked about; the rest need not exist. A relative path has no
    // root and gives false.
    EXPECT_TRUE(fs::rootExists("/no/such/thing"));
    EXPECT_FALSE(fs::rootExists("relative"));
    EXPECT_EQ(fs::driveType("relative"), 0u);
    // The type depends on where the temporary folder lies on the machine running the test, so just
    // the range is checked. 0 is the answer for a path without a root.
    const std::uint32_t type = fs::driveType(path(""));
    EXPECT_GE(type, 2u);
    EXPECT_LE(type, 6u);
}

TEST_F(FsQueryTest, ExistingFoldersAndFixedDrives)
{
    folder_.write("a/file.txt", "x");
    EXPECT_TRUE(fs::isExistingDirectory(path("a")));
    EXPECT_FALSE(fs::isExistingDirectory(path("a/file.txt")));
    EXPECT_FALSE(fs::isExistingDirectory(path("missing")));
    EXPECT_TRUE(fs::isExistingDirectory("/"));
    EXPECT_FALSE(fs::isFixedDrive("relative"));
    // Memory file systems are no fixed disks.
    if (fs::driveType("/dev/shm") == 6u)
    {
        // Reached only where /dev/shm reports type 6, so the test also passes on systems that lack
        // it or mount it differently.
        EXPECT_FALSE(fs::isFixedDrive("/dev/shm"));
    }
}

TEST_F(FsQueryTest, SameFilesAndInside)
{
    folder_.write("a/b/c.txt", "c");
    folder_.write("other.txt", "o");
    std::filesystem::create_symlink(folder_ / "a", folder_ / "alias");
    std::filesystem::create_hard_link(folder_ / "other.txt", folder_ / "hard.txt");

    EXPECT_TRUE(fs::isEquivalent(path("alias/b/c.txt"), path("a/b/c.txt")));
    EXPECT_FALSE(fs::isEquivalent(path("a"), path("other.txt")));
    EXPECT_FALSE(fs::isEquivalent(path("a"), path("missing")));
    // With one path missing the answer is false, but with both missing isEquivalent throws, as
    // std::filesystem::equivalent does. isSameFile and sameFile below answer false in that case.
    EXPECT_THROW(fs::isEquivalent(path("missing"), path("missing2")), std::filesystem::filesystem_error);

    // Identity is that of the file on disk and not of its name, so two hard links to one file are
    // the same.
    EXPECT_TRUE(fs::isSameFile(path("hard.txt"), path("other.txt")));
    EXPECT_TRUE(fs::isSameFile(path("alias"), path("a")));
    EXPECT_FALSE(fs::isSameFile(path("a"), path("other.txt")));
    // A missing file is not even the same as itself, so comparing equal texts first would give a
    // wrong answer here.
    EXPECT_FALSE(fs::isSameFile(path("missing"), path("missing")));
    EXPECT_TRUE(fs::sameFile(path("hard.txt"), path("other.txt")));
    EXPECT_TRUE(fs::sameFile(path("alias"), path("a")));
    EXPECT_FALSE(fs::sameFile(path("a"), path("other.txt")));
    EXPECT_FALSE(fs::sameFile(path("missing"), path("missing")));
    EXPECT_FALSE(fs::sameFile(L"", L""));
    // One status taken for many questions answers each as sameFile does.
    const std::vector<ulvo::String> names{
        path("a"),       path("alias"), path("a/./b/../"),     path("hard.txt"), path("other.txt"),
        path("missing"), L"",           path("alias/b/c.txt"), path("a/b/c.txt")};
    // Takes all 81 ordered pairs of the nine names, so each name is also compared with itself and
    // in both directions. A mismatch prints the two names.
    for (const ulvo::String& first : names)
    {
        const fs::SameFileAs same(first);
        for (const ulvo::String& second : names)
            EXPECT_EQ(same(second), fs::sameFile(first, second)) << first << " " << second;
    }

    // A folder counts as inside itself. Links are resolved first, so alias/b lies in a, and the
    // tail of the path may be missing as long as the folder exists. With a missing folder the
    // answer is false even where the text begins with its name.
    const struct
    {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"a", "a/b/c.txt", true},
        {"a", "a", true},
        {"a", "alias/b", true},
        {"a", "a/b/not/yet/made.txt", true},
        {"a/b", "a", false},
        {"a", "other.txt", false},
        {"missing", "missing/x", false},
        {"missing", "a/b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::isInside(path(c.folder), path(c.path)), c.inside) << c.folder << " " << c.path;
    // A relative path is not completed with the current directory; it is simply not inside.
    EXPECT_FALSE(fs::isInside(path("a"), "relative/x"));
    EXPECT_TRUE(fs::isInside("/", path("a")));
}

TEST(FsPathText, CleaningTrimsAndTurnsFileAddressesIntoPaths)
{
    // Text that cannot be turned into a local path stays as typed: a file URL with a foreign host
    // is kept whole, where pathFromFileUrl gives no path for it. The incomplete escape %2 is kept
    // too, and backslashes are left alone.
    const struct
    {
        const wchar_t* text;
        const wchar_t* clean;
    } cases[] = {
        {L"  /data/logs \t\n", L"/data/logs"},
        {L"file:///data/my%20logs/%C3%A9t%C3%A9", L"/data/my logs/\u00e9t\u00e9"},
        {L"FILE://localhost/x", L"/x"},
        {L"file:///a%2", L"/a%2"},
        {L"file://server/share", L"file://server/share"},
        {L"C:\\logs\\a", L"C:\\logs\\a"},
        {L"/", L"/"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::cleanPathText(c.text), String(c.clean)) << c.text;
}

TEST_F(FsQueryTest, ParentExistsAsksAboutTheFolderAbove)
{
    folder_.write("f.txt", "x");
    EXPECT_TRUE(fs::parentExists(path("missing")));
    // The trailing slash does not turn missing into the parent; the folder above it is still the
    // one examined.
    EXPECT_TRUE(fs::parentExists(path("missing/")));
    EXPECT_FALSE(fs::parentExists(path("gone/missing")));
    // A file is no folder to hold anything.
    EXPECT_FALSE(fs::parentExists(path("f.txt/missing")));
    // The root has nothing above it, and a relative path is refused rather than completed.
    EXPECT_FALSE(fs::parentExists(L"/"));
    EXPECT_FALSE(fs::parentExists(L"relative"));
}

TEST(FsWildcards, AnyPatternMatchesWithoutRegardToCase)
{
    const std::vector<String> patterns = {L"*.rynp", L"data??.csv"};
    EXPECT_TRUE(fs::matchesAnyWildcard(L"/p/New.RYNP", patterns));
    EXPECT_TRUE(fs::matchesAnyWildcard(L"DATA01.csv", patterns));
    EXPECT_FALSE(fs::matchesAnyWildcard(L"data1.csv", patterns));
    EXPECT_FALSE(fs::matchesAnyWildcard(L"new.rynp.bak", patterns));
    EXPECT_FALSE(fs::matchesAnyWildcard(L"x", {}));
}

} // namespace
