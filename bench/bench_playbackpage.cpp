// A playback page on a 1920 x 1080 work page: a log view of 4 lanes x 4 traces, one view of each
// gauge kind (tacho, bar, number, radar, bit, status light, label, bitmap), a track map and a
// channel report over a 1 GiB WNLOG, every window made by the window types the program's start-up
// registers. Each step is timed from the cursor event to the whole page presented (every paint it
// caused done and the X server past the last drawing request), goal one 16 ms frame for the
// median and two for the worst: the project's playback handler stepping at rate 1, a display
// frame of log time a step, for 300 steps; and the cursor dragged across the whole log in 120
// steps. Beside them the shared text cache's bytes after the playback run, goal 8 MiB. CPU time
// (every thread) beside wall time; five fresh processes at the end give the median and the worst.
// The log is written once, into a private folder under /var/tmp (unless TMPDIR says otherwise,
// never tmpfs), removed at the end; the fresh processes read the same file. Needs an X display of
// at least 1920 x 1080 with a window manager; RYN_BENCH_PAGE_SHOT names a PNG file for the page's
// picture.
#include "bench_freshprocesses.h"
#include "bench_wnlogwriter.h"
#include "bench_workpage.h"

#include "channels_view.h"
#include "gauges_barview.h"
#include "gauges_bitmapview.h"
#include "gauges_bitview.h"
#include "gauges_labelview.h"
#include "gauges_numberview.h"
#include "gauges_radarview.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_statuslightview.h"
#include "gauges_tachoview.h"
#include "logwindow_view.h"
#include "playback_clock.h"
#include "playback_handler.h"
#include "reports_channelreportview.h"
#include "shell_startup.h"
#include "theme_settings.h"
#include "trackmap_view.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "log_file.h"
#include "log_layers.h"
#include "log_logfilemodel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <gdk/gdk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using ryn::bench::BenchFrameServices;
using ryn::bench::median;
using ryn::bench::Spent;
using ryn::bench::Stopwatch;
using ryn::bench::worst;

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;
constexpr std::uint64_t kLogBytes = 1ull << 30;
// Speed, the two positions, the status word and 16 signals for the log view's traces.
constexpr std::uint64_t kSignals = 16;
constexpr std::uint64_t kValues = 4 + kSignals;
// 1 kHz records, in 100 ns ticks.
constexpr std::uint64_t kTicksPerRecord = 10000;
constexpr double kGoalMs = 16.0;
constexpr double kWorstGoalMs = 33.0;
constexpr int kPlaybackSteps = 300;
constexpr int kDragSteps = 120;
constexpr double kTextCacheGoalMiB = 8.0;
// A display frame of log time at rate 1, in microseconds.
constexpr std::int64_t kFrameUs = 16667;
const char* const kLogVariable = "RYN_BENCH_PLAYBACK_LOG";

// The channels of the writer's layout, as the program names them.
ulvo::String valueName(std::uint64_t k)
{
    static const wchar_t* const fixed[] = {L"Speed", L"GPS Latitude", L"GPS Longitude", L"Status"};
    return k < 4 ? ulvo::String(fixed[k]) : ulvo::String::Format(L"Value%d", int(k - 4));
}

// A car round a circle of 150 m near 51.5 N, 40 s a lap, its speed swinging with the lap; a
// status word counting every 100 ms; signals as slow sines of their own period.
float valueAt(std::uint64_t record, std::uint64_t k)
{
    const double seconds = double(record) * 1e-3;
    const double lap = 2.0 * M_PI * seconds / 40.0;
    switch (k)
    {
    case 0:
        return static_cast<float>(85.0 + 15.0 * std::sin(2.0 * lap));
    case 1:
        return static_cast<float>(51.5 + 150.0 * std::sin(lap) / 111320.0);
    case 2:
        return static_cast<float>(-0.12 + 150.0 * std::cos(lap) / (111320.0 * std::cos(51.5 * M_PI / 180)));
    case 3:
        return static_cast<float>((record / 100) & 0xFF);
    default:
    {
        const double period = 2.0 + double(k % 13);
        return static_cast<float>(50.0 + 45.0 * std::sin(2.0 * M_PI * seconds / period + double(k)));
    }
    }
}

