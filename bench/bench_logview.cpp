// The log view's frames on a 1920 x 1080 trace panel with 4 lanes of 4 traces, each channel
// 10 M samples with its envelope, plots complete: one whole frame (image pass, overlay, copy out),
// the raw-pixel take-out of one pass, one cursor move, and one wheel zoom step from the event to
// the painted frame with its new plot at several zoom levels. Reference in the same run: a full
// copy of a bitmap of the panel's size, what any paint costs at the least. The bytes allocated by
// one frame are counted for 1 M and 10 M samples per trace. Needs an X display of at least
// 2000 x 1300 (xvfb-run -s "-screen 0 2560x1600x24"). A new view from its creation to its first
// complete frame, before and with the envelopes, and 200 wheel steps to ranges not shown before
// (mean, 95th percentile, worst) against a 16 ms frame, also over five fresh processes at the end;
// the log's limits cache is a private folder, removed at the end.
#include "tracegraph_logviewimpl.h"

#include "fake_log_source.h"
#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"
#include "ruler_ruler.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_guiqueue.h"

#include "bench_allocationcount.h"
#include "bench_freshprocesses.h"
#include "bench_logcontext.h"
#include "bench_tempfolder.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/rawbmp.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

namespace
{

constexpr int kPanelWidth = 1920;
constexpr int kPanelHeight = 1080;
constexpr std::int64_t kMs = 1000000;
constexpr const wchar_t* kChannelNames[] = {L"Speed", L"Engine Speed", L"Throttle", L"Brake"};

void viewWaitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new ulvo::gui::wx::App());
        int argc = 1;
        char name[] = "bench_logview";
        char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv);
    }();
    if (!started)
        std::abort();
}

// A noisy signal with rare single-sample spikes, and its envelope in buckets of 256.
ryn::testing::FakeChannelData benchChannel(const wchar_t* name, std::uint64_t samples, int seed)
{
    ryn::testing::FakeChannelData data;
    data.name = name;
    data.period = kMs;
    data.values.reserve(samples);
    data.reals.reserve(samples);
    std::uint64_t state = 0x9E3779B97F4A7C15ull * std::uint64_t(seed + 1);
    for (std::uint64_t i = 0; i < samples; ++i)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double noise = double(state % 1000) / 1000.0;
        const double value =
            std::sin(double(i) * 1e-5 * (seed + 1)) * 50.0 + noise + (i % 99991 == 0 ? 40.0 : 0.0);
        data.values.emplace_back(ulvocom::Var::fromDouble(value));
        data.reals.push_back(value);
    }
    return data;
}

