// Start-up of the program: from exec to its main frame being mapped on the X display, each run in
// a fresh sandbox (home, runtime and temporary folders) as on a first start, against the least
// wxWidgets program mapping a frame, in the same run. Needs DISPLAY (xvfb-run).
#include "bench_paths.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

bool viewableWindowOf(Display* display, Window parent, long pid, const std::string& part, int depth = 0)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return false;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            char* name = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data != nullptr && items == 1 && long(*reinterpret_cast<unsigned long*>(data)) == pid &&
                XFetchName(display, children[i], &name) != 0 && name != nullptr)
                found = std::string(name).find(part) != std::string::npos;
            if (name != nullptr)
                XFree(name);
            if (data != nullptr)
                XFree(data);
        }
        if (!found && depth < 2)
            found = viewableWindowOf(display, children[i], pid, part, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Seconds from exec to the frame titled with `part` being viewable; negative on failure.
double timeToFrame(const std::string& program, const std::string& part)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1;
    char pattern[] = "/tmp/ryn-bench-start-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    for (const char* folder : {"/home", "/run", "/tmp"})
        std::filesystem::create_directories(root + folder);
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        ::unsetenv("RYN_DATA_DIR");
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    double seconds = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    {
        if (viewableWindowOf(display, DefaultRootWindow(display), pid, part))
        {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    std::filesystem::remove_all(root);
    return seconds;
}

void runStartup(benchmark::State& state, const char* program, const char* part)
{
    for (auto _ : state)
    {
        const double seconds = timeToFrame(program, part);
        if (seconds < 0)
        {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_RyndeskExecToFrameMapped(benchmark::State& state)
{
    runStartup(state, benchBesideProgram(RYN_PROGRAM).c_str(), "Ulvo Ryndesk 4.2.38");
}

void BM_BareWxFrameExecToMapped(benchmark::State& state)
{
    runStartup(state, benchBesideProgram(RYN_BARE_FRAME).c_str(), "bare wx frame");
}

BENCHMARK(BM_BareWxFrameExecToMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RyndeskExecToFrameMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
