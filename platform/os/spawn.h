#pragma once
// Starting a helper program with an argument vector, never through a shell.
#include <chrono>
#include <string>
#include <vector>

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

} // namespace platform
