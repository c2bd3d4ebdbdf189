#include "test_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ulvo::testing
{

namespace
{

// A running window manager names its check window on the root window.
bool windowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &left, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

} // namespace

TestWindowManager::TestWindowManager()
{
    Display* display = gdk_x11_get_default_xdisplay();
    if (!display)
        throw std::runtime_error("no X display for a window manager");
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* arguments[] = {program, option, nullptr};
    if (posix_spawnp(&m_process, program, nullptr, nullptr, arguments, environ) != 0)
        throw std::runtime_error("cannot start openbox");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!windowManagerRuns(display))
    {
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error("openbox did not start managing windows");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TestWindowManager::~TestWindowManager()
{
    kill(m_process, SIGTERM);
    int status = 0;
    while (waitpid(m_process, &status, 0) < 0 && errno == EINTR)
    {
    }
}

} // namespace ulvo::testing
