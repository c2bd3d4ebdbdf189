// The address bar's two hot paths beside their references, in the same run. The completion list
// of a folder of 20,000 sub-folders, from the typed text to the listed items (goal: within 1.5
// times a plain readdir loop with d_type over the same folder); the folder lies on the disk (the
// private folder goes under /var/tmp unless TMPDIR says otherwise, and tmpfs is refused). The bar's
// layout and painting of 60 crumbs (goal: within 3 times measuring the 60 names with
// GetTextExtent alone). The report ends with 5 fresh processes, ours and the reference
// alternating, median and worst of wall and CPU time and of the ratios.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "ulvo_gui_wx_fileaddressbar.h"
#include "ulvo_gui_wx_fileaddressbarlisting.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

#include <dirent.h>

namespace
{

constexpr int kFolders = 20000;
constexpr int kCrumbs = 60;
// The child processes list the folder the first process made.
constexpr const char* kFolderVariable = "RYN_BENCH_ADDRESSBAR_FOLDER";

const std::string& wideFolder()
{
    static const std::string path = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return std::string(given);
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("ulvo-bench-addressbar");
        char name[32];
        for (int i = 0; i < kFolders; ++i)
        {
            std::snprintf(name, sizeof(name), "/run%05d", i);
            ::mkdir((folder.string() + name).c_str(), 0755);
        }
        setenv(kFolderVariable, folder.c_str(), 1);
        return folder.string();
    }();
    return path;
}

bool startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_fileaddressbar";
        char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

int listCompletions()
{
    ulvo::gui::wx::FileAddressBarRequest request;
    request.text = ulvo::fromUtf8(wideFolder().c_str()) + L"/";
    request.completion = true;
    ulvo::gui::wx::FileAddressBarItems items;
    ulvo::gui::wx::FileAddressBarThread::listFolders(items, request);
    return static_cast<int>(items.size());
}

int readdirFolders()
{
    DIR* dir = ::opendir(wideFolder().c_str());
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.' && entry->d_type == DT_DIR)
            ++count;
    ::closedir(dir);
    return count;
}

// Names as deep folders have them, of varying length.
std::vector<ulvo::String> crumbNames()
{
    std::vector<ulvo::String> names;
    for (int i = 0; i < kCrumbs; ++i)
        names.push_back(
            ulvo::String::Format(L"folder %d%s", i, std::wstring(static_cast<std::size_t>(i % 7), L'x')));
    return names;
}

// A device context as the bar's paint handler sets it up, wide enough for every crumb.
struct PaintTarget
{
    PaintTarget() : bitmap(6000, 26, 24), dc(bitmap)
    {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        for (const ulvo::String& name : crumbNames())
        {
            ulvo::gui::wx::FileAddressBarCrumb crumb;
            crumb.name = name;
            row.crumbs.push_back(crumb);
        }
        row.hover = {ulvo::gui::wx::FileAddressBarPart::Crumb, kCrumbs - 2};
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
    ulvo::gui::wx::FileAddressBarCrumbRow row;
    std::vector<ulvo::String> names = crumbNames();
};

PaintTarget& paintTarget()
{
    static PaintTarget target;
    return target;
}

int paintBar()
{
    PaintTarget& target = paintTarget();
    target.row.layout(target.dc, target.bitmap.GetWidth());
    target.row.paint(target.dc, target.bitmap.GetSize());
    return target.row.crumbs.front().visible ? 1 : 0;
}

int measureNames()
{
    PaintTarget& target = paintTarget();
    int total = 0;
    for (const ulvo::String& name : target.names)
        total += target.dc.GetTextExtent(name).x;
    return total;
}

void BM_CompletionListing(benchmark::State& state)
{
    for (auto _ : state)
        if (listCompletions() != kFolders)
            state.SkipWithError("folders missing");
    state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_CompletionListing)->Unit(benchmark::kMillisecond);

void BM_ReaddirDType(benchmark::State& state)
{
    for (auto _ : state)
        if (readdirFolders() != kFolders)
            state.SkipWithError("folders missing");
    state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_ReaddirDType)->Unit(benchmark::kMillisecond);

void BM_PaintBar60Crumbs(benchmark::State& state)
{
    if (!startToolkit())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(paintBar());
}
BENCHMARK(BM_PaintBar60Crumbs)->Unit(benchmark::kMicrosecond);

void BM_MeasureNames60(benchmark::State& state)
{
    if (!startToolkit())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(measureNames());
}
BENCHMARK(BM_MeasureNames60)->Unit(benchmark::kMicrosecond);

using ryn::bench::cpuMilliseconds;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ours and the reference alternately, `repeat` calls a sample; the medians and ratios printed.
void compare(const char* name, const std::function<int()>& ours, const std::function<int()>& reference,
             int repeat)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 9;
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const bool mine = (which == 0) == (round % 2 == 0);
            const auto start = Clock::now();
            const double cpuStart = cpuMilliseconds();
            for (int i = 0; i < repeat; ++i)
                benchmark::DoNotOptimize(mine ? ours() : reference());
            cpu[mine ? 0 : 1].push_back(cpuMilliseconds() - cpuStart);
            wall[mine ? 0 : 1].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    const std::string prefix = name;
    ryn::bench::printFreshFigure((prefix + "_ours_wall_ms").c_str(), median(wall[0]));
    ryn::bench::printFreshFigure((prefix + "_ours_cpu_ms").c_str(), median(cpu[0]));
    ryn::bench::printFreshFigure((prefix + "_reference_wall_ms").c_str(), median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_reference_cpu_ms").c_str(), median(cpu[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_wall").c_str(), median(wall[0]) / median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_cpu").c_str(), median(cpu[0]) / median(cpu[1]));
}

void runFreshRound()
{
    compare("completion", listCompletions, readdirFolders, 1);
    if (startToolkit())
        compare("paint60", paintBar, measureNames, 50);
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "Completion list of 20,000 folders / readdir with d_type (goal <= 1.5); "
        "painting 60 crumbs / measuring their names (goal <= 3)",
        runFreshRound, [] { wideFolder(); });
}