void writeLog(const std::filesystem::path& file)
{
    const char* const units[] = {" [km/h]", " [deg]", " [deg]", " []"};
    std::vector<std::string> descriptors;
    for (std::uint64_t k = 0; k < kValues; ++k)
        descriptors.push_back(valueName(k).utf8_string() + (k < 4 ? units[k] : " [V]"));
    ryn::bench::writeWnlogRecords(file.string(), kLogBytes, descriptors, 0, kTicksPerRecord, valueAt);
    ryn::bench::settleFile(file);
}

// Counts the paint events of every window as the toolkit delivers them.
class PaintCounter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            ++total;
        return Event_Skip;
    }

    long total = 0;
};

// The playback handler's clock, moved on by one display frame of log time a step.
class SteppedClock : public LogPlaybackClock
{
public:
    std::int64_t now() override { return m_at; }
    void start(std::int64_t from, double) override { m_at = from; }
    void stop(std::int64_t at) override { m_at = at; }
    void step(std::int64_t us) { m_at += us; }

private:
    std::int64_t m_at = 0;
};

class PlaybackPage
{
public:
    PlaybackPage()
    {
        m_folder = ryn::bench::makePageFolder("ryn-bench-playbackpage");
        startToolkit();
        // The first process writes the log; the fresh ones it starts read the same file.
        if (const char* given = std::getenv(kLogVariable))
            m_log = given;
        else
        {
            m_log = m_folder / "run.wnlog";
            writeLog(m_log);
            ::setenv(kLogVariable, m_log.c_str(), 1);
        }
        ryn::bench::writeBandedPicture(m_folder / "picture.png");
        const Stopwatch opening;
        openProject();
        buildPage();
        m_project->cursorDataChanged.connect(
            [this](ryn::LogFile*)
            {
                ++m_arrivals;
                m_arrivedAt = std::chrono::steady_clock::now();
            });
        const auto heard = [this] { m_lastNews = std::chrono::steady_clock::now(); };
        m_project->limitsChanged.connect(heard);
        m_project->peakDataChanged.connect([heard](ryn::LogChannel*) { heard(); });
        m_project->channelsChanged.connect([heard](ryn::LogFile*) { heard(); });
        m_project->lapDataChanged.connect([heard](ryn::LogFile*) { heard(); });
        m_project->trackChanged.connect(heard);
        // What the log's opening started (limits, peaks, the report's statistics) ends first.
        waitUntil(
            [&]
            {
                const auto now = std::chrono::steady_clock::now();
                if (m_report->model().worker().isBusy())
                    m_lastNews = now;
                return now - m_lastNews > std::chrono::seconds(2);
            },
            "the readers of the new log", 300);
        std::fprintf(stderr, "log, track and page ready after %.1f s\n", opening.spent().wallMs / 1e3);
        wxEvtHandler::AddFilter(&m_paints);
        m_handler = &LogPlaybackHandler::of(*m_project);
        m_handler->setClock(&m_clock);
        // The first moves build the views' caches, while the log's first readers end.
        m_stepSeconds = 300;
        for (int i = 0; i < 5; ++i)
            dragStep(i, 5);
        rewind();
        m_stepSeconds = 20;
    }

    // Back to the start of the log, where a playback run begins.
    void rewind()
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(60 * 1000000000ll);
        if (m_project->logFileModel().getCursor().time != cursor.time)
            moveCursor([&] { m_project->logFileModel().setCursor(cursor, true); });
    }

    // One tick of playback at rate 1: the handler moves the cursor a display frame on.
    Spent playbackStep()
    {
        return moveCursor(
            [&]
            {
                m_clock.step(kFrameUs);
                m_handler->onTick();
            });
    }

    // Step `index` of `count` of a drag from the start of the log to its end.
    Spent dragStep(int index, int count)
    {
        const std::int64_t end = m_project->logEnd();
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(end / 1000 * (index + 1) / (count + 1) * 1000 + 7000000);
        return moveCursor([&] { m_project->logFileModel().setCursor(cursor, false); });
    }

    void saveShot(const char* path) { ryn::bench::saveWindowShot(m_page, path); }

