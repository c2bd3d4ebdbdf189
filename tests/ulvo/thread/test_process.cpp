/*
 * Runs real shell children through ulvo::Process and checks what comes back: exit codes, status,
 * output, input and thrown errors. run() hangs a Recorder on the process before the start, and the
 * event loop then delivers the signals that fill it, so a test pumps the loop before it looks at
 * the counts. The scripts use read as a gate and sleep as a child that stays, which gives the
 * tests control over the order of events. The last two tests cover detached and elevated starts,
 * which go through free functions without a Process object.
 */
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_process.h"

#include "console_app.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ulvo::Process;
using ulvo::ProcessStatus;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

struct Ending
{
    int exitCode;
    ProcessStatus status;
    bool operator==(const Ending&) const = default;
};

// Hex keeps crash codes readable in a failure text: the int for 0x8000000B is negative in decimal
// but prints here as 8000000b.
std::ostream& operator<<(std::ostream& out, const Ending& ending)
{
    return out << '{' << std::hex << ending.exitCode << ", " << std::dec << static_cast<int>(ending.status)
               << '}';
}

// Connects to every signal of a process and notes what arrives, and whether on the GUI thread.
class Recorder
{
public:
    // The slots keep the address of this recorder and nothing here disconnects them, so it must
    // stay in place while the process can still signal.
    explicit Recorder(Process& process)
    {
        process.statusChanged.connect(
            [this](int code, ProcessStatus status)
            {
                note();
                endings.push_back({code, status});
            });
        process.stdoutReader().dataAvailable.connect(
            [this]
            {
                note();
                ++outputSignals;
            });
        process.stderrReader().dataAvailable.connect(
            [this]
            {
                note();
                ++errorSignals;
            });
    }

    bool ended() const { return !endings.empty(); }
    bool waitForEnd()
    {
        return runEventLoopUntil([this] { return ended(); });
    }

    std::vector<Ending> endings;
    int outputSignals = 0;
    int errorSignals = 0;
    bool onGuiThread = true;

private:
    // Latches: one call from another thread leaves the flag false, however many come from the
    // right one afterwards.
    void note() { onGuiThread = onGuiThread && std::this_thread::get_id() == gui_; }

    std::thread::id gui_ = std::this_thread::get_id();
};

class ProcessTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // Starts /bin/sh running `script` and returns its recorder.
    Recorder& run(const std::string& script, bool mergeStderr = false)
    {
        process->mergeStderr = mergeStderr;
        // Connected before start(), so that even a child that ends at once is recorded. A second
        // run() in one test needs a new Process first, since the old one would still signal the
        // replaced recorder.
        recorder = std::make_unique<Recorder>(*process);
        process->start("/bin/sh", {"-c", ulvo::String(script)});
        return *recorder;
    }

    std::unique_ptr<Process> process = std::make_unique<Process>();
    std::unique_ptr<Recorder> recorder;
};

// Gives 0 when nothing is thrown; an exception of another type passes through and fails the test.
std::uint32_t thrownCode(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ulvo::WinApiException& e)
    {
        return e.code();
    }
    return 0;
}

// Counts the descriptor that the listing itself opens as well. Both sides of a comparison carry
// it, so a difference means a descriptor left open or closed in between.
int openDescriptors()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

// A descriptor of our own that turns readable when the child ends, whoever reaps it.
platform::UniqueFd watchChild(const Process& process)
{
    platform::UniqueFd fd;
    EXPECT_EQ(platform::openProcessFd(static_cast<pid_t>(process.processId()), fd), 0);
    return fd;
}

