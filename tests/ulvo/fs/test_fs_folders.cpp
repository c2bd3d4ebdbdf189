/*
 * Checks the look-up and creation of special folders against a Sandbox, which supplies the
 * environment variables and directories that the look-ups read. The tests go from the base folder
 * of a kind, through knownFolder, to appFolder and its relatives, which append a maker level and a
 * product level, and then to the override and the fallbacks. Several calls create directories as a
 * side effect, so statement order matters: a check that something does not exist has to come
 * before the call that makes it. Expected paths are built as std::string below the sandbox and
 * converted with text() for comparison.
 */
#include "memory_log.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_fs_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using testsupport::Sandbox;
using ulvo::String;
using ulvo::fs::FolderKind;
namespace fs = ulvo::fs;
namespace stdfs = std::filesystem;

String text(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

bool isFolder(const String& path)
{
    return stdfs::is_directory(ulvo::toUtf8(path));
}

// GoogleTest constructs a new fixture object for each TEST_F, so every test starts with a Sandbox
// of its own and sets up its variables and files itself.
class FoldersTest : public ::testing::Test
{
protected:
    Sandbox sandbox_;
};

TEST(GetCsidlTest, KindsOfTheTableAndNoOthers)
{
    // Kinds are written as integers and cast, which pins the numeric value of a kind to its code:
    // 1 has to give 0x1A, whatever the enumerator is called.
    const std::pair<int, int> table[] = {{0, 0x26}, {1, 0x1A}, {2, 0x1C}, {3, 0x23},
                                         {4, 0x05}, {5, 0x2E}, {6, 0x24}};
    for (const auto& [kind, csidl] : table)
        EXPECT_EQ(ulvo::GetCSIDL(static_cast<FolderKind>(kind)), csidl) << kind;
    // 7 is the first number past the table and -1 lies below it, so both ends of the range are
    // covered. The casts produce values that GetCSIDL has to refuse by throwing.
    for (int kind : {7, 8, 9, -1})
        EXPECT_THROW(ulvo::GetCSIDL(static_cast<FolderKind>(kind)), ulvo::Exception) << kind;
}

TEST(GetCsidlTest, UnknownKindMessageIsLogged)
{
    // Has to be installed before the throw. The test writes nothing to the log itself, so the
    // entry found below stems from raising the exception.
    ulvo::testing::InstalledMemoryLog log;
    try
    {
        ulvo::GetCSIDL(static_cast<FolderKind>(9));
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "GetCSIDL(): Invalid path constant 9");
    }
    // ElementsAre demands exactly one entry, with the level and exception type in front of the
    // message. The check comes before the two further throws, which could add entries of their
    // own.
    EXPECT_THAT(log.texts(),
                ::testing::ElementsAre("<Error> :ulvo::Exception: GetCSIDL(): Invalid path constant 9"));
    EXPECT_THROW(fs::knownFolder(static_cast<FolderKind>(9)), ulvo::Exception);
    EXPECT_THROW(fs::appFolder(static_cast<FolderKind>(-1), false), ulvo::Exception);
}

TEST_F(FoldersTest, KnownFoldersOfEachKind)
{
    // Kinds share folders here: both per-user data kinds give data, both all-users kinds give
    // shared. Documents and Downloads give the home folder itself because this test writes no
    // user-dirs.dirs file.
    const std::pair<FolderKind, std::string> table[] = {
        {FolderKind::ProgramFiles, "/opt"},
        {FolderKind::RoamingAppData, sandbox_ / "data"},
        {FolderKind::LocalAppData, sandbox_ / "data"},
        {FolderKind::CommonAppData, sandbox_ / "shared"},
        {FolderKind::Documents, sandbox_ / "home"},
        {FolderKind::CommonDocuments, sandbox_ / "shared"},
        {FolderKind::Windows, "/usr"},
        {FolderKind::Downloads, sandbox_ / "home"},
        {FolderKind::ProgramFilesX86, "/opt"},
    };
    for (const auto& [kind, expected] : table)
        EXPECT_EQ(fs::knownFolder(kind), text(expected)) << static_cast<int>(kind);
}