private:
    void startToolkit()
    {
        static char name[] = "bench_playbackpage";
        ryn::bench::startBenchToolkit(name);
        ryn::constructThemes(m_themes);
        ryn::setInstalledThemes(m_themes.data());
        // The window types and services as the program's start-up registers them.
        ryn::registerProgramServices();
        m_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(m_loop);
    }

    void openProject()
    {
        // Never destroyed: the toolkit goes first at exit.
        m_project = new AppProject;
        m_services.project = m_project;
        if (!m_project->openLogFile(ulvo::String::FromUTF8(m_log.string())))
            std::abort();
        waitUntil(
            [&] {
                return m_project->logFileAt(0) && m_project->logFileAt(0)->isLoaded() &&
                       m_project->logEnd() > 0;
            },
            "loading", 120);
        ryn::Layers& layers = m_project->getLayers();
        layers.setMainLayer(m_project->logFileAt(0), -1);
        waitUntil([&] { return layers.getActiveLayerCount() == 1 && m_project->logFileAt(0)->isActive(); },
                  "layering", 60);
        // The track of the log's GPS positions, as Configure Track makes it.
        ryn::LogFile* main = m_project->getMainLogFile();
        ryn::Track track;
        track.name = L"Bench";
        track.params.applyDefaults(main);
        track.params.useGpsTrackMapping = true;
        track.setSourceLogFile(main);
        m_project->logFileModel().setTrack(track);
        m_project->logFileModel().recalculateTrack();
        waitUntil(
            [&]
            {
                const ryn::TrackPtr made = m_project->getTrack();
                return made && made->hasPoints();
            },
            "the track", 300);
    }

    // A window of the registered type `kind` docked at the rectangle, bound to the project.
    template<class View>
    View* place(const wchar_t* kind, int x, int y, int width, int height)
    {
        const WindowCreator* create = windowTypeRegistry().creatorFor(kind);
        auto* view = create != nullptr ? dynamic_cast<View*>((*create)(m_page->clientWindow())) : nullptr;
        if (view == nullptr)
            std::abort();
        auto* pane = new DockedWindow(view, ulvo::String(kind));
        m_page->add(pane, DockPositionInside);
        pane->setRect(x, y, width, height, 3);
        view->setProject(m_project);
        return view;
    }

    void buildPage()
    {
        const ryn::bench::WorkPageFrame made = ryn::bench::openWorkPageFrame(wxSize(kPageWidth, kPageHeight));
        m_frame = made.frame;
        m_area = made.area;
        m_document = made.document;
        m_page = made.page;
        // Or the whole of a smaller display.
        const wxSize display = wxGetDisplaySize();
        if (m_frame->GetSize().x > display.x || m_frame->GetSize().y > display.y)
            m_frame->SetSize(wxRect(wxPoint(0, 0), display));
        m_frame->Layout();
        m_area->layout();
        ryn::bench::settleToolkit();
        const wxSize page = m_page->clientWindow()->GetClientSize();

        // The log view across the top half, the track map, report and gauges below it.
        const int half = page.y / 2;
        auto* log = place<LogView>(L"LogView", 0, 0, page.x, half);
        std::vector<ryn::LaneConfig> lanes(4);
        for (std::uint64_t lane = 0; lane < lanes.size(); ++lane)
            for (std::uint64_t trace = 0; trace < 4; ++trace)
            {
                ryn::LogTraceInfo info;
                info.channelName = valueName(4 + lane * 4 + trace);
                lanes[lane].traces.push_back(info);
            }
        log->engine().applyLaneConfig(lanes);
        m_logView = log;
        place<ryn::TrackView>(L"TrackView", 0, half, page.x / 4, page.y - half);
        auto* report =
            place<ChannelReportView>(L"ChannelReportView", page.x / 4, half, page.x / 4, page.y - half);
        report->setChannelNames({valueName(0), valueName(4), valueName(5), valueName(6)});
        m_report = report;

        const int width = page.x / 8;
        const int height = (page.y - half) / 2;
        const auto slot = [&](int index)
        { return wxPoint(page.x / 2 + (index % 4) * width, half + (index / 4) * height); };
        int index = 0;
        wxPoint at = slot(index++);
        auto* tacho = place<ryn::TachoView>(L"TachoView", at.x, at.y, width, height);
        tacho->setChannel(valueName(4));
        tacho->gauge().renderer().setMinimum(0);
        tacho->gauge().renderer().setMaximum(100);
        at = slot(index++);
        auto* bar = place<ryn::BarView>(L"BarView", at.x, at.y, width, height);
        bar->setChannel(valueName(5));
        bar->gauge().setHasUserMin(true);
        bar->gauge().setUserMin(0);
        bar->gauge().setHasUserMax(true);
        bar->gauge().setUserMax(100);
        at = slot(index++);
        place<ryn::NumberView>(L"NumberView", at.x, at.y, width, height)->setChannel(valueName(0));
        at = slot(index++);
        auto* radar = place<ryn::RadarView>(L"RadarView", at.x, at.y, width, height);
        ryn::RadarGaugeChannels points;
        for (std::uint64_t p = 0; p < 2; ++p)
        {
            ryn::RadarGaugeChannelTuple point;
            point.name = ulvo::String::Format(L"Point %d", int(p + 1));
            point.colour = ulvo::gui::wx::SmartColour(p == 0 ? "#E04040" : "#4060E0");
            point.x = valueName(6 + 3 * p);
            point.y = valueName(7 + 3 * p);
            point.z = valueName(8 + 3 * p);
            points.push_back(point);
        }
        radar->gauge().setChannels(points);
        radar->gauge().setValueRange(100);
        radar->gauge().setValueRangeZ(100);
        at = slot(index++);
        place<ryn::BitView>(L"BitView", at.x, at.y, width, height)->gauge().setChannelNames({valueName(3)});
        at = slot(index++);
        auto* lamp = place<ryn::StatusLightView>(L"StatusLightView", at.x, at.y, width, height);
        lamp->setChannel(valueName(12));
        ryn::StatusLightRenderer& light = lamp->gauge().renderer();
        light.setMinThreshold(30);
        light.setMinThresholdEnabled(true);
        light.setMaxThreshold(70);
        light.setMaxThresholdEnabled(true);
        light.setLabel(L"Oil");
        at = slot(index++);
        place<ryn::LabelView>(L"LabelView", at.x, at.y, width, height)->gauge().setText(L"Playback");
        at = slot(index++);
        place<ryn::BitmapView>(L"BitmapView", at.x, at.y, width, height)
            ->gauge()
            .setImageFilename(ulvo::String::FromUTF8((m_folder / "picture.png").string()));
        m_page->finishLayout();
        m_area->layout();
        ryn::bench::settleToolkit();
        log->zoomToAll();
        waitUntil([&] { return !plotting(); }, "the first traces", 120);
    }

    bool plotting() const
    {
        for (std::size_t i = 0; i < m_logView->laneCount(); ++i)
            if (m_logView->lane(i)->isPlotting())
                return true;
        return false;
    }

    bool dataArrived()
    {
        ryn::LogFile* file = m_project->logFileAt(0);
        return m_arrivals > 0 && file != nullptr && file->isCursorDataCurrent();
    }

    // The user's wait for one cursor step: until the cursor data is in, every paint it asked for
    // is done, the traces are plotted and the X server has taken the page.
    Spent moveCursor(const std::function<void()>& move)
    {
        const long paintsBefore = m_paints.total;
        const auto start = std::chrono::steady_clock::now();
        const Stopwatch watch;
        m_arrivals = 0;
        move();
        waitUntil([&] { return dataArrived() && !plotting() && settled(); }, "cursor step", m_stepSeconds);
        gdk_display_sync(gdk_display_get_default());
        Spent spent = watch.spent();
        const double dataMs = std::chrono::duration<double, std::milli>(m_arrivedAt - start).count();
        spent.dataMs = dataMs;
        spent.paints = m_paints.total - paintsBefore;
        return spent;
    }

    // Nothing is left to run or to paint: a pass over the queues and the page paints nothing more.
    bool settled()
    {
        const long before = m_paints.total;
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessPendingEvents();
        m_frame->Update();
        return m_paints.total == before && !m_loop->Pending() && !wxTheApp->HasPendingEvents();
    }

    // Runs the event loop, waiting for the loaders' posts, and paints what became stale at once.
    void waitUntil(const std::function<bool()>& done, const char* what, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                std::fprintf(stderr, "%s did not finish: %d cursor data arrivals\n", what, m_arrivals);
                std::abort();
            }
            ulvo::gui::wx::GuiThreadQueue::runPosted();
            wxTheApp->ProcessPendingEvents();
            if (m_frame != nullptr)
                m_frame->Update();
            if (!m_loop->Pending())
                m_loop->DispatchTimeout(1);
            while (m_loop->Pending())
                m_loop->Dispatch();
        }
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_log;
    ryn::ThemeArray m_themes;
    wxGUIEventLoop* m_loop = nullptr;
    BenchFrameServices m_services;
    AppProject* m_project = nullptr;
    wxFrame* m_frame = nullptr;
    MainDockPanelDocking* m_area = nullptr;
    MainDocumentPanel* m_document = nullptr;
    WorkPage* m_page = nullptr;
    LogView* m_logView = nullptr;
    ChannelReportView* m_report = nullptr;
    LogPlaybackHandler* m_handler = nullptr;
    SteppedClock m_clock;
    PaintCounter m_paints;
    int m_arrivals = 0;
    std::chrono::steady_clock::time_point m_arrivedAt;
    int m_stepSeconds = 20;
    std::chrono::steady_clock::time_point m_lastNews = std::chrono::steady_clock::now();
};

