/*
 * Runs real shell commands through runProgram and checks both the returned record and what the
 * commands leave in a temporary folder. The record tells apart a program that never started, one
 * still running when the time limit passed, and one that finished with an exit code. For a program
 * that outlives its limit, /proc is then watched to see that the child is reaped after it ends.
 */
#include "os/spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SpawnTest : public ::testing::Test
{
protected:
    SpawnTest()
    {
        char pattern[] = "/tmp/ulvo-spawn-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~SpawnTest() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    std::string folder_;
};

TEST_F(SpawnTest, ArgumentsArriveAsTheyAreWithoutAShell)
{
    const std::string out = folder_ + "/out";
    // After "sh -c script", the next argument becomes $0, here the output path, and the rest form
    // "$@". printf repeats its format for each argument, so every "|" marks where one argument
    // ended.
    const platform::ProgramRun run = platform::runProgram(
        {"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$(touch x)", "*", "-"}, 10s);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readAll(out), "a b|$(touch x)|*|-|");
}

TEST_F(SpawnTest, ExitStatusAndMissingProgram)
{
    const platform::ProgramRun failed = platform::runProgram({"sh", "-c", "exit 4"}, platform::kWaitForever);
    EXPECT_TRUE(failed.finished);
    EXPECT_EQ(failed.exitCode, 4);
    // The shell kills itself, so the run counts as finished, but there is no exit code to report
    // and -1 stands in.
    const platform::ProgramRun killed = platform::runProgram({"sh", "-c", "kill -9 $$"}, 10s);
    EXPECT_TRUE(killed.finished);
    EXPECT_EQ(killed.exitCode, -1);
    EXPECT_FALSE(platform::runProgram({"ulvo-no-such-program-here"}, 1s).started);
    EXPECT_FALSE(platform::runProgram({}, 1s).started);
}

TEST_F(SpawnTest, OnlyTheStandardDescriptorsAreInherited)
{
    // Deliberately without close-on-exec.
    const int leaked = ::dup2(STDERR_FILENO, 57);
    ASSERT_EQ(leaked, 57);
    // Exit code 3 would mean that descriptor 57 got through. Otherwise the code is that of the
    // second test, so 0 also proves that descriptor 2 is open.
    const platform::ProgramRun run =
        platform::runProgram({"sh", "-c", "test -e /proc/$$/fd/57 && exit 3; test -e /proc/$$/fd/2"}, 10s);
    ::close(leaked);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
}

// Children of this process that have ended but were never waited for.
int zombieChildren()
{
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may vanish between the listing and the read, and many entries of /proc are not
        // processes; both are skipped.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        // The command name stands in parentheses and may itself hold spaces or ")", so parsing
        // starts after the last ")", where the state and the parent pid follow.
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &state, &parent) == 2 &&
            parent == ::getpid() && state == 'Z')
            ++zombies;
    }
    return zombies;
}

TEST_F(SpawnTest, ProgramStillRunningIsLeftToFinishAndReaped)
{
    const std::string marker = folder_ + "/done";
    // The 50 ms limit runs out well before the script's half-second sleep ends.
    const platform::ProgramRun run =
        platform::runProgram({"sh", "-c", "sleep 0.5; touch \"$0\"", marker}, 50ms);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    for (int i = 0; i < 200 && ::access(marker.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(::access(marker.c_str(), F_OK), 0);
    // The marker appears just before the shell exits, so the child may still be running or
    // unreaped at first. The loop allows about 4 s (200 times 20 ms) for the count to reach zero.
    int zombies = 1;
    for (int i = 0; i < 200 && (zombies = zombieChildren()) != 0; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(zombies, 0);
}

} // namespace
