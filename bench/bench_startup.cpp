// Start-up of the program: from exec to its main frame being mapped on the X display and on to
// idle (its threads running under 5 % of 300 ms), CPU time beside wall time, each run in a fresh sandbox
// (home, runtime, temporary and XDG folders under the temporary folder, removed after it) as on a
// first start, against the least wxWidgets program mapping a frame in the same run; at the end
// five pairs of the two in alternating order. Needs DISPLAY (xvfb-run).
#include "bench_paths.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Seconds the process's threads have run, from their scheduler statistics.
double cpuSecondsOf(pid_t pid)
{
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t ns = 0;
        if (stat >> ns)
            total += ns;
    }
    return double(total) * 1e-9;
}

struct Startup
{
    double mapped = -1;
    double mappedCpu = 0;
    // The start of the first quiet stretch after the frame: its start-up work done.
    double idle = -1;
    double idleCpu = 0;
};

// Neither program sleeps for good: GTK and the program's own clocks keep waking them now and then.
constexpr double kQuietSeconds = 0.3;
constexpr double kIdleShare = 0.05;

// The server resets once its last client has left, as the program started before does when it is
// killed: a connection asked for during the reset is refused, so it is asked for again a while.
Display* openDisplay()
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// From exec to the frame titled with `part` being viewable, and on to idle; negative on failure.
Startup timeStartup(const std::string& program, const std::string& part)
{
    Startup result;
    Display* display = openDisplay();
    if (display == nullptr)
        return result;
    std::string pattern = (std::filesystem::temp_directory_path() / "ryn-bench-start-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data());
    for (const char* folder : {"/home", "/run", "/tmp", "/cache", "/config", "/data", "/state"})
        std::filesystem::create_directories(root + folder);
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        ::unsetenv("RYN_DATA_DIR");
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    while (Clock::now() - start < std::chrono::seconds(60))
    {
        if (viewableWindowOf(display, DefaultRootWindow(display), pid, part))
        {
            result.mapped = since(Clock::now());
            result.mappedCpu = cpuSecondsOf(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (result.mapped >= 0)
    {
        // Samples of (seconds since exec, CPU seconds); idle from the start of the first window of
        // kQuiet in which the threads ran under kIdleShare of the time.
        std::deque<std::pair<double, double>> window;
        while (Clock::now() - start < std::chrono::seconds(60))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const double cpu = cpuSecondsOf(pid);
            const double at = since(Clock::now());
            window.emplace_back(at, cpu);
            while (window.size() > 1 && at - window[1].first >= kQuietSeconds)
                window.pop_front();
            if (at - window.front().first >= kQuietSeconds &&
                cpu - window.front().second < kIdleShare * (at - window.front().first))
            {
                result.idle = window.front().first;
                result.idleCpu = window.front().second;
                break;
            }
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    std::filesystem::remove_all(root);
    return result;
}

void runStartup(benchmark::State& state, const char* program, const char* part)
{
    Startup last;
    for (auto _ : state)
    {
        last = timeStartup(program, part);
        if (last.idle < 0)
        {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(last.mapped);
    }
    state.counters["idle_ms"] = last.idle * 1e3;
    state.counters["mapped_cpu_ms"] = last.mappedCpu * 1e3;
    state.counters["idle_cpu_ms"] = last.idleCpu * 1e3;
}

const std::string& ryndeskProgram()
{
    static const std::string program = benchBesideProgram(RYN_PROGRAM);
    return program;
}

const std::string& bareProgram()
{
    static const std::string program = benchBesideProgram(RYN_BARE_FRAME);
    return program;
}

constexpr const char* kRyndeskTitle = "Ulvo Ryndesk 4.2.38";
constexpr const char* kBareTitle = "bare wx frame";

void BM_RyndeskExecToFrameMapped(benchmark::State& state)
{
    runStartup(state, ryndeskProgram().c_str(), kRyndeskTitle);
}

void BM_BareWxFrameExecToMapped(benchmark::State& state)
{
    runStartup(state, bareProgram().c_str(), kBareTitle);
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

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worstOf(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// Five pairs of fresh starts, the program and the bare frame in alternating order, and the
// ratios of each pair: wall time to the frame mapped and to idle, CPU time beside them.
void reportInterleavedStarts()
{
    constexpr int kPairs = 5;
    std::vector<double> mapped, idle, mappedCpu, idleCpu, ours, oursIdle, oursCpu, oursIdleCpu;
    for (int pair = 0; pair < kPairs; ++pair)
    {
        Startup program;
        Startup bare;
        if (pair % 2 == 0)
        {
            program = timeStartup(ryndeskProgram(), kRyndeskTitle);
            bare = timeStartup(bareProgram(), kBareTitle);
        }
        else
        {
            bare = timeStartup(bareProgram(), kBareTitle);
            program = timeStartup(ryndeskProgram(), kRyndeskTitle);
        }
        if (program.idle < 0 || bare.idle < 0)
        {
            std::printf("\na start failed\n");
            return;
        }
        mapped.push_back(program.mapped / bare.mapped);
        idle.push_back(program.idle / bare.idle);
        mappedCpu.push_back(program.mappedCpu / bare.mappedCpu);
        idleCpu.push_back(program.idleCpu / bare.idleCpu);
        ours.push_back(program.mapped * 1e3);
        oursIdle.push_back(program.idle * 1e3);
        oursCpu.push_back(program.mappedCpu * 1e3);
        oursIdleCpu.push_back(program.idleCpu * 1e3);
    }
    std::printf("\nstart-up, %d interleaved pairs of fresh processes: ryndesk / bare wx frame\n", kPairs);
    std::printf("  %-28s %10s %10s\n", "figure", "median", "worst");
    const auto row = [](const char* name, const std::vector<double>& values)
    { std::printf("  %-28s %10.3f %10.3f\n", name, medianOf(values), worstOf(values)); };
    row("mapped wall (goal <= 2.5)", mapped);
    row("mapped cpu", mappedCpu);
    row("idle wall (goal <= 3)", idle);
    row("idle cpu", idleCpu);
    row("ryndesk mapped wall ms", ours);
    row("ryndesk mapped cpu ms", oursCpu);
    row("ryndesk idle wall ms", oursIdle);
    row("ryndesk idle cpu ms", oursIdleCpu);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportInterleavedStarts();
    return 0;
}