void setBenchEnvelope(ryn::LogChannel& channel, const std::vector<double>& values)
{
    ryn::ChannelEnvelope envelope;
    envelope.bucketSize = 256;
    for (std::size_t first = 0; first < values.size(); first += 256)
    {
        double low = values[first];
        double high = values[first];
        for (std::size_t i = first; i < std::min(values.size(), first + 256); ++i)
        {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        envelope.entries.push_back(ryn::EnvelopeEntry::ofBucket(low, high));
    }
    channel.setEnvelope(envelope);
}

// A shown frame holding a log view whose panel is 1920 x 1080, over one log of four channels.
struct ViewBench
{
    explicit ViewBench(std::uint64_t samples)
    {
        startToolkit();
        const auto& names = kChannelNames;
        std::vector<ryn::testing::FakeChannelData> channels;
        for (int k = 0; k < 4; ++k)
            channels.push_back(benchChannel(names[k], samples, k));
        std::vector<std::vector<double>> reals;
        for (const auto& channel : channels)
            reals.push_back(channel.reals);
        const std::int64_t duration = std::int64_t(samples) * kMs;
        file = context.model.createLogFile(
            ulvo::String::Format(L"/bench/view%llu.fake", (unsigned long long)samples));
        file->impl().setSourceFactory(
            [channels = std::move(channels), duration](const ulvo::String&, ryn::LogDataSourceHost* host,
                                                       ulvo::String&) mutable
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                for (auto& channel : channels)
                    source->addChannelData(std::move(channel));
                source->setDuration(duration);
                return ryn::LogDataSourcePtr(source);
            });
        file->loadResultSignal().connect([this](auto&&...) { loadDelivered = true; });
        file->open();
        // Until the load's notice has gone out: left queued, it would reach a timed view and
        // have it ask for every plot again.
        viewWaitFor([&] { return loadDelivered; });
        context.getLayers().setMainLayer(file.get(), -1);
        context.channels = std::make_unique<ryn::ChannelsModel>(&context);
        context.channels->rebuild();
        for (int k = 0; k < 4; ++k)
        {
            ryn::LogChannelPtr channel = file->findChannel(names[k]);
            const auto [lo, hi] = std::minmax_element(reals[k].begin(), reals[k].end());
            channel->setLimits({*lo, *hi}, 0.0, 1.0, 1, true);
            setBenchEnvelope(*channel, reals[k]);
        }
        // The traces' value ranges come from the limits just set, else every axis is empty.
        context.channels->refreshRanges();
        openView();
        screen = wxBitmap(kPanelWidth, kPanelHeight, 24);
    }

    ~ViewBench()
    {
        closeView();
        context.model.stopThreads();
    }
    ViewBench(const ViewBench&) = delete;
    ViewBench& operator=(const ViewBench&) = delete;

    // A new view over the whole log, to its first complete frame.
    void openView()
    {
        const auto& names = kChannelNames;
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(2100, 1300));
        host = new wxPanel(frame);
        view = std::make_unique<ryn::LogViewImpl>(host);
        view->setContext(&context);
        std::vector<ryn::LaneConfig> lanes(4);
        for (auto& lane : lanes)
            for (const wchar_t* name : names)
            {
                ryn::LogTraceInfo info;
                info.channelName = name;
                lane.traces.push_back(info);
            }
        view->applyLaneConfig(lanes);
        frame->Show();
        sizePanel();
        view->zoomToAll();
        awaitPlots();
    }

    void closeView()
    {
        view.reset();
        frame->Destroy();
        viewWaitFor([] { return true; });
        wxTheApp->ProcessIdle();
    }

    // Takes the channels' envelopes out, or puts them back, as before and after their job.
    void swapEnvelopes()
    {
        envelopes.resize(4);
        const auto& names = kChannelNames;
        for (int k = 0; k < 4; ++k)
            file->findChannel(names[k])->setEnvelope(envelopes[static_cast<std::size_t>(k)]);
    }

    void sizePanel()
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            host->Layout();
            const wxSize panel = view->tracePanel()->GetSize();
            const wxSize hostSize = host->GetSize();
            host->SetSize(hostSize.x + kPanelWidth - panel.x, hostSize.y + kPanelHeight - panel.y);
            frame->SetClientSize(host->GetSize());
        }
        host->Layout();
        viewWaitFor([] { return true; });
    }

    bool plotting() const
    {
        for (std::size_t i = 0; i < view->laneCount(); ++i)
            if (view->lane(i)->isPlotting())
                return true;
        return false;
    }

    void awaitPlots()
    {
        // The first paint asks for the plots; the results come back on the GUI queue.
        paintFrame();
        viewWaitFor([&] { return !plotting(); });
        paintFrame();
    }

    void paintFrame()
    {
        wxMemoryDC dc(screen.IsOk() ? screen : (screen = wxBitmap(kPanelWidth, kPanelHeight, 24)));
        view->tracePanel()->canvas().invalidate();
        view->tracePanel()->canvas().paint(dc, false);
    }

    BenchLogContext context;
    ryn::LogFilePtr file;
    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    std::unique_ptr<ryn::LogViewImpl> view;
    wxBitmap screen;
    std::vector<ryn::ChannelEnvelope> envelopes;
    bool loadDelivered = false;
};

// One view at a time: a second top-level view beside the first would be measured too.
ViewBench& viewBench(std::uint64_t samples)
{
    static std::unique_ptr<ViewBench> bench;
    static std::uint64_t shown = 0;
    if (!bench || shown != samples)
    {
        bench.reset();
        bench = std::make_unique<ViewBench>(samples);
        shown = samples;
    }
    return *bench;
}

