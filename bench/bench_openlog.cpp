// A 1 GiB log from Open to its first traces plotted over the whole log, as the user waits for it:
// the project opens the file (AppProject::openLogFile) with the limits queue running, a new log
// view of a lane for each trace (four, or the one or two channels of a dense log) shows the whole
// log, and the wait ends with the first complete frame once the traces have their final limits
// and no plot is pending.
//   - first open, no limits cache, against a warm `cat FILE >/dev/null` in the same process just
//     before: vs_cat = ours / cat, CPU beside wall;
//   - second open, with the limits cache the first open left, against that first open:
//     vs_first = second / first;
//   - from Open until the program is idle (no limits job of the log queued or running and under
//     5 % of a core spent over a quarter second): that wall time against the first frame's, and
//     the CPU spent meanwhile against a limits pass of the log's logged channels alone, timed in
//     the same process right after on a source of the log opened apart.
// For each format (WNLOG, KPO, ulvo log), and for logs whose bytes sit in one or two dense channels
// (a KPO log of two, also at 4 GiB, a WNLOG log of one), one log at a time is written into a private
// folder on the disk file system under /var/tmp, with a private XDG_CACHE_HOME and HOME in it, all
// removed at the end. Every open is a fresh process (five pairs of a first and a second open,
// interleaved); the report gives the median and the worst pair, CPU and wall, cores used and the
// load. With a log's file name as its argument (bench.wnlog, bench.kpo, bench.ulvolog,
// bench-dense.kpo, bench-dense-4g.kpo, bench-dense.wnlog) it times that log alone.
// Needs an X display of at least 2000 x 1300 (xvfb-run -s "-screen 0 2560x1600x24").
#include "bench_catreference.h"
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_largelogs.h"
#include "bench_paths.h"
#include "bench_tempfolder.h"

#include "plot_logtrace.h"
#include "project_appproject.h"
#include "tracegraph_logviewimpl.h"

#include "log_channellimits.h"
#include "log_datachannel.h"
#include "log_datasourcekpo.h"
#include "log_datasourcewnlog.h"
#include "log_file.h"
#include "log_limitscache.h"
#include "log_limitsqueue.h"
#include "ulvolog_datasource.h"

#include "ulvo_gui_app.h"
#include "ulvo_guiqueue.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kPanelWidth = 1920;
constexpr int kPanelHeight = 1080;
// Room for the largest log and the caches beside it.
constexpr std::uint64_t kFreeNeeded = 5ull << 30;
constexpr std::uint64_t kLargerLogBytes = 4 * ryn::bench::kLargeLogBytes;
constexpr const char* kFormatVariable = "RYN_BENCH_OPENLOG_FORMAT";
constexpr const char* kPathVariable = "RYN_BENCH_OPENLOG_PATH";
constexpr const char* kSecondVariable = "RYN_BENCH_OPENLOG_SECOND";

struct Format
{
    const char* title;
    const char* file;
    std::vector<const wchar_t*> traces;
    void (*write)(const std::string& path);
    std::uint64_t bytes = ryn::bench::kLargeLogBytes;
};

std::string kpoScript()
{
    return benchBesideProgram(RYN_FIXTURES_DIR) + "/make_containers.py";
}

// One channel of 4-byte values, every record timed.
void writeDenseWnlog(const std::string& path)
{
    ryn::bench::writeBenchWnlog(path, ryn::bench::kLargeLogBytes, 1, 100,
                                [](std::uint64_t r, std::uint64_t) { return static_cast<float>(r % 1000); });
}

const std::vector<Format>& formats()
{
    static const std::vector<Format> all{
        {"WNLOG", "bench.wnlog", {L"Value0", L"Value1", L"Value2", L"Value3"}, ryn::bench::writeLargeWnlog},
        {"KPO",
         "bench.kpo",
         {L"Fixed", L"Variable", L"Fixed2", L"Variable2"},
         [](const std::string& path) { ryn::bench::writeLargeKpo(path, kpoScript(), 2); }},
        {"ulvo log",
         "bench.ulvolog",
         {L"Channel0", L"Channel1", L"Channel2", L"Channel3"},
         ryn::bench::writeLargeUlvo},
        {"KPO of 2 dense channels",
         "bench-dense.kpo",
         {L"Fixed", L"Variable"},
         [](const std::string& path) { ryn::bench::writeLargeKpo(path, kpoScript(), 1); }},
        {"KPO of 2 dense channels",
         "bench-dense-4g.kpo",
         {L"Fixed", L"Variable"},
         [](const std::string& path) { ryn::bench::writeLargeKpo(path, kpoScript(), 1, kLargerLogBytes); },
         kLargerLogBytes},
        {"WNLOG of 1 channel", "bench-dense.wnlog", {L"Value0"}, writeDenseWnlog},
    };
    return all;
}

