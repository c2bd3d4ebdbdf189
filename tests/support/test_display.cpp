#include "test_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ulvo::testing
{

namespace
{

// The display number CTest allocated from the "displays" resource ("id:<number>,slots:1"), or
// empty when it allocated none.
std::string allocatedDisplayNumber()
{
    const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    const char* displays = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (count == nullptr || displays == nullptr)
        return {};
    const std::string text = displays;
    const auto start = text.find("id:");
    if (start == std::string::npos)
        return {};
    const auto end = text.find(',', start);
    return text.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// The text a descriptor carries up to its first line end or its end.
std::string readLine(int descriptor)
{
    std::string line;
    char c = 0;
    while (line.size() < 32)
    {
        const ssize_t got = read(descriptor, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line += c;
    }
    return line;
}

} // namespace

TestDisplay::TestDisplay()
{
    const std::string allocated = allocatedDisplayNumber();
    if (allocated.empty())
        startOwnServer();
    else
        setenv("DISPLAY", (":" + allocated).c_str(), 1);
}

TestDisplay::~TestDisplay()
{
    if (m_server <= 0)
        return;
    kill(m_server, SIGTERM);
    int status = 0;
    while (waitpid(m_server, &status, 0) < 0 && errno == EINTR)
    {
    }
}

void TestDisplay::startOwnServer()
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start Xvfb");
    if (child == 0)
    {
        // The server goes when the tests go, even when they crash.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        fcntl(channel[1], F_SETFD, 0);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string descriptor = std::to_string(channel[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    m_server = child;
    close(channel[1]);
    // Xvfb writes its display number once it accepts clients; end of file means it failed.
    const std::string number = readLine(channel[0]);
    close(channel[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

} // namespace ulvo::testing
