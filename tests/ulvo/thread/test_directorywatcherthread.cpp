#include "ulvo_directorywatcherthread.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

using ulvo::testing::runEventLoopUntil;

// Every change the tests make comes from another process, as the user's file manager would.
constexpr const char* kChangeScript = R"(cd "$0" || exit 1
case "$1" in
create) : > new ;;
write) echo data >> new ;;
nested) mkdir -p n/m ;;
deep) echo x > n/m/f ;;
delete) rm n/m/f ;;
rename) mv new renamed ;;
burst) i=0; while [ $i -lt 500 ]; do echo $i >> burst; i=$((i+1)); done ;;
touch) echo y >> touched ;;
remove) cd / && rm -rf -- "$0" ;;
*) exit 2 ;;
esac)";

void runChange(const std::string& folder, const char* step)
{
    char* argv[] = {const_cast<char*>("sh"),          const_cast<char*>("-c"),
                    const_cast<char*>(kChangeScript), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(step),          nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << step;
}

struct WatchReceiver : ulvo::GuardedObject
{
};

class DirectoryWatcherTest : public ulvo::testing::ConsoleAppTest
{
protected:
    std::string sub(const std::string& name)
    {
        const std::string path = folder.path(name);
        std::filesystem::create_directories(path);
        return path;
    }
    static ulvo::String text(const std::string& path) { return ulvo::fromUtf8(path.c_str()); }

    // A callback that counts and notes whether it ran on the GUI thread.
    std::function<void(const ulvo::String&)> counter(int& count)
    {
        return [this, &count](const ulvo::String&)
        {
            ++count;
            offGuiThread += std::this_thread::get_id() != guiThread;
        };
    }

    ulvo::testing::FixtureFolder folder;
    std::unique_ptr<ulvo::DirectoryWatcherThread> watcher;
    WatchReceiver receiver;
    const std::thread::id guiThread = std::this_thread::get_id();
    int offGuiThread = 0;
};

TEST_F(DirectoryWatcherTest, EachChangeOfAnotherProcessReachesTheCallbackOnTheGuiThread)
{
    const std::string root = sub("root");
    int notices = 0;
    const ulvo::DirectoryWatchConnection connection =
        ulvo::watch(watcher, text(root), counter(notices), receiver);
    ASSERT_TRUE(connection.connected());
    // "deep" changes a folder made after the watch started.
    for (const char* step : {"create", "write", "nested", "deep", "delete", "rename"})
    {
        const int before = notices;
        runChange(root, step);
        EXPECT_TRUE(runEventLoopUntil([&] { return notices > before; })) << step;
    }
    EXPECT_EQ(offGuiThread, 0);
}

TEST_F(DirectoryWatcherTest, ABurstOf500WritesGivesAFewNoticesNeverTwoQueued)
{
    const std::string root = sub("root");
    const std::string sentinel = sub("sentinel");
    int notices = 0;
    int marks = 0;
    const auto connection = ulvo::watch(watcher, text(root), counter(notices), receiver);
    const auto mark = ulvo::watch(watcher, text(sentinel), counter(marks), receiver);
    // No delivery while the writes happen: each one would queue a notice without the pending mark.
    runChange(root, "burst");
    // One inotify queue: the sentinel's notice comes after those of the burst.
    runChange(sentinel, "touch");
    ASSERT_TRUE(runEventLoopUntil([&] { return marks > 0; }));
    // About 32 KB of events, read 16 KB at a time: at most one notice per read, and on a loaded
    // machine a read may come after delivery started.
    EXPECT_GE(notices, 1);
    EXPECT_LE(notices, 4);
}

TEST_F(DirectoryWatcherTest, SpellingsOfOneRealFolderShareAnEntryAndAReleasedConnectionGetsNone)
{
    const std::string root = sub("root");
    std::filesystem::create_directory_symlink(root, folder.path("link"));
    int released = 0;
    int kept = 0;
    int landed = 0;
    ulvo::DirectoryWatchConnection first =
        ulvo::watch(watcher, text(folder.path("link")), counter(released), receiver);
    const auto second = ulvo::watch(watcher, text(folder.path("root/../root/")), counter(kept), receiver);
    // The earlier form: held by its receiver.
    EXPECT_NE(ulvo::watch(watcher, text(root), counter(landed), &receiver), nullptr);
    EXPECT_TRUE(first && second);
    EXPECT_EQ(watcher->entryCount(), 1u);

    first.release();
    EXPECT_FALSE(first.connected());
    runChange(root, "create");
    ASSERT_TRUE(runEventLoopUntil([&] { return kept > 0 && landed > 0; }));
    EXPECT_EQ(released, 0);

    // Letter case names another folder here.
    EXPECT_FALSE(ulvo::watch(watcher, text(folder.path("ROOT")), counter(kept), receiver));
    EXPECT_FALSE(ulvo::watch(watcher, text(folder.path("root/new")), counter(kept), receiver)) << "a file";
}

TEST_F(DirectoryWatcherTest, DeletingTheFolderGivesItsLastNoticeAndDropsIt)
{
    const std::string root = sub("root");
    sub("root/a/b");
    int notices = 0;
    const auto connection = ulvo::watch(watcher, text(root), counter(notices), receiver);
    runChange(root, "remove");
    ASSERT_TRUE(runEventLoopUntil([&] { return notices > 0; }));
    EXPECT_TRUE(runEventLoopUntil([&] { return watcher->entryCount() == 0; }));
    // Made again under the same path, it is not watched.
    const int before = notices;
    sub("root");
    runChange(root, "touch");
    int marks = 0;
    const std::string sentinel = sub("sentinel");
    const auto mark = ulvo::watch(watcher, text(sentinel), counter(marks), receiver);
    runChange(sentinel, "touch");
    ASSERT_TRUE(runEventLoopUntil([&] { return marks > 0; }));
    EXPECT_EQ(notices, before);
    ulvo::releaseWatcher(watcher);
    EXPECT_EQ(watcher, nullptr);
    EXPECT_FALSE(connection.connected()) << "outlives its watcher";
}

// Feeds the watcher what the kernel sends when its event queue overflowed.
class OverflowingWatcher : public ulvo::DirectoryWatcherThread
{
public:
    void overflow()
    {
        inotify_event event{};
        event.wd = -1;
        event.mask = IN_Q_OVERFLOW;
        char bytes[sizeof event];
        std::memcpy(bytes, &event, sizeof event);
        processEvents(bytes, sizeof bytes);
    }
};

TEST_F(DirectoryWatcherTest, AnOverflowedQueueGivesOneNoticePerFolder)
{
    OverflowingWatcher overflowing;
    overflowing.start();
    int a = 0;
    int b = 0;
    WatchReceiver other;
    const auto first = overflowing.add(text(sub("a")), counter(a), &receiver);
    const auto second = overflowing.add(text(sub("b")), counter(b), &other);
    overflowing.overflow();
    ASSERT_TRUE(runEventLoopUntil([&] { return a > 0 && b > 0; }));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

} // namespace