TEST_F(FoldersTest, ProgramFilesVariableWhenItFits)
{
    sandbox_.environment().set("ProgramW6432", "/srv/programs");
    // The variable applies to ProgramFiles alone; ProgramFilesX86 keeps its fixed folder while it
    // is set.
    EXPECT_EQ(fs::knownFolder(FolderKind::ProgramFiles), "/srv/programs");
    EXPECT_EQ(fs::knownFolder(FolderKind::ProgramFilesX86), "/opt");
    // The longest accepted value has 259 characters: the slash plus 258 letters passes, and one
    // more letter makes 260, so the look-up returns to /opt instead of cutting the text.
    sandbox_.environment().set("ProgramW6432", "/" + std::string(258, 'p'));
    EXPECT_EQ(fs::knownFolder(FolderKind::ProgramFiles).length(), 259u);
    sandbox_.environment().set("ProgramW6432", "/" + std::string(259, 'p'));
    EXPECT_EQ(fs::knownFolder(FolderKind::ProgramFiles), "/opt");
    sandbox_.environment().set("ProgramW6432", "");
    EXPECT_EQ(fs::knownFolder(FolderKind::ProgramFiles), "/opt");
}

TEST_F(FoldersTest, BaseFolderDefaults)
{
    sandbox_.environment().unset("XDG_DATA_HOME");
    sandbox_.environment().unset("XDG_DATA_DIRS");
    EXPECT_EQ(fs::knownFolder(FolderKind::RoamingAppData), text(sandbox_ / "home/.local/share"));
    EXPECT_EQ(fs::knownFolder(FolderKind::CommonAppData), "/usr/local/share");
    // Relative entries are ignored, as the base-directory rules ask.
    sandbox_.environment().set("XDG_DATA_HOME", "relative/data");
    // The list is split at colons. Its first entry is skipped for being relative, so the answer is
    // the second one rather than the built-in default.
    sandbox_.environment().set("XDG_DATA_DIRS", "relative:" + (sandbox_ / "second"));
    EXPECT_EQ(fs::knownFolder(FolderKind::LocalAppData), text(sandbox_ / "home/.local/share"));
    EXPECT_EQ(fs::knownFolder(FolderKind::CommonDocuments), text(sandbox_ / "second"));
}

TEST_F(FoldersTest, DocumentsAndDownloadsFromTheUserDirs)
{
    // The file has to be written before the look-ups. $HOME in a value is replaced by the
    // sandbox's home folder, an absolute value is taken as it stands, and the comment line is
    // passed over.
    sandbox_.root().write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                   "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                   "XDG_DOWNLOAD_DIR=\"/srv/Downloads\"\n");
    EXPECT_EQ(fs::knownFolder(FolderKind::Documents), text(sandbox_ / "home/Dokumente"));
    EXPECT_EQ(fs::downloadsFolder(), "/srv/Downloads");
    EXPECT_EQ(fs::documentsFolder(false), text(sandbox_ / "home/Dokumente/ULVO/Ryndesk"));
}

TEST_F(FoldersTest, AppFolderCreatesBothLevelsOnlyWhenAsked)
{
    const String expected = text(sandbox_ / "data/ULVO/Ryndesk");
    EXPECT_EQ(fs::appFolder(FolderKind::RoamingAppData, false), expected);
    // Not even the topmost missing level may appear when the flag is false. The next call, with
    // true, has to make data, the maker level and the product level in one go.
    EXPECT_FALSE(stdfs::exists(sandbox_ / "data"));
    EXPECT_EQ(fs::appFolder(FolderKind::RoamingAppData, true), expected);
    EXPECT_TRUE(isFolder(text(sandbox_ / "data/ULVO")));
    EXPECT_TRUE(isFolder(expected));
    EXPECT_EQ(ulvo::makerFolderName, "ULVO");
    EXPECT_EQ(ulvo::productFolderName, "Ryndesk");
}

TEST_F(FoldersTest, DataDirectoryVariableReplacesThePerUserFolder)
{
    // The override is used as the complete folder: neither the maker nor the product level is
    // appended to it.
    sandbox_.environment().set("RYN_DATA_DIR", sandbox_ / "override/data");
    const String expected = text(sandbox_ / "override/data");
    EXPECT_EQ(fs::appDataOverride(), expected);
    EXPECT_EQ(fs::appFolder(FolderKind::LocalAppData, false), expected);
    EXPECT_EQ(fs::userDataFolder(), expected);
    // The folder exists by now even though appFolder was called with false. The test does not tell
    // which of the calls above made it.
    EXPECT_TRUE(isFolder(expected));
    // The other kinds keep their folders.
    EXPECT_EQ(fs::documentsFolder(false), text(sandbox_ / "home/ULVO/Ryndesk"));
    EXPECT_EQ(fs::appFolder(FolderKind::CommonAppData, false), text(sandbox_ / "shared/ULVO/Ryndesk"));
    // With the override set, the usual per-user folder must not have been created on the side by
    // the calls above.
    EXPECT_FALSE(stdfs::exists(sandbox_ / "data"));

    // A relative override is resolved against the current directory. That directory belongs to the
    // whole process, so it is put back for later tests; EXPECT_EQ, unlike ASSERT_EQ, lets the
    // restoring line run after a mismatch.
    const stdfs::path previous = stdfs::current_path();
    stdfs::current_path(sandbox_.root().path());
    sandbox_.environment().set("RYN_DATA_DIR", "relative");
    EXPECT_EQ(fs::appDataOverride(), text(sandbox_ / "relative"));
    stdfs::current_path(previous);
    sandbox_.environment().set("RYN_DATA_DIR", "");
    EXPECT_EQ(fs::appDataOverride(), "");
}

