// A cursor move on a 1920 x 1080 work page: one view of each gauge kind and the channel list over
// a log of 500 channels loaded twice, as two layers, into a project. A move is timed from setting
// the project's cursor until the loaders' cursor data has reached the project and every view that
// follows the cursor has painted (each gauge's overlay, the list's reset rows), goal one 16 ms
// frame. Reference in the same run: a plain blit of a ready 1920 x 1080 bitmap onto the page, with
// the same display round trip; the two alternate frame by frame, and also run as repetitions
// interleaved at random. Each view's paint alone shows where the frame goes. CPU time (every
// thread) beside wall time; five fresh processes at the end give the median and the worst. The
// logs and the picture are written into a private folder under /var/tmp (unless TMPDIR says
// otherwise, never tmpfs), removed at the end. Needs an X display of at least 2000 x 1200
// (Xvfb :N -screen 0 2560x1600x24); RYN_BENCH_PAGE_SHOT names a PNG file for the page's picture.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_themes.h"
#include "bench_workpage.h"

#include "channels_view.h"
#include "gauges_barview.h"
#include "gauges_bitmapview.h"
#include "gauges_bitview.h"
#include "gauges_labelview.h"
#include "gauges_numberview.h"
#include "gauges_radarview.h"
#include "gauges_registration.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_statuslightview.h"
#include "gauges_tachoview.h"
#include "theme_settings.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "log_channelsmodel.h"
#include "log_file.h"
#include "log_layers.h"
#include "log_logfilemodel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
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
// With the two time words, 500 channels.
constexpr int kValueChannels = 498;
// A minute at 50 Hz.
constexpr int kRecords = 3000;
constexpr std::uint64_t kTicksPerRecord = 200000; // 100 ns ticks: 20 ms
constexpr std::int64_t kNsPerRecord = 20000000;
constexpr double kGoalMs = 16.0;
constexpr int kFramesPerRound = 100;

ulvo::String valueChannelName(int k)
{
    return ulvo::String::Format(k % 5 == 0 ? L"Status%03d" : L"Signal%03d", k);
}

// Status channels count in bit patterns, accelerations swing within 2 g, the others are slow
// sines between 5 and 95; each of its own period and phase.
float valueAt(int k, int record)
{
    if (k % 5 == 0)
        return static_cast<float>((record / (1 + k % 7) * (k + 3)) & 0xFFFF);
    const double seconds = record * 0.02;
    const double period = 2.0 + (k % 17);
    const double wave = std::sin(2.0 * M_PI * seconds / period + k);
    return static_cast<float>(k % 5 == 1 ? 1.8 * wave : 50.0 + 45.0 * wave);
}

void writeLog(const std::filesystem::path& file)
{
    std::string header("L-LE\x04\x02\x00\x00", 8);
    const int count = 2 + kValueChannels;
    header += static_cast<char>(count & 0xFF);
    header += static_cast<char>(count >> 8);
    header += std::string("\x00\x00", 2);
    const auto descriptor = [&](const ulvo::String& text)
    {
        const std::string raw = text.utf8_string();
        header += static_cast<char>(raw.size());
        header += raw;
    };
    descriptor(L"TimeHigh []");
    descriptor(L"TimeLow []");
    for (int k = 0; k < kValueChannels; ++k)
        descriptor(valueChannelName(k) + (k % 5 == 0 ? L" []" : k % 5 == 1 ? L" [g]" : L" [V]"));
    header += '\0';
    std::ofstream out(file, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::vector<std::uint32_t> record(2 + kValueChannels);
    for (int r = 0; r < kRecords; ++r)
    {
        const std::uint64_t ticks = static_cast<std::uint64_t>(r) * kTicksPerRecord;
        record[0] = static_cast<std::uint32_t>(ticks >> 32);
        record[1] = static_cast<std::uint32_t>(ticks);
        for (int k = 0; k < kValueChannels; ++k)
        {
            const float value = valueAt(k, r);
            std::memcpy(&record[2 + static_cast<std::size_t>(k)], &value, 4);
        }
        out.write(reinterpret_cast<const char*>(record.data()),
                  static_cast<std::streamsize>(record.size() * 4));
    }
    out.close();
    ryn::bench::settleFile(file);
}

// Counts the paint events of every window as the toolkit delivers them.
class PaintCounter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            ++counts[event.GetEventObject()];
        return Event_Skip;
    }

    std::map<wxObject*, long> counts;
};