void writeLog(std::size_t format, const std::string& path)
{
    formats()[format].write(path);
    ryn::bench::settleFile(path);
}

using Spent = ryn::bench::Elapsed;

void startToolkit()
{
    ::setenv("GDK_BACKEND", "x11", 1);
    wxApp::SetInstance(new ulvo::gui::wx::App());
    static int argc = 1;
    static char name[] = "bench_openlog";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        std::abort();
}

void pumpOnce()
{
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf(stderr, "bench_openlog: gave up waiting\n");
            std::abort();
        }
        pumpOnce();
    }
}

class LoadWatch : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        loaded = true;
        success = event.success;
    }
    bool loaded = false;
    bool success = false;
};

// A channel's ranges are known once its limits job has finished, or once the limits cache gave it
// limits and an envelope.
bool limitsFinal(const ryn::LogChannelPtr& channel)
{
    const ryn::LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    return info && (!info->flags.autoRange || ryn::hasDataLimits(*info) ||
                    (channel->envelopeBucketSize() > 0 && info->dataLimitsMin < info->dataLimitsMax));
}

// A trace is drawn for good once its ranges are known and the envelope it is drawn from is there
// (none for short channels): until then the view plots it again.
bool traceFinal(const ryn::LogChannelPtr& channel)
{
    return limitsFinal(channel) &&
           (channel->envelopeBucketSize() > 0 || ryn::envelopeBucketSize(channel->sampleCount()) == 0);
}

// A shown frame with a new log view of one lane a trace over the whole log, painted like a
// 1920 x 1080 trace panel into a bitmap.
struct ShownView
{
    ShownView(AppProject& project, const std::vector<const wchar_t*>& traces)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(2100, 1300));
        host = new wxPanel(frame);
        view = std::make_unique<ryn::LogViewImpl>(host);
        view->setContext(&project);
        std::vector<ryn::LaneConfig> lanes(traces.size());
        for (std::size_t k = 0; k < traces.size(); ++k)
        {
            ryn::LogTraceInfo info;
            info.channelName = traces[k];
            lanes[k].traces.push_back(info);
        }
        view->applyLaneConfig(lanes);
        frame->Show();
        for (int pass = 0; pass < 3; ++pass)
        {
            host->Layout();
            const wxSize panel = view->tracePanel()->GetSize();
            const wxSize hostSize = host->GetSize();
            host->SetSize(hostSize.x + kPanelWidth - panel.x, hostSize.y + kPanelHeight - panel.y);
            frame->SetClientSize(host->GetSize());
        }
        host->Layout();
        view->zoomToAll();
        screen = wxBitmap(kPanelWidth, kPanelHeight, 24);
    }
    ~ShownView()
    {
        // No toolkit events between the two: a paint of the view's windows would reach the view.
        view.reset();
        frame->Destroy();
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    ShownView(const ShownView&) = delete;
    ShownView& operator=(const ShownView&) = delete;

    bool plotting() const
    {
        for (std::size_t i = 0; i < view->laneCount(); ++i)
            if (view->lane(i)->isPlotting())
                return true;
        return false;
    }

    // The plots the traces asked for so far: a paint that asks for one drew a frame in the making,
    // even when that plot is done by the time the paint returns.
    std::uint64_t plotRequests() const
    {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < view->laneCount(); ++i)
            for (std::size_t t = 0; t < view->lane(i)->traceCount(); ++t)
                for (std::size_t l = 0; l < view->lane(i)->trace(t)->layerCount(); ++l)
                    total += view->lane(i)->trace(t)->layer(l)->requestCount();
        return total;
    }

    void paint()
    {
        wxMemoryDC dc(screen);
        view->tracePanel()->canvas().invalidate();
        view->tracePanel()->canvas().paint(dc, false);
    }

    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    std::unique_ptr<ryn::LogViewImpl> view;
    wxBitmap screen;
};