void BM_LogViewFrame(benchmark::State& state)
{
    ViewBench& bench = viewBench(10000000);
    const wxSize panel = bench.view->tracePanel()->GetClientSize();
    state.counters["panel_w"] = panel.x;
    state.counters["panel_h"] = panel.y;
    for (auto _ : state)
        bench.paintFrame();
}
BENCHMARK(BM_LogViewFrame)->Unit(benchmark::kMillisecond);

void BM_PanelSizedBlit(benchmark::State& state)
{
    startToolkit();
    wxBitmap image(kPanelWidth, kPanelHeight, 24);
    {
        wxMemoryDC paint(image);
        paint.SetBackground(*wxWHITE_BRUSH);
        paint.Clear();
    }
    wxBitmap screen(kPanelWidth, kPanelHeight, 24);
    wxMemoryDC dc(screen);
    wxMemoryDC source;
    source.SelectObjectAsSource(image);
    for (auto _ : state)
        dc.Blit(0, 0, kPanelWidth, kPanelHeight, &source, 0, 0, wxCOPY);
}
BENCHMARK(BM_PanelSizedBlit)->Unit(benchmark::kMillisecond);

// What one image pass pays to reach the pixels between drawing through the device context: the
// cairo surface in place, and for comparison the toolkit's raw-data access, which converts the
// bitmap to a pixbuf and back.
void BM_RawPixelTakeOut(benchmark::State& state)
{
    startToolkit();
    wxBitmap image(kPanelWidth, kPanelHeight, 24);
    wxMemoryDC dc(image);
    for (auto _ : state)
    {
        dc.DrawPoint(0, 0);
        const ulvo::gui::wx::DCPixels pixels(dc);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RawPixelTakeOut)->Unit(benchmark::kMicrosecond);

void BM_ToolkitRawDataTakeOut(benchmark::State& state)
{
    startToolkit();
    wxBitmap image(kPanelWidth, kPanelHeight, 24);
    for (auto _ : state)
    {
        {
            wxMemoryDC dc(image);
            dc.DrawPoint(0, 0);
        }
        wxNativePixelData data(image);
        benchmark::DoNotOptimize(data.GetRowStride());
    }
}
BENCHMARK(BM_ToolkitRawDataTakeOut)->Unit(benchmark::kMillisecond);

// A cursor move: the panel takes the new cursor and asks for its two old and new 3-pixel
// columns to be shown again; the paint that follows copies those columns from the cached image
// and draws the line.
void BM_LogViewCursorMove(benchmark::State& state)
{
    ViewBench& bench = viewBench(10000000);
    ryn::LogTracePanel* panel = bench.view->tracePanel();
    const ryn::RangeVariant range = bench.view->viewRange();
    wxBitmap cached(kPanelWidth, kPanelHeight, 24);
    wxMemoryDC source;
    source.SelectObjectAsSource(cached);
    wxMemoryDC dc(bench.screen);
    int step = 0;
    int previous = bench.view->cursorPixel();
    for (auto _ : state)
    {
        step = (step + 7) % 1000;
        const ryn::LogCursor cursor = ryn::toLogCursor(range.lerp(step / 1000.0));
        bench.view->setCursor(cursor);
        const int column = bench.view->pixelOf(cursor);
        for (int x : {previous, column})
            dc.Blit(x + panel->margin() - 1, 0, 3, kPanelHeight, &source, x + panel->margin() - 1, 0);
        dc.SetPen(*wxRED_PEN);
        dc.DrawLine(panel->margin() + column, 0, panel->margin() + column, kPanelHeight);
        previous = column;
    }
}
BENCHMARK(BM_LogViewCursorMove)->Unit(benchmark::kMicrosecond);

// Bytes allocated by one whole frame, which must not grow with the samples behind the plots.
void BM_LogViewFrameBytes(benchmark::State& state)
{
    ViewBench& bench = viewBench(static_cast<std::uint64_t>(state.range(0)));
    bench.view->zoomToAll();
    bench.awaitPlots();
    std::uint64_t bytes = 0;
    std::uint64_t frames = 0;
    const ryn::LogTraceLayer* watched = bench.view->lane(0)->trace(0)->layer(0);
    const std::uint64_t requests = watched ? watched->requestCount() : 0;
    for (auto _ : state)
    {
        const std::uint64_t before = ryn::bench::allocatedBytes();
        bench.paintFrame();
        bytes += ryn::bench::allocatedBytes() - before;
        ++frames;
    }
    state.counters["bytes_per_frame"] = frames ? double(bytes) / double(frames) : 0.0;
    state.counters["new_plots"] = watched ? double(watched->requestCount() - requests) : 0.0;
}
BENCHMARK(BM_LogViewFrameBytes)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// One wheel notch from the event to the painted frame with the new plot, envelope on; the
// argument is the view's span as a power of ten below the whole log. The panel holds its paint
// while the plots it asked for are on their way, so a step paints once.
void BM_LogViewWheelZoomStep(benchmark::State& state)
{
    ViewBench& bench = viewBench(10000000);
    ryn::LogViewImpl& view = *bench.view;
    const ryn::RangeVariant full = view.fullRange();
    const double fraction = std::pow(10.0, -static_cast<double>(state.range(0)));
    const ryn::RangeVariant start(full.lerp(0.5 - fraction / 2), full.lerp(0.5 + fraction / 2));
    view.setViewRange(start);
    view.setCursor(ryn::toLogCursor(full.lerp(0.5)));
    bench.awaitPlots();
    bool in = true;
    double eventMs = 0.0;
    double plotMs = 0.0;
    double paintMs = 0.0;
    std::int64_t steps = 0;
    std::int64_t backgroundsDrawn = 0;
    std::int64_t backgroundsReady = 0;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = in ? 120 : -120;
        wheel.m_wheelDelta = 120;
        in = !in;
        const auto start = Clock::now();
        view.tracePanel()->GetEventHandler()->ProcessEvent(wheel);
        const auto handled = Clock::now();
        viewWaitFor([&] { return !bench.plotting(); });
        const auto plotted = Clock::now();
        bench.paintFrame();
        paintMs += ms(Clock::now() - plotted);
        const ryn::LaneBackdrop::Source source = view.tracePanel()->backdrop().lastSource();
        backgroundsDrawn += source == ryn::LaneBackdrop::Source::Drawn ? 1 : 0;
        backgroundsReady += source == ryn::LaneBackdrop::Source::AlreadyThere ? 1 : 0;
        eventMs += ms(handled - start);
        plotMs += ms(plotted - handled);
        ++steps;
    }
    state.counters["event_ms"] = steps ? eventMs / double(steps) : 0.0;
    state.counters["plots_ms"] = steps ? plotMs / double(steps) : 0.0;
    state.counters["paint_ms"] = steps ? paintMs / double(steps) : 0.0;
    // Steps whose background was drawn rather than put together from kept pixels.
    state.counters["bg_drawn"] = steps ? double(backgroundsDrawn) / double(steps) : 0.0;
    // Steps whose background was put in while their plots were on their way.
    state.counters["bg_ready"] = steps ? double(backgroundsReady) / double(steps) : 0.0;
    state.counters["span_s"] = [&]
    {
        const ryn::RangeVariant r = view.viewRange();
        return double((std::get<ryn::TimeValue>(r.end()) - std::get<ryn::TimeValue>(r.begin())).count()) /
               1e9;
    }();
}
BENCHMARK(BM_LogViewWheelZoomStep)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Wall and CPU milliseconds of the process (every thread) since construction.
struct Stopwatch
{
    using Clock = std::chrono::steady_clock;
    static double cpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    double wallMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
    double cpuSpentMs() const { return cpuMs() - cpu; }

