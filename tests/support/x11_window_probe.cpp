// Finds a top-level window by a part of its title on the X display, for tests that drive the
// real program from outside: "wait PART SECONDS" prints the first matching title, "close PART"
// asks the window to close as a window manager's close button would, "pid PART" prints the
// process that owns the window, "keys PID PART KEY..." focuses the window and types the keys
// ("alt+c", "End", "Return"), "brightness PART" prints the window's mean brightness (0 to 255),
// "gone PART SECONDS" waits until no window matches, "mark TEXT" leaves TEXT on the root window,
// "marked" prints what was left there and "hold SECONDS" stays connected, printing "held" once it
// is, as a desktop's own clients do: a server resets when its last client leaves. "count PART"
// prints how many shown windows match.
// A PART that starts with "=" is the whole title. A process id as last argument keeps to that process's
// windows (_NET_WM_PID), so parallel tests leave each other alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

long windowPid(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    long owner = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count == 1)
        owner = long(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return owner;
}

bool ownedBy(Display* display, Window window, long pid)
{
    return pid <= 0 || windowPid(display, window) == pid;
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
            const bool matches =
                part.starts_with('=') ? name == part.substr(1) : name.find(part) != std::string::npos;
            if (!name.empty() && matches && ownedBy(display, children[i], pid))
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

int countWindows(Display* display, Window parent, const std::string& part, long pid, int depth = 0)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    int found = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            const std::string name = windowTitle(display, children[i]);
            const bool matches =
                part.starts_with('=') ? name == part.substr(1) : name.find(part) != std::string::npos;
            if (!name.empty() && matches && ownedBy(display, children[i], pid))
                ++found;
        }
        if (depth < 2)
            found += countWindows(display, children[i], part, pid, depth + 1);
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

int printOwner(Display* display, const std::string& part)
{
    std::string title;
    const Window window = findWindow(display, DefaultRootWindow(display), part, 0, title);
    if (window == 0)
        return 1;
    std::printf("%ld\n", windowPid(display, window));
    return 0;
}

// "ctrl+shift+s": modifiers first, then one key by its X name.
bool typeKey(Display* display, const std::string& spec)
{
    std::vector<KeyCode> codes;
    std::size_t start = 0;
    while (start <= spec.size())
    {
        std::size_t plus = spec.find('+', start + 1);
        if (plus == std::string::npos)
            plus = spec.size();
        std::string name = spec.substr(start, plus - start);
        if (name == "ctrl" || name == "alt" || name == "shift")
            name = name == "ctrl" ? "Control_L" : name == "alt" ? "Alt_L" : "Shift_L";
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code == 0)
            return false;
        codes.push_back(code);
        start = plus + 1;
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XSync(display, False);
    return true;
}

int typeKeys(Display* display, long pid, const std::string& part, char** keys, int count)
{
    std::string title;
    const Window window = findWindow(display, DefaultRootWindow(display), part, pid, title);
    if (window == 0)
        return 1;
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    for (int i = 0; i < count; ++i)
    {
        if (!typeKey(display, keys[i]))
        {
            std::fprintf(stderr, "unknown key \"%s\"\n", keys[i]);
            return 2;
        }
    }
    return 0;
}

int printBrightness(Display* display, const std::string& part, long pid)
{
    std::string title;
    const Window window = findWindow(display, DefaultRootWindow(display), part, pid, title);
    XWindowAttributes attributes;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0)
        return 1;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return 1;
    double sum = 0;
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            sum += 0.299 * double((pixel >> 16) & 0xff) + 0.587 * double((pixel >> 8) & 0xff) +
                   0.114 * double(pixel & 0xff);
        }
    }
    const double pixels = double(image->width) * image->height;
    XDestroyImage(image);
    std::printf("%.0f\n", pixels > 0 ? sum / pixels : 0.0);
    return 0;
}

Atom markProperty(Display* display)
{
    return XInternAtom(display, "_RYN_PROBE_MARK", False);
}

int setMark(Display* display, const std::string& text)
{
    XChangeProperty(display, DefaultRootWindow(display), markProperty(display), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XSync(display, False);
    return 0;
}

int printMark(Display* display)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), markProperty(display), 0, 1024, False,
                           XA_STRING, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_STRING;
    if (found)
        std::printf("%.*s\n", int(count), reinterpret_cast<const char*>(data));
    if (data != nullptr)
        XFree(data);
    return found ? 0 : 1;
}

int hold(Display* display, double seconds)
{
    // A connection made as the server resets is dropped with the reset: held is only what the
    // server has answered since.
    XSync(display, False);
    std::printf("held\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (argc < 3 && std::strcmp(argv[1], "marked") != 0))
    {
        std::fprintf(
            stderr,
            "usage: %s wait|gone PART SECONDS [PID] | close PART [PID] | pid PART | keys PID PART KEY... | "
            "brightness PART [PID] | mark TEXT | marked | hold SECONDS | count PART [PID]\n",
            argv[0]);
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
    else if (command == "pid")
        result = printOwner(display, argv[2]);
    else if (command == "keys" && argc >= 5)
        result = typeKeys(display, std::atol(argv[2]), argv[3], argv + 4, argc - 4);
    else if (command == "brightness")
        result = printBrightness(display, argv[2], argc >= 4 ? std::atol(argv[3]) : 0);
    else if (command == "mark")
        result = setMark(display, argv[2]);
    else if (command == "marked")
        result = printMark(display);
    else if (command == "count")
    {
        std::printf("%d\n", countWindows(display, DefaultRootWindow(display), argv[2],
                                         argc >= 4 ? std::atol(argv[3]) : 0));
        result = 0;
    }
    else if (command == "hold")
        result = hold(display, std::atof(argv[2]));
    XCloseDisplay(display);
    return result;
}