PlaybackPage& playbackPage()
{
    // Never destroyed: the views and the project go with the process.
    static PlaybackPage* const page = new PlaybackPage;
    return *page;
}

struct Steps
{
    std::vector<double> wall, cpu, data, paints;
};

Steps playbackRun(PlaybackPage& page)
{
    Steps steps;
    page.rewind();
    for (int i = 0; i < kPlaybackSteps; ++i)
    {
        const Spent spent = page.playbackStep();
        steps.wall.push_back(spent.wallMs);
        steps.cpu.push_back(spent.cpuMs);
        steps.data.push_back(spent.dataMs);
        steps.paints.push_back(double(spent.paints));
    }
    return steps;
}

Steps dragRun(PlaybackPage& page)
{
    Steps steps;
    for (int i = 0; i < kDragSteps; ++i)
    {
        const Spent spent = page.dragStep(i, kDragSteps);
        steps.wall.push_back(spent.wallMs);
        steps.cpu.push_back(spent.cpuMs);
        steps.data.push_back(spent.dataMs);
        steps.paints.push_back(double(spent.paints));
    }
    return steps;
}

void report(benchmark::State& state, const Steps& steps)
{
    state.counters["median_ms"] = median(steps.wall);
    state.counters["worst_ms"] = worst(steps.wall);
    state.counters["cpu_median_ms"] = median(steps.cpu);
    state.counters["cpu_worst_ms"] = worst(steps.cpu);
    state.counters["data_median_ms"] = median(steps.data);
    state.counters["paints_median"] = median(steps.paints);
    state.SetLabel("goal: median <= 16 ms, worst <= 33 ms");
}