// Until every channel of the log has its limits and the cache holds a file for each, so that the
// next process opens with the whole cache.
void awaitLimitsCache(ryn::LogFile& log, const std::string& path)
{
    std::vector<ulvo::String> names;
    log.getChannelNames(names);
    std::vector<ryn::LogChannelPtr> channels;
    for (const ulvo::String& name : names)
        if (const ryn::LogChannelPtr channel = log.findChannel(name); channel && !channel->isStale())
            channels.push_back(channel);
    pumpUntil([&] { return std::all_of(channels.begin(), channels.end(), limitsFinal); });
    const std::filesystem::path folder =
        ulvo::toUtf8(ryn::LimitsCacheFile::folderFor(ulvo::fromUtf8(path.c_str())));
    std::size_t seen = 0;
    auto steady = std::chrono::steady_clock::now();
    pumpUntil(
        [&]
        {
            std::size_t files = 0;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                files += entry.is_regular_file() ? 1 : 0;
            if (files != seen)
            {
                seen = files;
                steady = std::chrono::steady_clock::now();
            }
            return files >= channels.size() ||
                   std::chrono::steady_clock::now() - steady > std::chrono::seconds(3);
        });
}

double msSince(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// From `start` (Open) until the program works no more: no job of the log's channels queued or
// running, and over the quarter second after that under 5 % of a core spent. The wall and CPU
// time up to the start of that quiet quarter second.
Spent awaitIdle(ryn::LogFile& log, std::chrono::steady_clock::time_point start, double cpuStart)
{
    constexpr auto kQuiet = std::chrono::milliseconds(250);
    constexpr double kQuietCpuMs = 0.05 * 250;
    const ryn::LogDataSourcePtr source = log.getDataSource();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    std::deque<std::pair<std::chrono::steady_clock::time_point, double>> samples;
    for (;;)
    {
        // Slow steps: the pump's own work must not count as the program's.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline)
        {
            std::fprintf(stderr, "bench_openlog: the program never became idle\n");
            std::abort();
        }
        if (source && source->isBusy())
            samples.clear();
        samples.emplace_back(now, ryn::bench::cpuMilliseconds());
        while (samples.size() > 1 && now - samples[1].first >= kQuiet)
            samples.pop_front();
        if (now - samples.front().first >= kQuiet &&
            samples.back().second - samples.front().second < kQuietCpuMs)
            return {msSince(start, samples.front().first), samples.front().second - cpuStart};
    }
}

ryn::LogDataSourcePtr sourceFor(const std::string& path)
{
    ryn::LogDataSourcePtr source;
    if (path.ends_with(".wnlog"))
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceWNLog(nullptr));
    else if (path.ends_with(".kpo"))
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceKpo(nullptr));
    else
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceUlvoLog(nullptr));
    if (!source->open(ulvo::fromUtf8(path.c_str()), nullptr))
        std::abort();
    return source;
}

// The limits pass of the log's logged channels alone, on a source of its own with no limits queue
// running: a job for each of them still without limits, the first taking the others into its
// pass.
Spent loggedChannelsPass(const std::string& path)
{
    const ryn::LogDataSourcePtr source = sourceFor(path);
    std::vector<ryn::LogChannelPtr> channels;
    source->getChannels(channels);
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    const ryn::LimitsJobControl control(running, cancelled);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ryn::bench::cpuMilliseconds();
    for (const ryn::LogChannelPtr& channel : channels)
        if (dynamic_cast<ryn::LogDataChannel*>(channel.get()) && !ryn::hasDataLimits(*channel->getInfo()))
            ryn::ChannelLimitsJob(channel).compute(control);
    const Spent spent{msSince(start, std::chrono::steady_clock::now()),
                      ryn::bench::cpuMilliseconds() - cpuStart};
    source->close();
    return spent;
}