struct PageView
{
    const char* kind;
    wxWindow* view;
    // The window that paints on a cursor move; none for a view that does not follow the cursor.
    wxWindow* painted;
    // Asks for the view's own repaint, as a cursor move does.
    std::function<void()> refresh;
};

class GaugePage
{
public:
    GaugePage()
    {
        m_folder = ryn::bench::makePageFolder("ryn-bench-gaugepage");
        startToolkit();
        writeLog(m_folder / "run.wnlog");
        std::filesystem::copy_file(m_folder / "run.wnlog", m_folder / "run-copy.wnlog");
        ryn::bench::settleFile(m_folder / "run-copy.wnlog");
        ryn::bench::writeBandedPicture(m_folder / "picture.png");
        openProject();
        buildPage();
        m_project->cursorDataChanged.connect([this](ryn::LogFile*) { onCursorData(); });
        wxEvtHandler::AddFilter(&m_paints);
        // The first moves build the views' caches.
        for (int i = 0; i < 5; ++i)
            moveCursor();
    }

    ~GaugePage()
    {
        wxEvtHandler::RemoveFilter(&m_paints);
        for (const PageView& view : m_views)
            if (auto* panel = dynamic_cast<AppPanel*>(view.view))
                panel->setProject(nullptr);
        m_project->logFileModel().stopThreads();
        m_project->closeAllLogFiles();
    }

    // The user's wait for one cursor move, to the next place of a sweep over the log.
    Spent moveCursor()
    {
        m_step = (m_step + 1) % 1000;
        const int record = 40 + (m_step * 37) % (kRecords - 80);
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(static_cast<std::int64_t>(record) * kNsPerRecord + 7000000);
        const long paintsBefore = followingPaints();
        const Stopwatch watch;
        m_moveStart = std::chrono::steady_clock::now();
        m_arrivals = 0;
        m_project->logFileModel().setCursor(cursor, false);
        waitUntil([&] { return moveDone(); }, "cursor move");
        Spent spent = watch.spent();
        spent.dataMs = m_dataMs;
        spent.paints = followingPaints() - paintsBefore;
        return spent;
    }

    long followingPaints()
    {
        long total = 0;
        for (const PageView& view : m_views)
            if (view.painted != nullptr)
                total += m_paints.counts[view.painted];
        return total;
    }

    // The reference: a ready bitmap of the page's size copied onto it, with the same round trip
    // to the display as a painted frame.
    Spent plainBlit()
    {
        const Stopwatch watch;
        {
            wxClientDC screen(pageWindow());
            wxMemoryDC memory(m_blitSource);
            screen.Blit(0, 0, kPageWidth, kPageHeight, &memory, 0, 0);
        }
        m_frame->Update();
        return watch.spent();
    }

    // One view asked to repaint as a cursor move asks it, until it has painted.
    Spent repaintOne(const PageView& view)
    {
        const Stopwatch watch;
        const long before = m_paints.counts[view.painted];
        view.refresh();
        waitUntil([&] { return m_paints.counts[view.painted] > before; }, view.kind);
        return watch.spent();
    }

    const std::vector<PageView>& views() const { return m_views; }
    wxWindow* pageWindow() const { return m_page; }

    void saveShot(const char* path) { ryn::bench::saveWindowShot(m_page, path); }

    int listRows() const { return m_list->model().rowCount(); }
    int listColumns() const { return m_list->model().columnCount(); }

private:
    void startToolkit()
    {
        static char name[] = "bench_gaugepage";
        ryn::bench::startThemedToolkit(name, m_themes);
        ryn::registerGaugeViewTypes();
        registerChannelListTypes();
        m_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(m_loop);
    }

    void openProject()
    {
        // Never destroyed: the toolkit goes first at exit.
        m_project = new AppProject;
        m_services.project = m_project;
        for (const char* name : {"run.wnlog", "run-copy.wnlog"})
            if (!m_project->openLogFile(ulvo::String::FromUTF8((m_folder / name).string())))
                std::abort();
        waitUntil(
            [&]
            {
                for (unsigned i = 0; i < 2; ++i)
                    if (!m_project->logFileAt(i) || !m_project->logFileAt(i)->isLoaded())
                        return false;
                return m_project->logEnd() > 0;
            },
            "loading");
        // The first log is the main layer, its copy the second layer over it.
        ryn::Layers& layers = m_project->getLayers();
        layers.setMainLayer(m_project->logFileAt(0), -1);
        layers.addLayer(m_project->logFileAt(1), -1);
        waitUntil([&] { return layers.getActiveLayerCount() == 2 && layerData(0) && layerData(1); },
                  "layering");
    }

