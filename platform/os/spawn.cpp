#include "os/spawn.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{

// Owns the spawn settings for one start.
class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        posix_spawnattr_init(&attributes_);
        // The caller may block signals or ignore SIGPIPE; the helper starts from the defaults.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

enum class ChildState
{
    Running,
    Ended,
    // Not ours to wait for any more: with SIGCHLD ignored the system reaps it at once.
    Lost,
};

ChildState collect(pid_t pid, int options, ProgramRun& run)
{
    int status = 0;
    pid_t done = 0;
    do
        done = waitpid(pid, &status, options);
    while (done < 0 && errno == EINTR);
    if (done == 0)
        return ChildState::Running;
    if (done != pid)
        return ChildState::Lost;
    run.finished = true;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ChildState::Ended;
}

void reapLater(pid_t pid)
{
    std::thread(
        [pid]
        {
            ProgramRun ignored;
            collect(pid, 0, ignored);
        })
        .detach();
}

} // namespace

ProgramRun runProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds patience)
{
    ProgramRun run;
    if (arguments.empty())
        return run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnSettings settings;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(), environ) != 0)
        return run;
    run.started = true;
    if (patience == kWaitForever)
    {
        collect(pid, 0, run);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    while (collect(pid, WNOHANG, run) == ChildState::Running)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            reapLater(pid);
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return run;
}

} // namespace platform
