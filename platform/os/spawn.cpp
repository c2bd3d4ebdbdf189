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
    explicit SpawnSettings(const SpawnOptions& options)
    {
        posix_spawn_file_actions_init(&actions_);
        addStream(options.input, 0, O_RDONLY);
        addStream(options.output, 1, O_WRONLY);
        addStream(options.error, 2, O_WRONLY);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        if (!options.folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions_, options.folder.c_str());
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
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (options.newSession)
            flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attributes_, flags);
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
    void addStream(int source, int target, int mode)
    {
        if (source == kNullStream)
            posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", mode, 0);
        else if (source != kSharedStream)
            posix_spawn_file_actions_adddup2(&actions_, source, target);
    }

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

} // namespace

int spawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options, pid_t& pid)
{
    if (arguments.empty())
        return EINVAL;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnSettings settings(options);
    return posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(), environ);
}

void reapInBackground(pid_t pid)
{
    std::thread(
        [pid]
        {
            ProgramRun ignored;
            collect(pid, 0, ignored);
        })
        .detach();
}

ProgramRun runProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds patience)
{
    ProgramRun run;
    pid_t pid = 0;
    if (spawnProgram(arguments, SpawnOptions(), pid) != 0)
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
            reapInBackground(pid);
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return run;
}

} // namespace platform
