#pragma once
// The mechanics of watched child processes: their pipes, a descriptor that tells when a child
// ended, a wake-up event, exit codes in the Windows ranges callers test, and the command that
// starts a program elevated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform
{

// A descriptor closed by its holder; -1 when empty.
class UniqueFd
{
public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    void reset(int fd = -1) noexcept;
    int release() noexcept;

private:
    int fd_ = -1;
};

enum class PipeDirection
{
    ParentReads,
    ParentWrites,
};

// A close-on-exec pipe. The parent's end never blocks; the child's end does, as programs expect.
// Both ends lie above the standard streams, so handing them to a child cannot clash. Returns 0
// or the errno of the failure.
int createPipe(PipeDirection direction, UniqueFd& childEnd, UniqueFd& parentEnd);

// What the pipe holds now: the byte count, 0 at its end, or -errno (-EAGAIN when nothing yet).
long readPipe(int fd, void* buffer, std::size_t size);
// What the pipe takes now: the byte count or -errno. A reader that is gone gives -EPIPE, never
// SIGPIPE.
long writePipe(int fd, const void* bytes, std::size_t size);

// A descriptor that turns readable when the child `pid` ends. Returns 0 or the errno.
int openProcessFd(pid_t pid, UniqueFd& fd);

// Waits for the child `pid` to end and returns its wait status; nothing when it is not ours.
std::optional<int> reapChild(pid_t pid);

inline constexpr std::uint32_t kTerminatedExitCode = 64206;
inline constexpr std::uint32_t kSignalExitFlag = 0x80000000;

// The exit status of a program that exited; kTerminatedExitCode when our own kill ended it;
// kSignalExitFlag plus the signal number for any other signal.
std::uint32_t exitCodeFromWaitStatus(int status, bool killedByUs);

// A manual-reset event: its descriptor is readable while it is set.
class WakeEvent
{
public:
    // Returns 0 or the errno of the failure.
    int open();
    int fd() const noexcept { return fd_.get(); }
    void set() noexcept;
    void reset() noexcept;

private:
    UniqueFd fd_;
};

// Waits without time-out until one of `fds` is readable or hung up and sets those in `ready`;
// negative entries are left out. False when the wait failed (a signal interrupted it).
bool waitReadable(const std::vector<int>& fds, std::vector<bool>& ready);

// The running program's own file (the /proc/self/exe link), so a restart starts the same build
// whatever the current folder or PATH; empty when the link cannot be read.
std::string ownExecutablePath();

// The file an executable link names. A program replaced while it runs (an update, a rebuild)
// links to "PATH (deleted)": PATH itself then, when a file stands there again.
std::string liveExecutablePath(const std::string& link);

// The command that starts `file` elevated: pkexec with the resolved absolute path and the
// arguments. Empty, a refusal, unless `file` is an absolute path to a regular file that lies
// inside `programFolder` with every symbolic link resolved.
std::vector<std::string> elevationCommand(const std::string& programFolder, const std::string& file,
                                          const std::vector<std::string>& arguments);

} // namespace platform
