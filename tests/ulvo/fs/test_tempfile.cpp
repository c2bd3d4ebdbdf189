/*
 * Checks the making and removal of temporary files: a private folder per process, unique empty
 * files inside it, and the deletion of old files by pattern. Modes and owners are read straight
 * from the file system, and failures are compared by Win32 code and message. Clean-up at exit can
 * only be seen from outside, so one test runs this program again as a child and looks at what is
 * left. The tests for old files set file times back and compare the log lines as well.
 */
#include "memory_log.h"
#include "string_printer.h"
#include "test_fs_support.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_tempfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using testsupport::TempFolder;
using ulvo::String;
namespace fs = ulvo::fs;
using ::testing::ElementsAre;

std::string narrowPath(const String& text)
{
    return ulvo::toUtf8(text);
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    // lstat() does not follow a link, so the mode is that of the entry itself. A missing path
    // gives 0, which no expected mode equals.
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The Win32 number and message of the WinApiException `action` throws; 0 when none.
template<class Action>
std::pair<uint32_t, String> failure(Action action)
{
    // Only WinApiException is turned into a result; other exceptions pass on and fail the test.
    try
    {
        action();
    }
    catch (const ulvo::WinApiException& e)
    {
        return {e.code(), e.message()};
    }
    return {0, String()};
}

TEST(TempFileTest, PrivateFolderOfThisProcess)
{
    const String folder = fs::tempPath();
    ASSERT_TRUE(ulvo::endsWith(folder, "/"));
    EXPECT_EQ(fs::tempPath(), folder);
    // TMPDIR counts only when it is an absolute path. Unset, empty or relative, it gives way to
    // /tmp.
    const char* base = std::getenv("TMPDIR");
    EXPECT_TRUE(ulvo::startsWith(folder, String(base && base[0] == '/' ? base : "/tmp") + "/ulvo-ryndesk-"));
    struct stat st;
    ASSERT_EQ(lstat(narrowPath(folder).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the owner may enter or list the folder, and the owner is the user running the program.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST(TempFileTest, MakesUniqueEmptyPrivateFiles)
{
    const String first = ulvo::GenerateTemporaryFileName("abcdef");
    // An empty folder argument means the private folder, the same as leaving it out.
    const String second = ulvo::GenerateTemporaryFileName("abcdef", "");
    EXPECT_NE(first, second);
    for (const String& path : {first, second})
    {
        EXPECT_EQ(fs::parentPath(path) + "/", fs::tempPath());
        EXPECT_TRUE(ulvo::startsWith(fs::fileName(path), "abc"));
        EXPECT_TRUE(fs::hasExtension(path, "tmp"));
        // Only three characters of the prefix are used, so "abcdef" gives "abc", then six unique
        // characters and ".tmp": 13 in all.
        EXPECT_EQ(fs::fileName(path).length(), 3u + 6u + 4u);
        EXPECT_EQ(fs::fileSize(path), 0u);
        EXPECT_TRUE(fs::isRegularFile(path));
        EXPECT_EQ(modeOf(narrowPath(path)), 0600u);
        // The call creates the file and does not just invent a name, so the test has to delete it.
        EXPECT_TRUE(fs::deleteFile(path));
    }

    TempFolder folder;
    // The three prefix characters are counted as whole characters: the umlaut, the emoji and "x".
    // Counting UTF-16 units would stop after the emoji and lose the "x".
    const String unicode = ulvo::GenerateTemporaryFileName(L"\u00e4\U0001F600xyz", folder.path().c_str());
    EXPECT_TRUE(ulvo::startsWith(unicode, String(folder.path().c_str()) + L"/\u00e4\U0001F600x"));
    // The folder may end in a slash. With no prefix the name is six characters and ".tmp", 10 in
    // all.
    const String bare = ulvo::GenerateTemporaryFileName("", String(folder.path().c_str()) + "/");
    EXPECT_EQ(fs::fileName(bare).length(), 10u);
    EXPECT_TRUE(fs::exists(bare));
}

TEST(TempFileTest, NamedTemporaryFilesCarryTheirPrefixAndAUuid)
{
    const String first = fs::makeTempFileName(L"Channel");
    const String second = fs::makeTempFileName(L"Channel");
    EXPECT_NE(first, second);
    for (const String& path : {first, second})
    {
        EXPECT_EQ(fs::parentPath(path) + "/", fs::tempPath());
        EXPECT_TRUE(ulvo::startsWith(fs::fileName(path), "Channel-"));
        // Eight characters for "Channel-", 36 for the UUID and four for the extension. Here the
        // prefix is kept whole, unlike in GenerateTemporaryFileName().
        EXPECT_EQ(fs::fileName(path).length(), 8u + 36u + 4u);
        EXPECT_EQ(modeOf(narrowPath(path)), 0600u);
        EXPECT_EQ(fs::fileSize(path), 0u);
        EXPECT_TRUE(fs::deleteFile(path));
    }
    // A prefix with a path in it could place the file outside the private folder, so it is
    // refused.
    EXPECT_THROW(fs::makeTempFileName(L"../x"), ulvo::Exception);
}

TEST(TempFileTest, FailuresThrowWithTheOperationsText)
{
    TempFolder folder;
    const String missing = String(folder.path().c_str()) + "/missing";
    const auto [code, message] = failure([&] { ulvo::GenerateTemporaryFileName("abc", missing); });
    // Code 3 is ERROR_PATH_NOT_FOUND; code 87 further down is ERROR_INVALID_PARAMETER, for a
    // prefix that contains a slash.
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(ulvo::startsWith(message, "GenerateTemporaryFileName()\r\n\r\n")) << narrowPath(message);
    // The function name with its brackets has 27 characters and the two line ends have four, so
    // more than 31 means that a description of the error follows.
    EXPECT_GT(message.length(), 31u);

    EXPECT_EQ(failure([&] { ulvo::GenerateTemporaryFileName("a/b", folder.path().c_str()); }).first, 87u);
    EXPECT_EQ(failure([&] { ulvo::GenerateTemporaryFileNameSubDir("abc", "no-such-sub"); })
                  .second.BeforeFirst('\r'),
              "GenerateTemporaryFileNameSubDir()");
    // A missing folder is an error here and not the answer "not writable".
    EXPECT_THROW(fs::isFolderWritable(missing), ulvo::WinApiException);
    // The refused "a/b" call left nothing behind.
    EXPECT_TRUE(fs::isFolderEmpty(folder.path().c_str()));
}

TEST(TempFileTest, SubFoldersAndWritableFolders)
{
    const String sub = fs::join(fs::tempPath(), "work");
    ASSERT_TRUE(fs::createDirectories(sub));
    // The sub folder is named relative to the private folder and has to exist already; the failing
    // "no-such-sub" case above shows that it is not created.
    const String file = ulvo::GenerateTemporaryFileNameSubDir("sub", "work");
    EXPECT_EQ(fs::parentPath(file), sub);
    EXPECT_TRUE(fs::exists(file));

    TempFolder folder;
    EXPECT_TRUE(fs::isFolderWritable(folder.path().c_str()));
    // Asked after the write check, so it also shows that the check leaves no trial file behind.
    EXPECT_TRUE(fs::isFolderEmpty(folder.path().c_str()));
}

TEST(TempFileTest, CleanUpAtExitRemovesOnlyThePrivateFolder)
{
    // The same test plays both sides: with the variable set it is the child, without it the
    // parent.
    const char* report = std::getenv("ULVO_TEMPFILE_CHILD");
    if (report)
    {
        // Child side: fill the private folder, including links that lead outside it.
        const String folder = fs::tempPath();
        std::ofstream(report) << narrowPath(folder);
        const String sub = fs::join(folder, "deep/er");
        fs::createDirectories(sub);
        ulvo::GenerateTemporaryFileNameSubDir("abc", "deep/er");
        const std::string outside = std::getenv("ULVO_TEMPFILE_OUTSIDE");
        // Removing the folder must delete these links themselves. Following either of them would
        // reach keep.txt or the folder that holds it.
        std::filesystem::create_symlink(outside, narrowPath(folder) + "link-to-file");
        std::filesystem::create_directory_symlink(std::filesystem::path(outside).parent_path(),
                                                  narrowPath(folder) + "deep/link-to-folder");
        return;
    }
    TempFolder folder;
    const std::string outside = folder.write("outside/keep.txt", "keep");
    const std::string reportFile = folder / "report.txt";
    setenv("ULVO_TEMPFILE_CHILD", reportFile.c_str(), 1);
    setenv("ULVO_TEMPFILE_OUTSIDE", outside.c_str(), 1);
    // The filter makes the child run this test alone, and the variables set above send it into the
    // child branch.
    const int status =
        testsupport::runProgram({narrowPath(fs::executablePath()),
                                 "--gtest_filter=TempFileTest.CleanUpAtExitRemovesOnlyThePrivateFolder"},
                                folder.path());
    // Cleared before the first assertion, which may leave the test early. Otherwise a repeated run
    // in this process would take itself for the child.
    unsetenv("ULVO_TEMPFILE_CHILD");
    unsetenv("ULVO_TEMPFILE_OUTSIDE");
    ASSERT_EQ(status, 0);
    const std::string childFolder = testsupport::readBytes(reportFile);
    ASSERT_FALSE(childFolder.empty());
    EXPECT_NE(String(childFolder.c_str()), fs::tempPath());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(childFolder)));
    // The target of the child's links still has its content, so the clean-up did not go through
    // them.
    EXPECT_EQ(testsupport::readBytes(outside), "keep");
}

class DeleteOldFilesTest : public ::testing::Test
{
protected:
    std::string aged(const std::string& relative, long seconds)
    {
        const std::string path = folder_.write(relative, "x");
        // Access and change time are both set the given number of seconds before now.
        const struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
        return path;
    }

    TempFolder folder_;
    ulvo::testing::InstalledMemoryLog log_;
};

TEST_F(DeleteOldFilesTest, DeletesMatchingFilesOlderThanSixtyDays)
{
    const long day = 86400;
    // Age counts in whole days and must be more than 60. This file has 61 and goes; keep.xml, at
    // 60 days and 23 hours, still counts as 60 and stays.
    aged("old.xml", 61 * day + 60);
    aged("keep.xml", 60 * day + 23 * 3600);
    aged("new.xml", 0);
    aged("old.txt", 61 * day + 60);
    // Old enough and matching, but in a sub folder, which the deletion does not enter.
    aged("sub/old.xml", 90 * day);
    const std::string root = folder_.path().string();

    ulvo::DeleteFilesOlderThanDays(root.c_str(), "*.xml");

    EXPECT_FALSE(std::filesystem::exists(folder_ / "old.xml"));
    for (const char* kept : {"keep.xml", "new.xml", "old.txt", "sub/old.xml"})
        EXPECT_TRUE(std::filesystem::exists(folder_ / kept)) << kept;
    EXPECT_THAT(
        log_.texts(),
        ElementsAre("<Info> :Deleting files older than 60days, matching pattern *.xml from folder " + root,
                    "<Info> :Delete old file: " + root + "/old.xml",
                    "<Info> :DeleteFilesOlderThanDays done."));
}

TEST_F(DeleteOldFilesTest, MissingFolderIsLoggedAsError)
{
    const std::string missing = folder_ / "missing";
    ulvo::DeleteFilesOlderThanDays(missing.c_str(), "*.xml");
    // The opening line is logged before the folder is read. After the error the closing "done"
    // line is missing, so the call stops there without throwing.
    EXPECT_THAT(log_.texts(),
                ElementsAre("<Info> :Deleting files older than 60days, matching pattern *.xml from "
                            "folder " +
                                missing,
                            "<Error> :DeleteFilesOlderThanDays: Failed to get file list"));
}

// The fixture's memory log is not installed here, so the deletion must also work with no log to
// write to. The fixed time lies in 2001, far beyond 60 days.
TEST(DeleteOldFilesWithoutLogTest, DeletesWithoutAProgramLog)
{
    TempFolder folder;
    const std::string path = folder.write("old.xml", "x");
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    ulvo::DeleteFilesOlderThanDays(folder.path().c_str(), "*.xml");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
