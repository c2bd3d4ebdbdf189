#include "os/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{
namespace
{

// Moves a descriptor above the standard streams; a caller with a closed stream would otherwise
// get 0, 1 or 2 for a pipe end and clash with the child's own streams.
int aboveStandardStreams(UniqueFd& fd)
{
    if (fd.get() > STDERR_FILENO)
        return 0;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0)
        return errno;
    fd.reset(moved);
    return 0;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string resolved(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool isInside(const std::string& path, const std::string& folder)
{
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void UniqueFd::reset(int fd) noexcept
{
    if (fd_ >= 0 && fd_ != fd)
        ::close(fd_);
    fd_ = fd;
}

int UniqueFd::release() noexcept
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int createPipe(PipeDirection direction, UniqueFd& childEnd, UniqueFd& parentEnd)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    if (const int err = aboveStandardStreams(readEnd))
        return err;
    if (const int err = aboveStandardStreams(writeEnd))
        return err;
    const bool parentReads = direction == PipeDirection::ParentReads;
    UniqueFd& parent = parentReads ? readEnd : writeEnd;
    if (!setNonBlocking(parent.get()))
        return errno;
    childEnd = std::move(parentReads ? writeEnd : readEnd);
    parentEnd = std::move(parent);
    return 0;
}

long readPipe(int fd, void* buffer, std::size_t size)
{
    ssize_t count = 0;
    do
        count = ::read(fd, buffer, size);
    while (count < 0 && errno == EINTR);
    return count < 0 ? -errno : static_cast<long>(count);
}

long writePipe(int fd, const void* bytes, std::size_t size)
{
    // SIGPIPE would end the whole program: block it for this thread, and consume the one our
    // write raised unless one was pending already.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    ssize_t count = 0;
    do
        count = ::write(fd, bytes, size);
    while (count < 0 && errno == EINTR);
    const int err = errno;

    if (count < 0 && err == EPIPE && !alreadyPending)
    {
        const timespec now{};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return count < 0 ? -err : static_cast<long>(count);
}

int openProcessFd(pid_t pid, UniqueFd& fd)
{
    const long opened = ::syscall(SYS_pidfd_open, pid, 0);
    if (opened < 0)
        return errno;
    fd.reset(static_cast<int>(opened));
    return 0;
}

std::string ownExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? liveExecutablePath(std::string(buffer, std::size_t(length))) : std::string();
}

std::string liveExecutablePath(const std::string& link)
{
    static const std::string kDeleted = " (deleted)";
    if (link.size() <= kDeleted.size() ||
        link.compare(link.size() - kDeleted.size(), kDeleted.size(), kDeleted) != 0)
        return link;
    const std::string path = link.substr(0, link.size() - kDeleted.size());
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : link;
}

std::optional<int> reapChild(pid_t pid)
{
    int status = 0;
    pid_t done = 0;
    do
        done = ::waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != pid)
        return std::nullopt;
    return status;
}

std::uint32_t exitCodeFromWaitStatus(int status, bool killedByUs)
{
    if (WIFEXITED(status))
        return static_cast<std::uint32_t>(WEXITSTATUS(status));
    if (!WIFSIGNALED(status))
        return 0;
    const int signal = WTERMSIG(status);
    if (killedByUs && signal == SIGKILL)
        return kTerminatedExitCode;
    return kSignalExitFlag | static_cast<std::uint32_t>(signal);
}

int WakeEvent::open()
{
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return errno;
    fd_.reset(fd);
    return 0;
}

void WakeEvent::set() noexcept
{
    const eventfd_t one = 1;
    ::eventfd_write(fd_.get(), one);
}

void WakeEvent::reset() noexcept
{
    eventfd_t value = 0;
    ::eventfd_read(fd_.get(), &value);
}

bool waitReadable(const std::vector<int>& fds, std::vector<bool>& ready)
{
    std::vector<pollfd> watched;
    for (const int fd : fds)
        watched.push_back(pollfd{fd, POLLIN, 0});
    ready.assign(fds.size(), false);
    if (::poll(watched.data(), watched.size(), -1) < 0)
        return false;
    for (std::size_t i = 0; i < watched.size(); ++i)
        ready[i] = (watched[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    return true;
}

std::vector<std::string> elevationCommand(const std::string& programFolder, const std::string& file,
                                          const std::vector<std::string>& arguments)
{
    if (file.empty() || file.front() != '/')
        return {};
    const std::string folder = resolved(programFolder);
    const std::string program = resolved(file);
    if (folder.empty() || program.empty() || !isInside(program, folder) || !isRegularFile(program))
        return {};
    std::vector<std::string> command{"/usr/bin/pkexec", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace platform