    Clock::time_point start = Clock::now();
    double cpu = cpuMs();
};

// A new view, from its creation to its first complete frame, with or before the envelopes.
std::pair<double, double> timeNewView(ViewBench& bench, bool envelopes)
{
    bench.closeView();
    if (!envelopes)
        bench.swapEnvelopes();
    const Stopwatch watch;
    bench.openView();
    const std::pair<double, double> spent{watch.wallMs(), watch.cpuSpentMs()};
    if (!envelopes)
        bench.swapEnvelopes();
    return spent;
}

void BM_NewViewFirstFrame(benchmark::State& state)
{
    ViewBench& bench = viewBench(10000000);
    const bool envelopes = state.range(0) != 0;
    double cpu = 0;
    for (auto _ : state)
    {
        const auto [wall, cpuMs] = timeNewView(bench, envelopes);
        state.SetIterationTime(wall / 1e3);
        cpu += cpuMs;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.SetLabel(envelopes ? "with envelopes (goal <= 16 ms)" : "before envelopes (goal <= 33 ms)");
}
BENCHMARK(BM_NewViewFirstFrame)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

struct WheelSteps
{
    std::vector<double> wall;
    double cpuMs = 0;
};

// 200 wheel notches in, each about a cursor put where no step has been, from the event to the
// painted frame with its new plots; every 20 notches the view goes back to the whole log.
WheelSteps timeFreshWheelSteps(ViewBench& bench)
{
    ryn::LogViewImpl& view = *bench.view;
    const ryn::RangeVariant full = view.fullRange();
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    WheelSteps steps;
    for (int group = 0; group < 10; ++group)
    {
        view.setViewRange(full);
        bench.awaitPlots();
        for (int notch = 0; notch < 20; ++notch)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const ryn::RangeVariant shown = view.viewRange();
            view.setCursor(ryn::toLogCursor(shown.lerp(0.05 + 0.9 * double(state % 100000) / 100000.0)));
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.m_wheelRotation = 120;
            wheel.m_wheelDelta = 120;
            const Stopwatch watch;
            view.tracePanel()->GetEventHandler()->ProcessEvent(wheel);
            viewWaitFor([&] { return !bench.plotting(); });
            bench.paintFrame();
            steps.wall.push_back(watch.wallMs());
            steps.cpuMs += watch.cpuSpentMs();
        }
    }
    std::sort(steps.wall.begin(), steps.wall.end());
    return steps;
}

