#include "test_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Openbox names its check window before it takes the windows already shown and starts answering
// requests: a window shown meanwhile is framed later, which unmaps it and loses it the keyboard it
// was given. A window it frames shows that it answers; a request it missed while starting is made
// again.
bool framesNewWindows(Display* toolkitDisplay, std::chrono::steady_clock::time_point until)
{
    // A connection of its own, whose requests wait for nothing of the toolkit's.
    Display* display = XOpenDisplay(DisplayString(toolkitDisplay));
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    bool framed = false;
    for (int turn = 0; !framed && std::chrono::steady_clock::now() < until; ++turn)
    {
        if (turn % 10 == 0)
            XMapWindow(display, probe);
        XSync(display, False);
        Window treeRoot = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &treeRoot, &parent, &children, &count) != 0)
            framed = parent != root;
        if (children)
            XFree(children);
        if (!framed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return framed;
}

// Without a window manager the keyboard follows the pointer, and the toolkit keeps track of that only
// while it knows of none: the window under the pointer would keep the keyboard to the toolkit for
// good once it learns of one, and never be told it became the active window again. The keyboard
// leaves the pointer first, while the toolkit can still see it go.
void takeKeyboardOffThePointer(Display* display)
{
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    while (g_main_context_iteration(nullptr, FALSE))
    {
    }
}

} // namespace

TestWindowManager::TestWindowManager()
{
    Display* display = gdk_x11_get_default_xdisplay();
    if (!display)
        throw std::runtime_error("no X display for a window manager");
    takeKeyboardOffThePointer(display);
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* arguments[] = {program, option, nullptr};
    // Off the test's own output: a test that aborts leaves openbox behind, and ctest would wait for
    // the output it still holds open.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                         0);
    const int spawned = posix_spawnp(&m_process, program, &files, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        throw std::runtime_error("cannot start openbox");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!windowManagerRuns(display))
    {
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error("openbox did not start managing windows");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!framesNewWindows(display, until))
        throw std::runtime_error("openbox did not start managing windows");
}

TestWindowManager::~TestWindowManager()
{
    kill(m_process, SIGTERM);
    int status = 0;
    while (waitpid(m_process, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Until the toolkit has seen it go, a frame shown next waits for it and appears a second late,
    // where the next window manager gives it the keyboard.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (toolkitSeesOne() && std::chrono::steady_clock::now() < until)
    {
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool TestWindowManager::toolkitSeesOne()
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_x11_screen_supports_net_wm_hint(
                         screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS"));
}

} // namespace ulvo::testing