    // The layer's log is active and holds the data at the cursor.
    bool layerData(unsigned index)
    {
        const ryn::Layer* layer = m_project->getLayers().getLayer(index);
        ryn::LogFile* file = layer != nullptr ? layer->getLogFile() : nullptr;
        return file != nullptr && file->isActive() && file->isCursorDataCurrent();
    }

    template<class View>
    View* place(const char* kind, int x, int y, int width, int height)
    {
        auto* view = new View(m_page->clientWindow());
        auto* pane = new DockedWindow(view, ulvo::String::FromUTF8(kind));
        m_page->add(pane, DockPositionInside);
        pane->setRect(x, y, width, height, 3);
        view->setProject(m_project);
        return view;
    }

    template<class View>
    void addGauge(const char* kind, View* view)
    {
        m_views.push_back({kind, view, view, [view] { view->refresh(); }});
    }

    void buildPage()
    {
        const ryn::bench::WorkPageFrame made = ryn::bench::openWorkPageFrame(wxSize(kPageWidth, kPageHeight));
        m_frame = made.frame;
        m_area = made.area;
        m_document = made.document;
        m_page = made.page;
        m_frame->Layout();
        m_area->layout();
        ryn::bench::settleToolkit();

        const int listWidth = 480;
        m_list = place<ChannelsView>("Channels", 0, 0, listWidth, kPageHeight);
        m_views.push_back({"ChannelsView", m_list, m_list->grid()->viewport(),
                           [this] { m_project->channelsModel().refreshCursorValues(); }});
        const int width = (kPageWidth - listWidth) / 4;
        const int height = kPageHeight / 2;
        const auto slot = [&](int index)
        { return wxPoint(listWidth + (index % 4) * width, (index / 4) * height); };
        int index = 0;
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::TachoView>("TachoView", at.x, at.y, width, height);
            view->setChannel(valueChannelName(12));
            view->gauge().renderer().setMinimum(0);
            view->gauge().renderer().setMaximum(100);
            addGauge("TachoView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::StatusLightView>("StatusLightView", at.x, at.y, width, height);
            view->setChannel(valueChannelName(2));
            // Dark below 30, alarm above 70, with its label.
            ryn::StatusLightRenderer& lamp = view->gauge().renderer();
            lamp.setMinThreshold(30);
            lamp.setMinThresholdEnabled(true);
            lamp.setMaxThreshold(70);
            lamp.setMaxThresholdEnabled(true);
            lamp.setLabel(L"Oil");
            addGauge("StatusLightView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::NumberView>("NumberView", at.x, at.y, width, height);
            view->setChannel(valueChannelName(3));
            addGauge("NumberView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::RadarView>("RadarView", at.x, at.y, width, height);
            ryn::RadarGaugeChannels points;
            for (int p = 0; p < 3; ++p)
            {
                ryn::RadarGaugeChannelTuple point;
                point.name = ulvo::String::Format(L"Point %d", p + 1);
                point.colour = ulvo::gui::wx::SmartColour(p == 0   ? "#E04040"
                                                          : p == 1 ? "#40A040"
                                                                   : "#4060E0");
                point.x = valueChannelName(1 + 15 * p);
                point.y = valueChannelName(6 + 15 * p);
                point.z = valueChannelName(11 + 15 * p);
                points.push_back(point);
            }
            view->gauge().setChannels(points);
            addGauge("RadarView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::BarView>("BarView", at.x, at.y, width, height);
            view->setChannel(valueChannelName(4));
            view->gauge().setHasUserMin(true);
            view->gauge().setUserMin(0);
            view->gauge().setHasUserMax(true);
            view->gauge().setUserMax(100);
            addGauge("BarView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::BitView>("BitView", at.x, at.y, width, height);
            view->gauge().setChannelNames({valueChannelName(0), valueChannelName(5), valueChannelName(10)});
            addGauge("BitView", view);
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::BitmapView>("BitmapView", at.x, at.y, width, height);
            view->gauge().setImageFilename(ulvo::String::FromUTF8((m_folder / "picture.png").string()));
            // A still picture: the cursor does not repaint it.
            m_views.push_back({"BitmapView", view, nullptr, {}});
        }
        {
            const wxPoint at = slot(index++);
            auto* view = place<ryn::LabelView>("LabelView", at.x, at.y, width, height);
            view->gauge().setText(valueChannelName(9));
            // Its text reads no channel: the cursor does not repaint it.
            m_views.push_back({"LabelView", view, nullptr, {}});
        }
        m_page->finishLayout();
        m_area->layout();
        ryn::bench::settleToolkit();
        m_blitSource = wxBitmap(kPageWidth, kPageHeight, 24);
        {
            wxMemoryDC fill(m_blitSource);
            fill.SetBackground(*wxWHITE_BRUSH);
            fill.Clear();
        }
    }

    void onCursorData()
    {
        ++m_arrivals;
        m_paintsAtArrival = m_paints.counts;
        m_dataMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_moveStart).count();
    }

    bool dataArrived() { return m_arrivals >= 2 && layerData(0) && layerData(1); }

    bool moveDone()
    {
        if (!dataArrived())
            return false;
        for (const PageView& view : m_views)
            if (view.painted != nullptr && m_paints.counts[view.painted] <= m_paintsAtArrival[view.painted])
                return false;
        return true;
    }

    // Runs the event loop, waiting for the loaders' posts, and paints what became stale at once.
    void waitUntil(const std::function<bool()>& done, const char* what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                std::fprintf(stderr, "%s did not finish: %d cursor data arrivals\n", what, m_arrivals);
                std::fprintf(stderr, "  %u layers, data at the cursor %d %d\n",
                             m_project->getLayers().getActiveLayerCount(), int(layerData(0)),
                             int(layerData(1)));
                for (const PageView& view : m_views)
                    if (view.painted != nullptr)
                        std::fprintf(stderr, "  %s: %ld paints, %ld at the last arrival\n", view.kind,
                                     m_paints.counts[view.painted], m_paintsAtArrival[view.painted]);
                std::abort();
            }
            ulvo::gui::wx::GuiThreadQueue::runPosted();
            wxTheApp->ProcessPendingEvents();
            // Until every layer's data is in, the toolkit paints when it would by itself.
            if (m_frame != nullptr && (m_arrivals == 0 || dataArrived()))
                m_frame->Update();
            if (done())
                return;
            if (!m_loop->Pending())
                m_loop->DispatchTimeout(1);
            while (m_loop->Pending())
                m_loop->Dispatch();
        }
    }

    std::filesystem::path m_folder;
    ryn::ThemeArray m_themes;
    wxGUIEventLoop* m_loop = nullptr;
    BenchFrameServices m_services;
    AppProject* m_project = nullptr;
    wxFrame* m_frame = nullptr;
    MainDockPanelDocking* m_area = nullptr;
    MainDocumentPanel* m_document = nullptr;
    WorkPage* m_page = nullptr;
    ChannelsView* m_list = nullptr;
    std::vector<PageView> m_views;
    PaintCounter m_paints;
    std::map<wxObject*, long> m_paintsAtArrival;
    int m_arrivals = 0;
    std::chrono::steady_clock::time_point m_moveStart;
    double m_dataMs = 0;
    int m_step = 0;
    wxBitmap m_blitSource;
};

GaugePage& gaugePage()
{
    // Never destroyed: the views and the project go with the process.
    static GaugePage* const page = new GaugePage;
    return *page;
}

void runTimed(benchmark::State& state, const std::function<Spent()>& frame)
{
    Spent total;
    std::vector<double> walls;
    for (auto _ : state)
    {
        const Spent spent = frame();
        state.SetIterationTime(spent.wallMs / 1e3);
        walls.push_back(spent.wallMs);
        total.cpuMs += spent.cpuMs;
        total.dataMs += spent.dataMs;
        total.paints += spent.paints;
    }
    const double count = double(state.iterations());
    state.counters["cpu_ms"] = total.cpuMs / count;
    state.counters["worst_ms"] = worst(walls);
    if (total.dataMs > 0)
    {
        state.counters["data_ms"] = total.dataMs / count;
        state.counters["paints"] = double(total.paints) / count;
    }
}

void BM_PageCursorMove(benchmark::State& state)
{
    GaugePage& page = gaugePage();
    runTimed(state, [&] { return page.moveCursor(); });
    state.counters["list_rows"] = page.listRows();
    state.SetLabel("goal <= 16 ms");
}
BENCHMARK(BM_PageCursorMove)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_PagePlainBlit(benchmark::State& state)
{
    GaugePage& page = gaugePage();
    runTimed(state, [&] { return page.plainBlit(); });
}
BENCHMARK(BM_PagePlainBlit)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Where a frame goes: each view's repaint alone, over the same cursor data.
void BM_ViewRepaint(benchmark::State& state)
{
    GaugePage& page = gaugePage();
    std::vector<const PageView*> repainted;
    for (const PageView& view : page.views())
        if (view.painted != nullptr)
            repainted.push_back(&view);
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= repainted.size())
    {
        state.SkipWithError("no such view");
        return;
    }
    runTimed(state, [&] { return page.repaintOne(*repainted[index]); });
    state.SetLabel(repainted[index]->kind);
}
BENCHMARK(BM_ViewRepaint)->DenseRange(0, 6)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

