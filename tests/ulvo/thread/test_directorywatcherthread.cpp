#include "ulvo_directorywatcherthread.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using ulvo::testing::runEventLoopUntil;

struct WatchReceiver : ulvo::GuardedObject
{
};

class DirectoryWatcherTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ulvo::String root() const { return ulvo::fromUtf8(folder.path("").c_str()); }

    ulvo::testing::FixtureFolder folder;
    std::unique_ptr<ulvo::DirectoryWatcherThread> watcher;
    WatchReceiver receiver;
    int notices = 0;
};

TEST_F(DirectoryWatcherTest, AChangeDeepInsideIsReportedAndABurstGivesAFewNotices)
{
    std::filesystem::create_directories(folder.path("a/b"));
    ASSERT_NE(ulvo::watch(
                  watcher, root(), [this](const ulvo::String&) { ++notices; }, &receiver),
              nullptr);
    std::ofstream(folder.path("a/b/deep")) << "x";
    ASSERT_TRUE(runEventLoopUntil([this] { return notices > 0; }));

    // A folder made after the watch started is watched as well.
    std::filesystem::create_directories(folder.path("later"));
    ASSERT_TRUE(runEventLoopUntil([this] { return notices > 1; }));
    const int before = notices;
    std::ofstream(folder.path("later/file")) << "y";
    ASSERT_TRUE(runEventLoopUntil([&] { return notices > before; }));

    const int burst = notices;
    for (int i = 0; i < 300; ++i)
        std::ofstream(folder.path("a/f" + std::to_string(i))) << i;
    runEventLoopUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_GT(notices, burst);
    EXPECT_LT(notices - burst, 300) << "one notice queued at a time";
}

TEST_F(DirectoryWatcherTest, OneEntryPerFolderAndAMissingFolderIsNotWatched)
{
    int other = 0;
    ASSERT_NE(ulvo::watch(
                  watcher, root(), [this](const ulvo::String&) { ++notices; }, &receiver),
              nullptr);
    ASSERT_NE(ulvo::watch(
                  watcher, root(), [&](const ulvo::String&) { ++other; }, &receiver),
              nullptr);
    EXPECT_EQ(watcher->entryCount(), 1u);
    std::ofstream(folder.path("x")) << "x";
    ASSERT_TRUE(runEventLoopUntil([&] { return notices > 0 && other > 0; }));
    EXPECT_EQ(ulvo::watch(
                  watcher, root() + L"/missing", [](const ulvo::String&) {}, &receiver),
              nullptr);
    ulvo::releaseWatcher(watcher);
    EXPECT_EQ(watcher, nullptr);
}

} // namespace