TEST_F(FoldersTest, PathsInsideTheApplicationFolders)
{
    // Each path is checked as soon as it is made: later calls create more.
    const auto check = [this](const String& path, const std::string& expected, bool created)
    {
        EXPECT_EQ(path, text(sandbox_ / expected));
        EXPECT_EQ(isFolder(path), created) << expected;
    };
    // Asking for a file path creates the folder that is to hold the file, as the next line
    // confirms, but not the file's own name.
    check(fs::userDataPath("settings.xml"), "data/ULVO/Ryndesk/settings.xml", false);
    EXPECT_TRUE(isFolder(text(sandbox_ / "data/ULVO/Ryndesk")));
    check(fs::userDataSubfolder("cache/peaks"), "data/ULVO/Ryndesk/cache/peaks", true);
    // Has to come before sharedDataFolder, so that this result stems from a disk without the
    // shared folder.
    check(fs::knownFolderPath("templates", false), "shared/ULVO/Ryndesk/templates", false);
    check(fs::sharedDataFolder(), "shared/ULVO/Ryndesk", true);
    check(fs::knownFolderPath("cache", true), "shared/ULVO/Ryndesk/cache", true);
    check(fs::userFolderPath("projects", false), "home/ULVO/Ryndesk/projects", false);
    // Has to precede the export call, which creates home/ULVO/Ryndesk as the parent of its own
    // folder and would make the expected false wrong.
    check(fs::documentsFolder(false), "home/ULVO/Ryndesk", false);
    check(fs::userFolderPath("export", true), "home/ULVO/Ryndesk/export", true);
}

TEST_F(FoldersTest, AllUsersFolderThatCannotBeMadeFallsBackToThePerUserOne)
{
    // A regular file used as a path component makes directory creation below it fail for root too,
    // which permissions alone would not achieve.
    const std::string blocker = sandbox_.root().write("shared-file");
    sandbox_.environment().set("XDG_DATA_DIRS", blocker + "/share");
    // Without creating, the folder is only named.
    EXPECT_EQ(fs::appFolder(FolderKind::CommonAppData, false), text(blocker + "/share/ULVO/Ryndesk"));
    EXPECT_EQ(fs::sharedDataFolder(), text(sandbox_ / "data/ULVO/Ryndesk"));
    EXPECT_EQ(fs::knownFolderPath("templates", true), text(sandbox_ / "data/ULVO/Ryndesk/templates"));
    EXPECT_TRUE(isFolder(text(sandbox_ / "data/ULVO/Ryndesk/templates")));
    // The fallback depends on the kind: CommonDocuments goes to the per-user documents folder,
    // CommonAppData to the per-user data folder.
    EXPECT_EQ(fs::appFolder(FolderKind::CommonDocuments, true), text(sandbox_ / "home/ULVO/Ryndesk"));
    EXPECT_TRUE(isFolder(text(sandbox_ / "home/ULVO/Ryndesk")));
}

TEST_F(FoldersTest, ReadOnlyAllUsersFolderFallsBackToThePerUserOne)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    // Both levels already exist here, so creating them has nothing left to do. The fallback
    // therefore has to come from testing whether the folder is writable, not from a failed
    // creation.
    stdfs::create_directories(sandbox_ / "shared/ULVO/Ryndesk");
    ::chmod((sandbox_ / "shared/ULVO/Ryndesk").c_str(), 0555);
    EXPECT_EQ(fs::sharedDataFolder(), text(sandbox_ / "data/ULVO/Ryndesk"));
    ::chmod((sandbox_ / "shared/ULVO/Ryndesk").c_str(), 0755);
}

} // namespace