struct AlternatingFrames
{
    std::vector<double> moveWall, moveCpu, blitWall, blitCpu;
};

// Moves and blits frame by frame, each going first in every other pair.
AlternatingFrames alternate(GaugePage& page, int frames)
{
    AlternatingFrames out;
    for (int i = 0; i < frames; ++i)
        for (int which = 0; which < 2; ++which)
        {
            const bool move = (which == 0) == (i % 2 == 0);
            const Spent spent = move ? page.moveCursor() : page.plainBlit();
            (move ? out.moveWall : out.blitWall).push_back(spent.wallMs);
            (move ? out.moveCpu : out.blitCpu).push_back(spent.cpuMs);
        }
    return out;
}

void printAlternating(const AlternatingFrames& frames)
{
    const double move = median(frames.moveWall);
    const double blit = median(frames.blitWall);
    std::printf("\ncursor move on the page beside a plain 1920 x 1080 blit, %zu frames each, alternating:\n"
                "  %-22s %10s %10s %10s %10s\n",
                frames.moveWall.size(), "", "median ms", "worst ms", "cpu med ms", "cpu worst");
    std::printf("  %-22s %10.3f %10.3f %10.3f %10.3f\n", "cursor move", move, worst(frames.moveWall),
                median(frames.moveCpu), worst(frames.moveCpu));
    std::printf("  %-22s %10.3f %10.3f %10.3f %10.3f\n", "plain blit", blit, worst(frames.blitWall),
                median(frames.blitCpu), worst(frames.blitCpu));
    std::printf("  move / 16 ms goal: %.2f (worst %.2f); move / blit: %.2f\n", move / kGoalMs,
                worst(frames.moveWall) / kGoalMs, move / blit);
}