// A process descriptor polls readable once its process has ended. poll() gives 0 at the time limit
// and -1 on an error, and both count as not ended.
bool endsWithin(const platform::UniqueFd& watch, std::chrono::milliseconds limit)
{
    pollfd entry{watch.get(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(limit.count())) == 1;
}

TEST_F(ProcessTest, EndsAreReportedOnTheGuiThreadWithExitCodeAndStatus)
{
    struct Case
    {
        const char* script;
        Ending expected;
    };
    // A death by signal is expected as 0x80000000 plus the signal number: SIGSEGV is 11, giving
    // 0x8000000B, and SIGTERM is 15, giving 0x8000000F.
    const Case cases[] = {
        {"exit 0", {0, ProcessStatus::Exited}},
        {"exit 3", {3, ProcessStatus::Exited}},
        {"exit 255", {255, ProcessStatus::Exited}},
        {"kill -SEGV $$", {static_cast<int>(0x8000000Bu), ProcessStatus::Crashed}},
        {"kill -TERM $$", {static_cast<int>(0x8000000Fu), ProcessStatus::Crashed}},
    };
    for (const Case& c : cases)
    {
        process = std::make_unique<Process>();
        Recorder& seen = run(c.script);
        // Holds even if the shell is already gone, because the end is processed by the event loop,
        // which has not run yet.
        EXPECT_EQ(process->status(), ProcessStatus::Running);
        ASSERT_TRUE(seen.waitForEnd()) << c.script;
        runEventLoopFor(20ms);
        EXPECT_EQ(seen.endings, std::vector<Ending>{c.expected}) << c.script;
        EXPECT_EQ(process->status(), c.expected.status);
        EXPECT_EQ(process->exitCode(), static_cast<std::uint32_t>(c.expected.exitCode));
        // Nothing written, nothing announced.
        EXPECT_EQ(seen.outputSignals + seen.errorSignals, 0) << c.script;
        EXPECT_TRUE(seen.onGuiThread);
    }
}

TEST_F(ProcessTest, TerminateReportsTerminatedWith64206)
{
    // exec turns the shell into sleep, so terminating the child leaves no grandchild behind with
    // the pipes open.
    Recorder& seen = run("exec sleep 30");
    process->terminate();
    EXPECT_EQ(process->status(), ProcessStatus::Terminating);
    ASSERT_TRUE(seen.waitForEnd());
    EXPECT_EQ(seen.endings, (std::vector<Ending>{{64206, ProcessStatus::Terminated}}));
    // A finished process holds no child any more.
    process->terminate();
    EXPECT_EQ(process->status(), ProcessStatus::Terminated);
}

TEST_F(ProcessTest, OutputIsAnnouncedOncePerBatchAndNothingIsLost)
{
    // Each read holds the shell until the test writes a newline, so b cannot arrive before a was
    // taken, nor c before b was announced.
    Recorder& seen = run("printf a; read x; printf b; read y; printf c");
    ASSERT_TRUE(runEventLoopUntil([&] { return seen.outputSignals == 1; }));
    EXPECT_EQ(process->takeOutput(), "a");
    // Taken: the next output announces itself again.
    EXPECT_EQ(process->writeInput("\n"), 1u);
    ASSERT_TRUE(runEventLoopUntil([&] { return seen.outputSignals == 2; }));
    // Not taken: more output accumulates silently.
    EXPECT_EQ(process->writeInput("\n"), 1u);
    ASSERT_TRUE(seen.waitForEnd());
    EXPECT_EQ(seen.outputSignals, 2);
    EXPECT_EQ(process->takeOutput(), "bc");
    EXPECT_EQ(process->takeOutput(), "");
    EXPECT_TRUE(seen.onGuiThread);
}

TEST_F(ProcessTest, ErrorStreamSeparateOrMergedInWritingOrder)
{
    const char* script = "printf 1; printf 2 >&2; printf 3; printf 4 >&2";
    Recorder& separate = run(script);
    ASSERT_TRUE(separate.waitForEnd());
    runEventLoopFor(20ms);
    EXPECT_EQ(process->takeOutput(), "13");
    EXPECT_EQ(process->takeErrorOutput(), "24");
    EXPECT_EQ(separate.errorSignals, 1);

    process = std::make_unique<Process>();
    Recorder& merged = run(script, true);
    ASSERT_TRUE(merged.waitForEnd());
    runEventLoopFor(20ms);
    EXPECT_EQ(process->takeOutput(), "1234");
    EXPECT_EQ(process->takeErrorOutput(), "");
    EXPECT_EQ(merged.errorSignals, 0);
}

TEST_F(ProcessTest, OutputLargerThanPipeAndBufferIsReadCompletelyInOrder)
{
    // The text is 2,688,895 bytes long, 2,288,895 digits and 400,000 newlines, which the assertion
    // below holds against twice the reader's buffer.
    std::string expected;
    for (int i = 1; i <= 400000; ++i)
        expected += std::to_string(i) + '\n';
    ASSERT_GT(expected.size(), 2 * ulvo::ProcessPipeReader::kBufferSize);

    // Once taken as announced, as a window showing the text would; once all at the end.
    for (const bool takeAsAnnounced : {true, false})
    {
        process = std::make_unique<Process>();
        std::string received;
        if (takeAsAnnounced)
            process->stdoutReader().dataAvailable.connect([&] { received += process->takeOutput(); });
        Recorder& seen = run("seq 1 400000");
        ASSERT_TRUE(seen.waitForEnd());
        received += process->takeOutput();
        EXPECT_EQ(received.size(), expected.size());
        // Compared as a bool so that a failure does not print both texts of more than 2 MB.
        EXPECT_TRUE(received == expected);
        EXPECT_EQ(seen.endings, (std::vector<Ending>{{0, ProcessStatus::Exited}}));
    }
}

TEST_F(ProcessTest, InputReachesTheChildUntilItIsClosed)
{
    Recorder& seen = run("cat; echo end");
    EXPECT_EQ(process->writeInput("hello\n"), 6u);
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(process->writeInput(std::string_view("\0x\n", 3)), 3u);
    process->closeInput();
    ASSERT_TRUE(seen.waitForEnd());
    EXPECT_EQ(process->takeOutput(), std::string("hello\n\0x\nend\n", 13));
    EXPECT_EQ(thrownCode([&] { process->writeInput("late"); }), 6u);
}

TEST_F(ProcessTest, InputThatNobodyReadsNeitherBlocksNorRaisesSigpipe)
{
    Recorder& seen = run("exec sleep 30");
    // 4 << 20 is 4,194,304 bytes, more than an unread pipe takes. writeInput() then returns the
    // part it could place, and 0 once there is no room, so callers have to look at the count.
    const std::string block(4 << 20, 'x');
    const std::size_t taken = process->writeInput(block);
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, block.size());
    EXPECT_EQ(process->writeInput(block), 0u);
    process->terminate();
    ASSERT_TRUE(seen.waitForEnd());
    // The reader is gone: an error, not the end of this program.
    EXPECT_EQ(thrownCode([&] { process->writeInput("x"); }), 109u);
}

