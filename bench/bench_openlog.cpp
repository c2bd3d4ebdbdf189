// Opening a 1 GiB WNLOG through the project: from AppProject::openLogFile to the LogLoaded event
// of a log that has its channels, against reading the same file with cat from a warm page cache,
// in the same run. The log is written once into $TMPDIR by the tests' WNLOG writer (its header,
// records in chunks). Needs DISPLAY (xvfb-run): the project lives on the GUI thread.
#include "bench_paths.h"

#include "project_appproject.h"

#include "log_file.h"

#include "ulvo_gui_app.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

constexpr long long kRecords = 89478480; // 12 bytes each: 1 GiB with the header

std::string benchLog()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/ryn-bench-openlog";
    const std::string path = folder + "/sized.wnlog";
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > (1ull << 30) - 64)
        return path;
    std::filesystem::create_directories(folder);
    const std::string script = benchBesideProgram(RYN_FIXTURES_DIR) + "/make_wnlog.py";
    const std::string command =
        "python3 -c \"import sys, struct; sys.path.insert(0, '" +
        std::filesystem::path(script).parent_path().string() +
        "'); import make_wnlog as w; pack = struct.Struct('<IIf').pack; f = open('" + path +
        "', 'wb'); f.write(w.header('<', ['TimeHigh []', 'TimeLow []', 'Index []']));\n"
        "n = " +
        std::to_string(kRecords) +
        "\nfor s in range(0, n, 1000000):\n"
        "    f.write(b''.join(pack((i * 1000) >> 32, (i * 1000) & 0xFFFFFFFF, float(i)) for i in range(s, "
        "min(n, s + 1000000))))\n"
        "f.close()\"";
    if (std::system(command.c_str()) != 0)
        return {};
    return path;
}

void startGui()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static int argc = 1;
    static char name[] = "bench_openlog";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new ulvo::gui::wx::App);
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
}

class LoadWatch : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        loaded = true;
        ryn::LogFile* log = event.logFile.get();
        std::vector<ulvo::String> names;
        if (log != nullptr)
            log->getChannelNames(names);
        withChannels = event.success && !names.empty();
    }
    bool loaded = false;
    bool withChannels = false;
};

void BM_OpenWnlogThroughProject(benchmark::State& state)
{
    startGui();
    const std::string path = benchLog();
    if (path.empty())
    {
        state.SkipWithError("no log");
        return;
    }
    for (auto _ : state)
    {
        AppProject project;
        LoadWatch watch;
        project.addEventHandler(&watch);
        const auto start = std::chrono::steady_clock::now();
        project.openLogFile(ulvo::fromUtf8(path.c_str()));
        while (!watch.loaded)
        {
            wxTheApp->Yield(true);
            ulvo::gui::wx::GuiThreadQueue::runPosted();
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!watch.withChannels)
        {
            state.SkipWithError("loaded without channels");
            return;
        }
    }
}

void BM_WarmCatOfTheSameFile(benchmark::State& state)
{
    const std::string path = benchLog();
    const std::string command = "cat '" + path + "' > /dev/null";
    if (path.empty() || std::system(command.c_str()) != 0)
    {
        state.SkipWithError("no log");
        return;
    }
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(BM_WarmCatOfTheSameFile)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWnlogThroughProject)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