// One fresh process: its first move, then frames alternating with the blit.
void runFreshRound()
{
    const Stopwatch built;
    GaugePage& page = gaugePage();
    ryn::bench::printFreshFigure("page_build_wall_ms", built.spent().wallMs);
    const AlternatingFrames frames = alternate(page, kFramesPerRound);
    ryn::bench::printFreshFigure("move_median_wall_ms", median(frames.moveWall));
    ryn::bench::printFreshFigure("move_median_cpu_ms", median(frames.moveCpu));
    ryn::bench::printFreshFigure("move_worst_wall_ms", worst(frames.moveWall));
    ryn::bench::printFreshFigure("blit_median_wall_ms", median(frames.blitWall));
    ryn::bench::printFreshFigure("blit_median_cpu_ms", median(frames.blitCpu));
    ryn::bench::printFreshFigure("move_over_blit_wall", median(frames.moveWall) / median(frames.blitWall));
    ryn::bench::printFreshFigure("move_over_goal_wall", median(frames.moveWall) / kGoalMs);
}

} // namespace

// Unless told otherwise: five repetitions of each, interleaved at random.
int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    GaugePage& page = gaugePage();
    if (const char* shot = std::getenv("RYN_BENCH_PAGE_SHOT"))
        page.saveShot(shot);
    printAlternating(alternate(page, 200));
    ryn::bench::printFreshReport("cursor move on the 1920 x 1080 gauge page (goal: a 16 ms frame)",
                                 ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    // The views and the project are never taken down: the toolkit would go first.
    std::exit(0);
}