TEST_F(ProcessTest, MissingProgramFailsCleanlyAndTheProcessCanStartAgain)
{
    const int descriptors = openDescriptors();
    for (const char* program : {"/no/such/program", "ulvo-no-such-program"})
    {
        EXPECT_EQ(thrownCode([&] { process->start(program); }), 2u) << program;
        EXPECT_EQ(process->status(), ProcessStatus::StartFailed);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    Recorder& seen = run("echo fine");
    ASSERT_TRUE(seen.waitForEnd());
    EXPECT_EQ(process->takeOutput(), "fine\n");
}

TEST_F(ProcessTest, StartWhileRunningIsRefused)
{
    Recorder& seen = run("exec sleep 30");
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { process->start("/bin/true"); }), "Process already running");
    EXPECT_EQ(process->status(), ProcessStatus::Running);
    process->terminate();
    ASSERT_TRUE(seen.waitForEnd());
}

TEST_F(ProcessTest, StartingAgainFirstFinishesAnUnprocessedRun)
{
    Recorder& seen = run("exec sleep 30");
    process->terminate();
    // No event loop ran: the end of the first run is processed by the new start.
    process->start("/bin/sh", {"-c", "exit 4"});
    // The recorder already has the ending here, so start() delivered the notice itself, before it
    // returned.
    EXPECT_EQ(seen.endings, (std::vector<Ending>{{64206, ProcessStatus::Terminated}}));
    ASSERT_TRUE(runEventLoopUntil([&] { return seen.endings.size() == 2; }));
    runEventLoopFor(50ms);
    // The first run's own notice finishes nothing more.
    EXPECT_EQ(seen.endings,
              (std::vector<Ending>{{64206, ProcessStatus::Terminated}, {4, ProcessStatus::Exited}}));
}

