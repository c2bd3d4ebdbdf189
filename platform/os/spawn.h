#pragma once
// Starting a helper program with an argument vector, never through a shell.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform
{

struct ProgramRun
{
    bool started = false;
    // The program ended within the wait; one still running is reaped by a waiting thread.
    bool finished = false;
    // Its exit status when it finished; -1 when a signal ended it.
    int exitCode = -1;
};

inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

// Starts arguments[0], looked up on PATH, with the other arguments: standard input and output on
// /dev/null, standard error shared, every other descriptor closed. Waits up to `patience` for it
// to end.
ProgramRun runProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds patience);

// What a started program gets as one of its standard streams: /dev/null, the caller's own
// stream, or any other value as a descriptor of the caller.
inline constexpr int kNullStream = -1;
inline constexpr int kSharedStream = -2;

struct SpawnOptions
{
    int input = kNullStream;
    int output = kNullStream;
    int error = kSharedStream;
    // A session of its own, so that the program outlives the caller's terminal and process group.
    bool newSession = false;
    // Its working folder; empty for the caller's.
    std::string folder;
};

// Starts arguments[0] (looked up on PATH unless it holds a slash) with the other arguments, the
// given standard streams and every other descriptor closed. Returns 0 and sets `pid`, or returns
// the errno of the failure (ENOENT for a missing program, EINVAL without arguments).
int spawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options, pid_t& pid);

// Waits for the child `pid` on a thread of its own, for children whose end nobody awaits.
void reapInBackground(pid_t pid);

} // namespace platform