double percentile95(const std::vector<double>& sorted)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}

void BM_FreshWheelSteps(benchmark::State& state)
{
    ViewBench& bench = viewBench(10000000);
    WheelSteps steps;
    for (auto _ : state)
    {
        steps = timeFreshWheelSteps(bench);
        double total = 0;
        for (const double ms : steps.wall)
            total += ms;
        state.SetIterationTime(total / 1e3 / double(steps.wall.size()));
    }
    state.counters["p95_ms"] = percentile95(steps.wall);
    state.counters["worst_ms"] = steps.wall.back();
    state.counters["cpu_ms"] = steps.cpuMs / double(steps.wall.size());
    state.SetLabel("mean of 200 steps (goal p95 <= 16 ms, worst <= 33 ms)");
}
BENCHMARK(BM_FreshWheelSteps)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One fresh process: its first new views before and with the envelopes, then 200 fresh steps.
void runFreshRound()
{
    ViewBench& bench = viewBench(10000000);
    const auto before = timeNewView(bench, false);
    const auto with = timeNewView(bench, true);
    ryn::bench::printFreshFigure("new_view_before_envelopes_wall_ms", before.first);
    ryn::bench::printFreshFigure("new_view_before_envelopes_cpu_ms", before.second);
    ryn::bench::printFreshFigure("new_view_with_envelopes_wall_ms", with.first);
    ryn::bench::printFreshFigure("new_view_with_envelopes_cpu_ms", with.second);
    const WheelSteps steps = timeFreshWheelSteps(bench);
    ryn::bench::printFreshFigure("wheel_step_p95_wall_ms", percentile95(steps.wall));
    ryn::bench::printFreshFigure("wheel_step_worst_wall_ms", steps.wall.back());
    ryn::bench::printFreshFigure("wheel_step_mean_cpu_ms", steps.cpuMs / double(steps.wall.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // The log's limits and envelopes go to a cache of its own, removed at the end.
    const std::filesystem::path cache = ryn::bench::makeTempFolder("ryn-bench-logview") / "cache";
    std::filesystem::create_directories(cache);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "new log view and fresh wheel steps, 4 lanes x 4 traces x 10 M samples (goal: "
        "a 16 ms frame)",
        ryn::bench::runFreshProcesses());
    return 0;
}
