#include "memory_log.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_datetime.h"
#include "ulvo_fs.h"
#include "ulvo_logfiles.h"
#include "ulvo_logging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
// GCC 12 with the sanitizers at -O1 takes the std::function inside libstdc++'s std::regex for
// uninitialised: a false positive in the library's own code, reported where it is instantiated.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

using ::testing::ElementsAre;
using testsupport::readBytes;
using testsupport::Sandbox;
using ulvo::String;
namespace logging = ulvo::logging;
namespace stdfs = std::filesystem;

constexpr std::uintmax_t kFourMiB = 4194304;

String pathText(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

std::string narrow(const String& text)
{
    return ulvo::toUtf8(text);
}

// Last written `hours` ago (negative: in the future).
void setAge(const std::string& path, long hours)
{
    const struct timespec written = {std::time(nullptr) - hours * 3600, 0};
    const struct timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class LogFilesTest : public ::testing::Test
{
protected:
    LogFilesTest() { sandbox_.environment().set("RYN_DATA_DIR", sandbox_ / "appdata"); }

    std::string logFile(const std::string& name, std::uintmax_t size, long hours) const
    {
        const std::string path = sandbox_.root().write("appdata/log/" + name);
        stdfs::resize_file(path, size);
        setAge(path, hours);
        return path;
    }

    Sandbox sandbox_;
};

TEST_F(LogFilesTest, NamesFromTimeAndRandomNumberNeverRepeat)
{
    const std::regex form(R"((\d{8}T\d{6})-(\d{1,5})\.log)");
    const String before = ulvo::DateTime::nowUtc().timestampText();
    std::set<std::string> names;
    std::set<std::string> times;
    // Far more than one second's worth of random numbers can keep apart: taken names are retried.
    for (int i = 0; i < 300; ++i)
    {
        const std::string path = narrow(logging::newLogFilePath());
        ASSERT_EQ(stdfs::path(path).parent_path(), sandbox_ / "appdata/log");
        const std::string name = stdfs::path(path).filename();
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(name, parts, form)) << name;
        EXPECT_LE(std::stoi(parts[2]), 10000);
        times.insert(parts[1]);
        EXPECT_EQ(stdfs::file_size(path), 0u);
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_GE(*times.begin(), narrow(before));
    EXPECT_LE(*times.rbegin(), narrow(ulvo::DateTime::nowUtc().timestampText()));
}

TEST_F(LogFilesTest, UnusableFolderFailsToOpen)
{
    const std::string blocker = sandbox_.root().write("blocker");
    try
    {
        logging::newLogFilePath(pathText(blocker + "/log"));
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Failed to open log file stream");
    }
}

TEST_F(LogFilesTest, DeletesOldAndLargeFiles)
{
    struct Case
    {
        const char* name;
        std::uintmax_t size;
        long hours;
        const char* record; // null when the file stays
    };
    const Case cases[] = {
        {"large.log", kFourMiB + 1, 3 * 24, "Delete large log file: "},
        {"limit.log", kFourMiB, 3 * 24, nullptr},
        {"old.log", 10, 15 * 24, "Delete log file: "},
        {"old-large.log", kFourMiB + 1, 15 * 24 + 1, "Delete log file: "},
        {"fortnight.log", 10, 14 * 24 + 23, nullptr},
        {"fortnight-large.log", kFourMiB + 1, 14 * 24 + 23, "Delete large log file: "},
        {"future.log", kFourMiB, -48, nullptr},
        {"notes.txt", kFourMiB + 1, 30 * 24, nullptr},
        {"sub/nested.log", 10, 30 * 24, nullptr},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        const std::string path = logFile(c.name, c.size, c.hours);
        if (c.record)
            expected.push_back(std::string("<Info> :") + c.record + path);
    }

    ulvo::testing::InstalledMemoryLog log;
    logging::deleteOldLogFiles(pathText(sandbox_ / "appdata/log"));

    std::vector<std::string> records = log.texts();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front(), "<Info> :Deleting old log files...");
    EXPECT_EQ(records.back(), "<Info> :done.");
    EXPECT_THAT(std::vector<std::string>(records.begin() + 1, records.end() - 1),
                ::testing::UnorderedElementsAreArray(expected));
    for (const Case& c : cases)
        EXPECT_EQ(stdfs::exists(sandbox_ / ("appdata/log/" + std::string(c.name))), c.record == nullptr)
            << c.name;
}

TEST_F(LogFilesTest, UnlistableFolderIsReported)
{
    ulvo::testing::InstalledMemoryLog log;
    logging::deleteOldLogFiles(pathText(sandbox_ / "missing"));
    EXPECT_THAT(log.texts(),
                ElementsAre("<Info> :Deleting old log files...",
                            "<Error> :DeleteOldLogFiles: Failed to get file list", "<Info> :done."));
}

TEST_F(LogFilesTest, StartUpOpensTheLogAndCleansUp)
{
    const std::string old = logFile("20200101T000000-1.log", 10, 20 * 24);
    ulvo::testing::InstalledMemoryLog earlier;
    const String path = logging::startProgramLog();
    EXPECT_EQ(stdfs::path(narrow(path)).parent_path(), sandbox_ / "appdata/log");
    EXPECT_FALSE(stdfs::exists(old));
    // The earlier logger was replaced before the clean-up wrote anything.
    EXPECT_TRUE(earlier.texts().empty());
    logging::removeLogger();

    const std::string content = readBytes(narrow(path));
    EXPECT_NE(content.find("Deleting old log files...\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("Delete log file: " + old + "\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("done.\r\n"), std::string::npos) << content;
}

TEST_F(LogFilesTest, StartUpFailureKeepsTheEarlierLogger)
{
    sandbox_.environment().set("RYN_DATA_DIR", sandbox_.root().write("blocker") + "/data");
    ulvo::testing::InstalledMemoryLog earlier;
    logging::Logger* const before = logging::logger();
    EXPECT_THROW(logging::startProgramLog(), std::runtime_error);
    EXPECT_EQ(logging::logger(), before);
}

} // namespace