TEST_F(ProcessTest, DeletingWhileTheChildRunsKillsItQuietly)
{
    Recorder& seen = run("echo started; read x; echo more; exec sleep 30");
    ASSERT_TRUE(runEventLoopUntil([&] { return seen.outputSignals == 1; }));
    EXPECT_EQ(process->takeOutput(), "started\n");
    // Taken while the process can still name its child; after the reset there is no id to ask for.
    const platform::UniqueFd child = watchChild(*process);
    // Lets the next output be announced, but leaves that announcement undelivered.
    process->writeInput("\n");
    // Sleeps without running the event loop, so the child can write and the announcement stays
    // queued.
    std::this_thread::sleep_for(100ms);
    process.reset();
    EXPECT_TRUE(endsWithin(child, 5s));
    runEventLoopFor(50ms);
    EXPECT_EQ(seen.outputSignals, 1);
    EXPECT_TRUE(seen.endings.empty());
}

TEST_F(ProcessTest, ProcessMayBeDeletedByItsOwnStatusSlot)
{
    // The slot becomes the owner. Had the fixture kept its pointer, it would delete the process a
    // second time.
    Process* owned = process.release();
    bool ended = false;
    owned->statusChanged.connect(
        [&]
        {
            delete owned;
            ended = true;
        });
    owned->start("/bin/sh", {"-c", "echo x"});
    ASSERT_TRUE(runEventLoopUntil([&] { return ended; }));

    // Held by counted references only: the slot drops the last one.
    auto* counted = new Process;
    auto holder = std::make_unique<ulvo::RefCountedGuardedPtr<Process>>(counted);
    ulvo::GuardedPtr<Process> watch(counted);
    counted->statusChanged.connect([&] { holder.reset(); });
    counted->start("/bin/sh", {"-c", "exit 0"});
    ASSERT_TRUE(runEventLoopUntil([&] { return !watch.valid(); }));
}

TEST(DetachedProcessTest, RunsInASessionOfItsOwn)
{
    char pattern[] = "/tmp/ulvo-detached-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const std::string marker = folder + "/session";
    // With sh -c the argument after the script becomes $0, here the marker path. The sixth field
    // of /proc/$$/stat is the session id, and it equals the shell's own pid when the shell leads a
    // session. Writing to a .tmp name and renaming it makes the marker appear with its text
    // complete.
    ulvo::startDetachedProcess("/bin/sh", {"-c",
                                           "read -r p c s pp g session rest < /proc/$$/stat;"
                                           "test \"$session\" = $$ && echo own > \"$0.tmp\";"
                                           "mv \"$0.tmp\" \"$0\"",
                                           ulvo::String(marker)});
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(10ms);
    std::string text;
    std::getline(std::ifstream(marker), text);
    EXPECT_EQ(text, "own");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(thrownCode([] { ulvo::startDetachedProcess("/no/such/program"); }), 2u);
}

TEST(ElevatedProcessTest, ProgramsOutsideTheProgramFolderAreRefused)
{
    ulvo::fs::initProgramFolder();
    const ulvo::String folder = ulvo::fs::programFolder();
    ASSERT_FALSE(folder.empty());
    // The third path begins with the program folder but climbs out of it, so comparing prefixes
    // without resolving the dots would accept it. The folder itself and an empty name are refused
    // too.
    for (const ulvo::String& file : {ulvo::String("/bin/sh"), ulvo::String("sh"),
                                     folder + "/../../../../../bin/sh", folder, ulvo::String()})
        EXPECT_FALSE(ulvo::runElevated(file, {"-c", "true"})) << file;
}

} // namespace
