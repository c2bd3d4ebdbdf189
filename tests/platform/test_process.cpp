/*
 * Drives the platform layer's pipes, process watching, spawning and elevation checks against the
 * running system. A pipe has a child end and a parent end; the test keeps the parent end, and
 * closing its own copy of the child end is what lets end of file or a broken pipe show up there.
 * The process tests chain the pieces: a pipe end goes into SpawnOptions, spawnProgram fills in the
 * pid, and reapChild then collects the wait status, which can be had just once. The elevation
 * tests build a folder tree under /tmp and compare the command lines and paths returned, without
 * running pkexec.
 */
#include "os/process.h"
#include "os/spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using platform::UniqueFd;

// The zero timeout makes poll return at once, so this is a snapshot and not a wait. poll also
// counts a hang-up or an error, so true does not prove that there is data.
bool readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

TEST(ProcessPipeTest, ParentEndNeverBlocksChildEndDoesAndNeitherIsInherited)
{
    for (const auto direction : {platform::PipeDirection::ParentReads, platform::PipeDirection::ParentWrites})
    {
        UniqueFd child;
        UniqueFd parent;
        ASSERT_EQ(platform::createPipe(direction, child, parent), 0);
        for (const int fd : {child.get(), parent.get()})
        {
            // Numbers 0 to 2 belong to the standard streams; a pipe end there could be overwritten
            // when a child's streams are set up.
            EXPECT_GT(fd, STDERR_FILENO);
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
        // The two ends of a pipe have separate status flags, so the parent can poll without
        // blocking while the child sees an ordinary blocking stream.
        EXPECT_TRUE(::fcntl(parent.get(), F_GETFL) & O_NONBLOCK);
        EXPECT_FALSE(::fcntl(child.get(), F_GETFL) & O_NONBLOCK);
    }
}

TEST(ProcessPipeTest, EndsStayClearOfClosedStandardStreams)
{
    // With descriptor 0 closed, the kernel would hand out 0 as the lowest free number. The saved
    // copy goes back before the first assertion, so a failure cannot leave later tests without
    // standard input.
    const int savedInput = ::dup(STDIN_FILENO);
    ::close(STDIN_FILENO);
    UniqueFd child;
    UniqueFd parent;
    const int err = platform::createPipe(platform::PipeDirection::ParentReads, child, parent);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ASSERT_EQ(err, 0);
    EXPECT_GT(child.get(), STDERR_FILENO);
    EXPECT_GT(parent.get(), STDERR_FILENO);
}

TEST(ProcessPipeTest, ReadsReportNothingYetDataAndEnd)
{
    UniqueFd child;
    UniqueFd parent;
    ASSERT_EQ(platform::createPipe(platform::PipeDirection::ParentReads, child, parent), 0);
    char buffer[16];
    // The write end is still open in this process, so an empty pipe means "nothing yet" (-EAGAIN)
    // and not the end (0). Failures come back as negated errno values.
    EXPECT_EQ(platform::readPipe(parent.get(), buffer, sizeof buffer), -EAGAIN);
    ASSERT_EQ(::write(child.get(), "abc", 3), 3);
    EXPECT_EQ(platform::readPipe(parent.get(), buffer, sizeof buffer), 3);
    // This was the last write end, so the drained pipe now reports end of file.
    child.reset();
    EXPECT_EQ(platform::readPipe(parent.get(), buffer, sizeof buffer), 0);
}

TEST(ProcessPipeTest, WritingToAGoneReaderFailsWithoutSigpipe)
{
    UniqueFd child;
    UniqueFd parent;
    ASSERT_EQ(platform::createPipe(platform::PipeDirection::ParentWrites, child, parent), 0);
    EXPECT_EQ(platform::writePipe(parent.get(), "x", 1), 1);
    // A full pipe takes nothing more and does not block.
    const std::string block(1 << 20, 'y');
    // 1 MiB is more than a default Linux pipe holds (64 KiB), so the first write is cut short and
    // returns a positive count, and the second finds no room.
    EXPECT_GT(platform::writePipe(parent.get(), block.data(), block.size()), 0);
    EXPECT_EQ(platform::writePipe(parent.get(), block.data(), block.size()), -EAGAIN);
    child.reset();
    EXPECT_EQ(platform::writePipe(parent.get(), "x", 1), -EPIPE);
    sigset_t pending;
    // A SIGPIPE with default handling would already have ended the test. This check catches the
    // other case, a signal held back during the write and left pending on the thread.
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(ProcessExitCodeTest, WaitStatusesMapToWindowsRanges)
{
    struct Case
    {
        // Built as W_EXITCODE(exit code, signal). A normal exit keeps its code; a signal gives
        // 0x80000000 plus its number, so SIGSEGV (11) becomes 0x8000000B. killedByUs changes the
        // result for SIGKILL (64206 in place of 0x80000009), but not for an exit code, SIGSEGV or
        // SIGTERM.
        int status;
        bool killedByUs;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {W_EXITCODE(0, 0), false, 0},
        {W_EXITCODE(3, 0), true, 3},
        {W_EXITCODE(255, 0), false, 255},
        {W_EXITCODE(0, SIGSEGV), false, 0x8000000Bu},
        {W_EXITCODE(0, SIGSEGV), true, 0x8000000Bu},
        {W_EXITCODE(0, SIGKILL), false, 0x80000009u},
        {W_EXITCODE(0, SIGKILL), true, 64206u},
        {W_EXITCODE(0, SIGTERM), true, 0x8000000Fu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::exitCodeFromWaitStatus(c.status, c.killedByUs), c.expected)
            << std::hex << c.status << ' ' << c.killedByUs;
}

TEST(ProcessWatchTest, ProcessDescriptorTurnsReadableAtTheEndAndTheStatusIsReaped)
{
    UniqueFd input;
    UniqueFd parent;
    ASSERT_EQ(platform::createPipe(platform::PipeDirection::ParentWrites, input, parent), 0);
    platform::SpawnOptions options;
    // The options hold a bare descriptor number. The UniqueFd still owns it and has to stay open
    // until spawnProgram has returned.
    options.input = input.get();
    pid_t pid = 0;
    ASSERT_EQ(platform::spawnProgram({"/bin/sh", "-c", "read line; exit 7"}, options, pid), 0);
    input.reset();
    UniqueFd watch;
    ASSERT_EQ(platform::openProcessFd(pid, watch), 0);
    // No race here: the shell is stuck in "read line" until the newline is written below, so it
    // cannot have ended yet.
    EXPECT_FALSE(readable(watch.get()));
    ASSERT_EQ(platform::writePipe(parent.get(), "\n", 1), 1);
    std::vector<bool> ready;
    // A descriptor of -1 is passed over but keeps its place, so the results still line up with the
    // list: {false, true}.
    ASSERT_TRUE(platform::waitReadable({-1, watch.get()}, ready));
    EXPECT_EQ(ready, (std::vector<bool>{false, true}));
    const std::optional<int> status = platform::reapChild(pid);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(platform::exitCodeFromWaitStatus(*status, false), 7u);
    // The first call consumed the status, so a second one for the same pid has nothing to give.
    EXPECT_FALSE(platform::reapChild(pid).has_value());
    // openProcessFd reports a positive errno value, unlike readPipe and writePipe.
    EXPECT_EQ(platform::openProcessFd(-5, watch), EINVAL);
}

TEST(ProcessWatchTest, WakeEventIsReadableWhileSet)
{
    platform::WakeEvent event;
    ASSERT_EQ(event.open(), 0);
    EXPECT_FALSE(readable(event.fd()));
    event.set();
    // Setting twice and resetting once must leave the event clear: it is a flag and not a counter.
    event.set();
    EXPECT_TRUE(readable(event.fd()));
    event.reset();
    EXPECT_FALSE(readable(event.fd()));
}

TEST(ProcessSpawnTest, StreamsSessionAndFolderAsAsked)
{
    UniqueFd output;
    UniqueFd parent;
    ASSERT_EQ(platform::createPipe(platform::PipeDirection::ParentReads, output, parent), 0);
    platform::SpawnOptions options;
    options.output = output.get();
    // Both streams share one pipe, so their texts arrive in the order in which the script writes
    // them.
    options.error = output.get();
    options.newSession = true;
    options.folder = "/usr";
    pid_t pid = 0;
    // The sixth field of /proc/<pid>/stat is the session id. It equals the shell's own pid only if
    // the shell leads a new session, and then "own " is printed in front of the folder.
    const char* script = "read -r pid comm state ppid pgrp session rest < /proc/$$/stat;"
                         "test \"$session\" = $$ && printf 'own '; pwd; echo err >&2";
    ASSERT_EQ(platform::spawnProgram({"sh", "-c", script}, options, pid), 0);
    // While this copy of the write end stayed open, the loop below would never read 0 and never
    // finish.
    output.reset();
    std::string text;
    char buffer[256];
    for (;;)
    {
        // Zero ends the loop. A negative count is taken as "nothing yet" and retried after 5 ms.
        const long count = platform::readPipe(parent.get(), buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else
            ::poll(nullptr, 0, 5);
    }
    EXPECT_EQ(text, "own /usr\nerr\n");
    EXPECT_TRUE(platform::reapChild(pid).has_value());
    // The output end is closed by now.
    EXPECT_EQ(platform::spawnProgram({"true"}, options, pid), EBADF);
    // A program that cannot be executed is reported by the spawn call itself, not through a
    // child's exit code.
    EXPECT_EQ(platform::spawnProgram({"/no/such/program"}, platform::SpawnOptions(), pid), ENOENT);
    EXPECT_EQ(platform::spawnProgram({}, platform::SpawnOptions(), pid), EINVAL);
}

class ElevationTest : public ::testing::Test
{
protected:
    // Lays out a program folder with two files, a sibling folder whose name starts the same, a
    // link leading out of the folder and a link to the folder itself. The files get no execute
    // bit, so the accepted cases do not depend on one.
    ElevationTest()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ulvo-elevate-XXXXXX";
        root_ = ::mkdtemp(pattern);
        namespace fs = std::filesystem;
        fs::create_directories(root_ + "/app/tools");
        fs::create_directories(root_ + "/app-other");
        for (const char* name : {"/app/setup", "/app/tools/helper", "/app-other/setup"})
            std::ofstream(root_ + name) << "#!/bin/sh\n";
        fs::create_symlink("/bin/sh", root_ + "/app/shell");
        fs::create_symlink(root_ + "/app", root_ + "/linked-app");
    }
    ~ElevationTest() override { std::filesystem::remove_all(root_); }

    std::string root_;
};

TEST_F(ElevationTest, OnlyProgramsInsideTheProgramFolderAreStartedThroughPkexec)
{
    const std::string app = root_ + "/app";
    EXPECT_EQ(platform::elevationCommand(app, app + "/setup", {"--install", "a b"}),
              (std::vector<std::string>{"/usr/bin/pkexec", app + "/setup", "--install", "a b"}));
    // Links and ".." are resolved in both the folder and the file, and the command carries the
    // resolved path: linked-app/tools/../tools/helper becomes app/tools/helper.
    EXPECT_EQ(
        platform::elevationCommand(root_ + "/linked-app", root_ + "/linked-app/tools/../tools/helper", {}),
        (std::vector<std::string>{"/usr/bin/pkexec", app + "/tools/helper"}));

    const std::string refused[] = {
        "/bin/sh",                   // outside
        app + "/shell",              // a link leading outside
        root_ + "/app-other/setup",  // a sibling sharing the folder's name as prefix
        app + "/../app-other/setup", // climbing out
        app,                         // the folder itself
        app + "/tools",              // a folder
        app + "/missing",            // nothing there
        "setup",                     // relative
        "",
    };
    for (const std::string& file : refused)
        EXPECT_TRUE(platform::elevationCommand(app, file, {}).empty()) << file;
    // The same file is accepted above; without a program folder there is nothing it could be
    // inside, so it is refused.
    EXPECT_TRUE(platform::elevationCommand("", app + "/setup", {}).empty());
}

// A program replaced while it runs restarts from the file now at its path.
TEST_F(ElevationTest, AReplacedProgramRestartsFromTheFileAtItsPath)
{
    // Linux adds " (deleted)" to the target of /proc/self/exe once the running file has been
    // unlinked or replaced. The suffix is dropped only if a regular file stands at the remaining
    // path.
    const std::string setup = root_ + "/app/setup";
    EXPECT_EQ(platform::liveExecutablePath(setup + " (deleted)"), setup);
    EXPECT_EQ(platform::liveExecutablePath(setup), setup);
    // Gone for good, or a folder in its place: the link stays as it was.
    const std::string gone = root_ + "/app/gone (deleted)";
    EXPECT_EQ(platform::liveExecutablePath(gone), gone);
    EXPECT_EQ(platform::liveExecutablePath(root_ + "/app/tools (deleted)"), root_ + "/app/tools (deleted)");
    // Dropping the suffix here would leave an empty path, so the text is returned unchanged.
    EXPECT_EQ(platform::liveExecutablePath(" (deleted)"), " (deleted)");
    EXPECT_EQ(platform::ownExecutablePath().find(" (deleted)"), std::string::npos);
}

} // namespace