// One process: the reference cat, then Open to the first complete frame of the traces.
void runFreshRound()
{
    const std::size_t format = std::strtoul(std::getenv(kFormatVariable), nullptr, 10);
    const std::string path = std::getenv(kPathVariable);
    const bool second = std::getenv(kSecondVariable) != nullptr;
    startToolkit();
    ryn::LimitsQueue::instance().start();
    ryn::bench::catToNull(path);
    const Spent cat = ryn::bench::catToNull(path);
    {
        AppProject project;
        LoadWatch watch;
        project.addEventHandler(&watch);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ryn::bench::cpuMilliseconds();
        if (!project.openLogFile(ulvo::fromUtf8(path.c_str())))
            std::abort();
        pumpUntil([&] { return watch.loaded; });
        const double loadedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ryn::LogFile* log = project.logFileAt(0);
        if (!watch.success || !log)
            std::abort();
        if (!project.getMainLogFile())
            project.getLayers().setMainLayer(log, -1);
        std::vector<ryn::LogChannelPtr> traced;
        for (const wchar_t* name : formats()[format].traces)
        {
            traced.push_back(log->findChannel(name));
            if (!traced.back())
                std::abort();
        }
        ShownView shown(project, formats()[format].traces);
        // The frame is complete once a paint with the final limits and envelopes asks for no
        // further plot and waits for none.
        for (;;)
        {
            pumpUntil([&] { return !shown.plotting(); });
            if (!std::all_of(traced.begin(), traced.end(), traceFinal))
            {
                pumpOnce();
                continue;
            }
            const std::uint64_t requested = shown.plotRequests();
            // What the log posted while the view was made (its values at the cursor) reaches the
            // panel before the frame that counts, as the event loop would bring it.
            pumpOnce();
            shown.paint();
            if (!shown.plotting() && shown.plotRequests() == requested)
                break;
        }
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double spentCpu = ryn::bench::cpuMilliseconds() - cpuStart;
        const Spent idle = awaitIdle(*log, start, cpuStart);
        const char* open = second ? "second" : "first";
        ryn::bench::printFreshFigure((std::string(open) + "_idle_wall_ms").c_str(), idle.wallMs);
        ryn::bench::printFreshFigure((std::string(open) + "_idle_cpu_ms").c_str(), idle.cpuMs);
        ryn::bench::printFreshFigure((std::string(open) + "_wall_ms").c_str(), wallMs);
        ryn::bench::printFreshFigure((std::string(open) + "_cpu_ms").c_str(), spentCpu);
        ryn::bench::printFreshFigure((std::string(open) + "_loaded_ms").c_str(), loadedMs);
        ryn::bench::printFreshFigure((std::string(open) + "_cat_wall_ms").c_str(), cat.wallMs);
        ryn::bench::printFreshFigure((std::string(open) + "_cat_cpu_ms").c_str(), cat.cpuMs);
        if (!second)
        {
            awaitLimitsCache(*log, path);
            // Without the queue the reference source's open queues no job whose pass would take
            // the channels before the timed one.
            ryn::LimitsQueue::instance().shutdown();
            const Spent pass = loggedChannelsPass(path);
            ryn::bench::printFreshFigure("pass_wall_ms", pass.wallMs);
            ryn::bench::printFreshFigure("pass_cpu_ms", pass.cpuMs);
        }
        project.removeEventHandler(&watch);
    }
    ryn::LimitsQueue::instance().shutdown();
}

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

void printRow(const char* title, const char* against, const std::vector<double>& ratios,
              const std::vector<double>& cpuRatios, const std::vector<double>& wall,
              const std::vector<double>& cpu, const std::vector<double>& reference, double goal)
{
    std::printf("  %-34s vs %-10s median %6.2f  worst %6.2f  (goal <= %.1f)  cpu ratio median %6.2f\n", title,
                against, ryn::bench::median(ratios), ryn::bench::worst(ratios), goal,
                ryn::bench::median(cpuRatios));
    std::printf("  %-34s wall ms median %8.1f worst %8.1f  cpu ms median %8.1f  cores %.2f  "
                "reference ms median %8.1f\n",
                "", ryn::bench::median(wall), ryn::bench::worst(wall), ryn::bench::median(cpu),
                ryn::bench::median(cpu) / ryn::bench::median(wall), ryn::bench::median(reference));
}

std::map<std::string, std::vector<double>> freshProcess(std::size_t format, const std::string& path,
                                                        bool second)
{
    ::setenv(kFormatVariable, std::to_string(format).c_str(), 1);
    ::setenv(kPathVariable, path.c_str(), 1);
    if (second)
        ::setenv(kSecondVariable, "1", 1);
    else
        ::unsetenv(kSecondVariable);
    std::map<std::string, std::vector<double>> figures = ryn::bench::runFreshProcesses(1);
    if (figures.empty())
    {
        std::fprintf(stderr, "bench_openlog: a fresh process failed\n");
        std::exit(1);
    }
    return figures;
}

