// Finds a top-level window by a part of its title on the X display, for tests that drive the
// real program from outside: "wait PART SECONDS" prints the first matching title, "gone PART
// SECONDS" waits until no window matches, "close PART" asks the window to close as a window
// manager's close button would. A PART of the form =TITLE matches the whole title only. A process
// id as last argument keeps to that process's windows (_NET_WM_PID), so parallel tests leave each
// other alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{

std::string windowTitle(Display* display, Window window)
{
    XTextProperty property;
    std::string title;
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr)
    {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0 && list)
            title = list[0];
        if (list != nullptr)
            XFreeStringList(list);
        XFree(property.value);
    }
    return title;
}

// Windows of other programs come and go while the tree is walked; one that went away is skipped.
int ignoreVanishedWindow(Display*, XErrorEvent*)
{
    return 0;
}

bool titleMatches(const std::string& title, const std::string& part)
{
    if (!part.empty() && part[0] == '=')
        return title == part.substr(1);
    return !title.empty() && title.find(part) != std::string::npos;
}

bool ownedBy(Display* display, Window window, long pid)
{
    if (pid <= 0)
        return true;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    bool owned = false;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count == 1)
        owned = long(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr)
        XFree(data);
    return owned;
}

// Depth-first over the root's children and theirs: without a window manager the frames are
// the root's own children, with one they sit one level down.
Window findWindow(Display* display, Window parent, const std::string& part, long pid, std::string& title,
                  int depth = 0)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            const std::string name = windowTitle(display, children[i]);
            if (titleMatches(name, part) && ownedBy(display, children[i], pid))
            {
                title = name;
                found = children[i];
            }
        }
        if (found == 0 && depth < 2)
            found = findWindow(display, children[i], part, pid, title, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

int waitFor(Display* display, const std::string& part, double seconds, long pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        std::string title;
        if (findWindow(display, DefaultRootWindow(display), part, pid, title) != 0)
        {
            std::printf("%s\n", title.c_str());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "no window titled \"%s\"\n", part.c_str());
    return 1;
}

int waitGone(Display* display, const std::string& part, double seconds, long pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        std::string title;
        if (findWindow(display, DefaultRootWindow(display), part, pid, title) == 0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "a window titled \"%s\" is still there\n", part.c_str());
    return 1;
}

int closeWindow(Display* display, const std::string& part, long pid)
{
    std::string title;
    const Window window = findWindow(display, DefaultRootWindow(display), part, pid, title);
    if (window == 0)
        return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s wait|gone PART SECONDS [PID] | close PART [PID]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(&ignoreVanishedWindow);
    const std::string command = argv[1];
    int result = 2;
    if (command == "wait" && argc >= 4)
        result = waitFor(display, argv[2], std::atof(argv[3]), argc >= 5 ? std::atol(argv[4]) : 0);
    else if (command == "gone" && argc >= 4)
        result = waitGone(display, argv[2], std::atof(argv[3]), argc >= 5 ? std::atol(argv[4]) : 0);
    else if (command == "close")
        result = closeWindow(display, argv[2], argc >= 4 ? std::atol(argv[3]) : 0);
    XCloseDisplay(display);
    return result;
}
