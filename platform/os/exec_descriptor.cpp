/*
 * Starts a program from an open descriptor with fork and fexecve, and tells the caller whether the
 * exec itself worked. A close-on-exec pipe carries the answer: a successful exec closes the
 * child's end, so the parent reads end of file, while a failed one sends its errno.
 */
#include "exec_descriptor.h"

#include "spawn.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{

namespace
{

// Closes every descriptor from `first` on except the two kept ones; only async-signal-safe calls.
void closeAllBut(int first, int keptA, int keptB)
{
    // With `first` 3 and kept descriptors 5 and 9, the ranges closed are 3-4, 6-8 and 10 upward.
    const int low = keptA < keptB ? keptA : keptB;
    const int high = keptA < keptB ? keptB : keptA;
    if (low > first)
        ::syscall(SYS_close_range, first, low - 1, 0);
    if (high > low + 1)
        ::syscall(SYS_close_range, low + 1, high - 1, 0);
    ::syscall(SYS_close_range, high + 1, ~0U, 0);
}

} // namespace

int executeDescriptor(int fd, const std::vector<std::string>& arguments, pid_t& pid)
{
    if (arguments.empty() || fd < 0)
        return EINVAL;
    std::vector<char*> argv;
    // The pointers borrow from `arguments`. The array is built before the fork because allocating
    // in the child of a threaded process could deadlock.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullFd < 0)
        return errno;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
    {
        const int error = errno;
        ::close(nullFd);
        return error;
    }
    const pid_t child = ::fork();
    if (child < 0)
    {
        const int error = errno;
        ::close(nullFd);
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0)
    {
        ::setsid();
        ::dup2(nullFd, 0);
        ::dup2(nullFd, 1);
        ::dup2(nullFd, 2);
        // Both kept descriptors close on exec themselves.
        closeAllBut(3, fd, report[1]);
        ::fexecve(fd, argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(nullFd);
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole errno means the exec failed; the child is exiting, so it is reaped here and `pid`
    // stays untouched.
    if (got == static_cast<ssize_t>(sizeof error))
    {
        ::waitpid(child, nullptr, 0);
        return error;
    }
    pid = child;
    reapInBackground(child);
    return 0;
}

} // namespace platform