void runSteps(benchmark::State& state, const std::function<Steps()>& run)
{
    Steps all;
    for (auto _ : state)
    {
        const Steps steps = run();
        double total = 0;
        for (double ms : steps.wall)
            total += ms;
        state.SetIterationTime(total / 1e3 / double(steps.wall.size()));
        for (std::size_t i = 0; i < steps.wall.size(); ++i)
        {
            all.wall.push_back(steps.wall[i]);
            all.cpu.push_back(steps.cpu[i]);
            all.data.push_back(steps.data[i]);
            all.paints.push_back(steps.paints[i]);
        }
    }
    report(state, all);
}

// Every step's time is the iteration's mean; the counters give the median and worst step.
void BM_PlaybackStep(benchmark::State& state)
{
    PlaybackPage& page = playbackPage();
    runSteps(state, [&] { return playbackRun(page); });
}
BENCHMARK(BM_PlaybackStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double textCacheMiB()
{
    return double(ulvo::gui::wx::TextCache::shared().bytes()) / (1024.0 * 1024.0);
}

void BM_PlaybackTextCache(benchmark::State& state)
{
    PlaybackPage& page = playbackPage();
    for (auto _ : state)
        playbackRun(page);
    state.counters["text_cache_mib"] = textCacheMiB();
    state.SetLabel("goal <= 8 MiB after the playback run");
}
BENCHMARK(BM_PlaybackTextCache)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    PlaybackPage& page = playbackPage();
    runSteps(state, [&] { return dragRun(page); });
}
BENCHMARK(BM_DragStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void printSteps(const char* name, const Steps& steps)
{
    std::printf("  %-26s %10.3f %10.3f %10.3f %10.3f %10.3f %8.1f\n", name, median(steps.wall),
                worst(steps.wall), median(steps.cpu), worst(steps.cpu), median(steps.data),
                median(steps.paints));
}

void printFreshSteps(const std::string& prefix, const Steps& steps)
{
    ryn::bench::printFreshFigure((prefix + "_median_wall_ms").c_str(), median(steps.wall));
    ryn::bench::printFreshFigure((prefix + "_worst_wall_ms").c_str(), worst(steps.wall));
    ryn::bench::printFreshFigure((prefix + "_median_cpu_ms").c_str(), median(steps.cpu));
    ryn::bench::printFreshFigure((prefix + "_worst_cpu_ms").c_str(), worst(steps.cpu));
    ryn::bench::printFreshFigure((prefix + "_median_over_goal").c_str(), median(steps.wall) / kGoalMs);
    ryn::bench::printFreshFigure((prefix + "_worst_over_goal").c_str(), worst(steps.wall) / kWorstGoalMs);
}

// One fresh process: the page built over the log, a playback run and a drag.
void runFreshRound()
{
    const Stopwatch built;
    PlaybackPage& page = playbackPage();
    ryn::bench::printFreshFigure("page_build_wall_ms", built.spent().wallMs);
    printFreshSteps("playback_step", playbackRun(page));
    ryn::bench::printFreshFigure("text_cache_after_playback_mib", textCacheMiB());
    printFreshSteps("drag_step", dragRun(page));
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PlaybackPage& page = playbackPage();
    std::printf("\nsteps on the 1920 x 1080 playback page (goal: median <= 16 ms, worst <= 33 ms):\n"
                "  %-26s %10s %10s %10s %10s %10s %8s\n",
                "", "median ms", "worst ms", "cpu med ms", "cpu worst", "data med", "paints");
    printSteps("playback at rate 1, 300", playbackRun(page));
    std::printf("  text cache after the playback run: %.3f MiB (goal <= %.0f MiB)\n", textCacheMiB(),
                kTextCacheGoalMiB);
    printSteps("drag across the log, 120", dragRun(page));
    if (const char* shot = std::getenv("RYN_BENCH_PAGE_SHOT"))
        page.saveShot(shot);
    std::fflush(stdout);
    ryn::bench::printFreshReport("steps on the playback page (goal: median <= 16 ms, worst <= 33 ms)",
                                 ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    // The views and the project are never taken down: the toolkit would go first.
    std::exit(0);
}