void runFormat(std::size_t format, const std::filesystem::path& folder)
{
    const Format& about = formats()[format];
    const std::string path = (folder / about.file).string();
    writeLog(format, path);
    const std::filesystem::path cache = folder / "cache";
    const double loadBefore = loadAverage();
    std::vector<double> firstRatio, firstCpuRatio, firstWall, firstCpu, cat;
    std::vector<double> secondRatio, secondCpuRatio, secondWall, secondCpu, loaded;
    std::vector<double> idleRatio, idleCpuRatio, idleWall, idleCpu, passWall, passCpu, secondIdle;
    for (int p = 0; p < ryn::bench::kFreshProcesses; ++p)
    {
        std::filesystem::remove_all(cache);
        std::filesystem::create_directories(cache);
        auto first = freshProcess(format, path, false);
        auto second = freshProcess(format, path, true);
        const double f = first["first_wall_ms"][0];
        const double fc = first["first_cpu_ms"][0];
        const double c = first["first_cat_wall_ms"][0];
        const double cc = first["first_cat_cpu_ms"][0];
        const double s = second["second_wall_ms"][0];
        const double sc = second["second_cpu_ms"][0];
        firstRatio.push_back(f / c);
        firstCpuRatio.push_back(fc / cc);
        firstWall.push_back(f);
        firstCpu.push_back(fc);
        cat.push_back(c);
        loaded.push_back(first["first_loaded_ms"][0]);
        secondRatio.push_back(s / f);
        secondCpuRatio.push_back(sc / fc);
        secondWall.push_back(s);
        secondCpu.push_back(sc);
        idleWall.push_back(first["first_idle_wall_ms"][0]);
        idleCpu.push_back(first["first_idle_cpu_ms"][0]);
        secondIdle.push_back(second["second_idle_wall_ms"][0]);
        passWall.push_back(first["pass_wall_ms"][0]);
        passCpu.push_back(first["pass_cpu_ms"][0]);
        idleRatio.push_back(idleWall.back() / f);
        idleCpuRatio.push_back(idleCpu.back() / passCpu.back());
    }
    const double loadAfter = loadAverage();
    std::filesystem::remove(path);
    std::filesystem::remove_all(cache);
    std::printf("\n%s, %llu GiB, Open to the first %zu traces plotted over the whole log, %d fresh pairs "
                "(load %.1f before, %.1f after):\n",
                about.title, static_cast<unsigned long long>(about.bytes >> 30), about.traces.size(),
                ryn::bench::kFreshProcesses, loadBefore, loadAfter);
    printRow("first open", "warm cat", firstRatio, firstCpuRatio, firstWall, firstCpu, cat, 1.5);
    printRow("second open, limits cache present", "first open", secondRatio, secondCpuRatio, secondWall,
             secondCpu, firstWall, 0.5);
    std::printf("  %-34s log loaded ms median %8.1f\n", "", ryn::bench::median(loaded));
    std::printf("  %-34s vs %-10s median %6.2f  worst %6.2f  (goal <= 2.0)\n", "first open, Open to idle",
                "frame", ryn::bench::median(idleRatio), ryn::bench::worst(idleRatio));
    std::printf("  %-34s vs %-10s median %6.2f  worst %6.2f  (goal <= 1.3)\n", "CPU from Open to idle",
                "pass CPU", ryn::bench::median(idleCpuRatio), ryn::bench::worst(idleCpuRatio));
    std::printf("  %-34s idle ms median %8.1f worst %8.1f  cpu ms median %8.1f worst %8.1f\n", "",
                ryn::bench::median(idleWall), ryn::bench::worst(idleWall), ryn::bench::median(idleCpu),
                ryn::bench::worst(idleCpu));
    std::printf("  %-34s logged channels' pass wall ms median %8.1f  cpu ms median %8.1f  cores %.2f\n", "",
                ryn::bench::median(passWall), ryn::bench::median(passCpu),
                ryn::bench::median(passCpu) / ryn::bench::median(passWall));
    std::printf("  %-34s second open, Open to idle ms median %8.1f worst %8.1f\n", "",
                ryn::bench::median(secondIdle), ryn::bench::worst(secondIdle));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        return 0;
    }
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-openlog");
    if (std::filesystem::space(folder).available < kFreeNeeded || !ryn::bench::onDiskFileSystem(folder))
    {
        std::printf("bench_openlog: less than 5 GiB free in %s, or not on a disk file system\n",
                    folder.c_str());
        return 1;
    }
    // The program's caches and settings stay in the folder.
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    std::filesystem::create_directories(folder / "home");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
    std::string only = argc == 2 ? argv[1] : "";
    for (std::size_t format = 0; format < formats().size(); ++format)
        if (only.empty() || only == formats()[format].file)
            runFormat(format, folder);
    return 0;
}
