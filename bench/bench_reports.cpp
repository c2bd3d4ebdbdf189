// The reports over one log of 20 channels with 500,000 samples each (10 M samples) in 50 laps:
// the channel report's whole calculation on its worker beside a plain loop that computes the
// same statistics through the same readers (goal 1.5 times it); laying out a result of 50 laps x
// 18 statistics x 20 channels and painting the grid (goal one 16 ms frame); and a time report
// rebuild of 200 laps x 40 segments (goal a third of a frame). Needs an X display (xvfb-run).
#include "bench_freshprocesses.h"
#include "fake_log_source.h"
#include "reports_channelreportview.h"
#include "reports_reportgrid.h"

#include "log_channelsamplereader.h"
#include "log_channelsmodel.h"
#include "log_datasource.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"
#include "log_track.h"

#include "reportdata_timereportmodel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int kChannels = 20;
constexpr int kSamples = 500000;
constexpr int kLaps = 50;
constexpr std::int64_t kPeriod = 1000000;
// kPeriod makes the product 64 bits wide; 5 x 10^11 would not fit an int. A lap is 10^10 time
// units long, or 10,000 samples.
constexpr std::int64_t kLapLength = kSamples * kPeriod / kLaps;

class BenchContext : public ryn::LogContext
{
public:
    BenchContext() : ranges(model) {}
    // A handler hears both the file model and the ranges, since either can change what a report
    // shows.
    void addHandler(ulvo::GuardedObject* handler) override
    {
        model.addListener(handler);
        ranges.addListener(handler);
    }
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return &ranges; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return channels; }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    void notifyChanged() override {}

    // Must stay declared before the ranges: members are constructed in this order, and the
    // constructor hands the model to them.
    ryn::LogFileModel model;
    ryn::Ranges ranges;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
    // Not owned. It is null until Project has built the channels model, which itself needs this
    // context first.
    ryn::ChannelsModel* channels = nullptr;
};

// Keeps the GUI thread's queue running while it waits, so that functions posted to that queue can
// run and make the condition true. There is no time limit: a condition that never comes true waits
// forever. The sleep between checks can add some 200 microseconds or more to a measured time.
void waitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Creating the channels, requesting them and looking them up all go through this function, so the
// names match: "Channel 00" to "Channel 19".
ulvo::String channelName(int i)
{
    return ulvo::String::Format(L"Channel %02d", i);
}

// The loaded log with the models around it, shared by all the benchmarks of this program. The
// context is declared before the channels model and so outlives it; the log files are closed in
// the destructor's body, while both still exist.
struct Project
{
    Project()
    {
        ryn::LogFilePtr file = context.model.createLogFile(L"/bench/reports.fake");
        // Set before the file is opened, so the data comes from memory and the path above is only
        // a name.
        file->impl().setSourceFactory(
            [](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                for (int c = 0; c < kChannels; ++c)
                {
                    std::vector<double> values(kSamples);
                    // Each channel has its own frequency and is shifted by its number, so no two
                    // carry the same values.
                    for (int i = 0; i < kSamples; ++i)
                        values[static_cast<std::size_t>(i)] = std::sin(i * 0.001 * (c + 1)) * 100.0 + c;
                    source->addChannelData(
                        ryn::testing::fakeFixedRateChannel(channelName(c), kPeriod, values));
                }
                // The duration, 5 x 10^11, is exactly the 50 laps laid end to end.
                source->setDuration(kSamples * kPeriod);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        // The layer and the channels model are made only once the file reports itself loaded.
        waitFor([&] { return file->isLoaded(); });
        context.getLayers().addLayer(file.get(), -1);
        log = file.get();
        channels = ulvo::RCPtr<ryn::ChannelsModel>(new ryn::ChannelsModel(&context));
        context.channels = channels.get();
    }
    ~Project() { context.model.closeAllLogFiles(); }

    // One lap group of one row per lap, every channel with the given statistics.
    ChannelReportRequest request(std::uint32_t mask)
    {
        // The lap times are computed here and not taken from the log, so the laps that the time
        // report benchmark stores in the shared source do not alter this request.
        ChannelReportRequest out;
        for (int c = 0; c < kChannels; ++c)
            out.channels.push_back({channelName(c), mask});
        ChannelReportLayer entry;
        entry.layer = ryn::LayerPtr(context.model.getLayers().getMainLayer());
        entry.name = L"All";
        // Neighbouring laps share a boundary: lap 3 runs from 30,000,000,000 to 40,000,000,000,
        // where lap 4 starts.
        for (int lap = 0; lap < kLaps; ++lap)
            entry.groups.push_back(
                {ulvo::String::Format(L"Lap %d", lap), {{lap * kLapLength, (lap + 1) * kLapLength, {}, {}}}});
        out.layers.push_back(entry);
        out.mainLayer = entry.layer;
        return out;
    }

    BenchContext context;
    ryn::LogFile* log = nullptr;
    ulvo::RCPtr<ryn::ChannelsModel> channels;
};

Project& project()
{
    static Project shared;
    return shared;
}

void BM_ChannelReportCalculation(benchmark::State& state)
{
    Project& p = project();
    ChannelReportThread worker;
    const ChannelReportRequest request = p.request(ChannelReportModel::kDefaultMask);
    ChannelReportRequest result;
    for (auto _ : state)
    {
        // The counter lives for one iteration and the slot refers to it, so the slot is
        // disconnected before the iteration ends. A slot left connected would write to a dead
        // variable at the next completion.
        int done = 0;
        worker.completed.connect(p.channels.get(), [&] { ++done; });
        worker.setRequest(request);
        waitFor([&] { return done > 0; });
        worker.completed.disconnectReceiver(p.channels.get());
    }
    // Fetched once after the loop, which keeps taking the result out of the measured time.
    worker.getResult(result);
    benchmark::DoNotOptimize(result.layers.data());
    state.counters["samples"] = double(kChannels) * kSamples;
    state.counters["goal_ratio"] = 1.5;
}
// The calculation runs on the worker while this thread mostly sleeps in waitFor, so this thread's
// CPU time would say little. Real time and the CPU time of the whole process count the worker too.
BENCHMARK(BM_ChannelReportCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The reference: the same statistics in a plain loop over the same readers.
void BM_PlainStatisticsLoop(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state)
    {
        double checksum = 0;
        for (int c = 0; c < kChannels; ++c)
        {
            // One reader serves all laps of a channel, moving forward from lap to lap by seeking.
            ryn::ChannelSampleReader reader(p.log->findChannel(channelName(c)), 256);
            for (int lap = 0; lap < kLaps; ++lap)
            {
                const std::int64_t end = (lap + 1) * kLapLength;
                if (!reader.seekTime(lap * kLapLength))
                    continue;
                double least = INFINITY, most = -INFINITY, mean = 0, squares = 0, first = NAN, last = NAN;
                std::int64_t n = 0;
                // The end is exclusive: a sample exactly on a boundary counts for the next lap.
                // Lap 0 takes samples 0 to 9,999 and lap 1 begins with sample 10,000.
                while (reader.isValid() && reader.currentTime() < end)
                {
                    const double x = reader.currentAsReal();
                    if (!std::isnan(x))
                    {
                        if (n == 0)
                            first = x;
                        // Counted before the update, so the weight below is (n-1)/n. For the first
                        // value that is 0, and its distance from the initial mean of 0 adds
                        // nothing to the squares.
                        ++n;
                        const double d = x - mean;
                        mean += d / double(n);
                        squares += (double(n - 1) / double(n)) * d * d;
                        least = std::min(least, x);
                        most = std::max(most, x);
                        last = x;
                    }
                    reader.next();
                }
                // The maximum with 1 avoids dividing by zero in a lap that holds nothing but NaN.
                // The checksum is never compared; it only keeps all the statistics in use.
                checksum += least + most + mean + std::sqrt(squares / double(std::max<std::int64_t>(n, 1))) +
                            first + last;
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
}
BENCHMARK(BM_PlainStatisticsLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Runs its body once. Only ShownReport needs it, so the calculation and time report benchmarks do
// not start the toolkit themselves.
void startToolkit()
{
    static const bool started = []
    {
        // Has to come before wxEntryStart, because GDK picks its backend when it is initialised.
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        // A writable array, since the toolkit takes argv as plain char pointers.
        char name[] = "bench_reports";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        return true;
    }();
    (void)started;
}

struct ShownReport
{
    ShownReport()
    {
        // The log loads before the toolkit runs, as in the other benchmarks of this program.
        Project& p = project();
        startToolkit();
        // The application object started above is remembered and put back after the App is built,
        // so wxTheApp remains the one that was initialised, whatever the App's constructor
        // installs.
        wxAppConsole* suite = wxAppConsole::GetInstance();
        app = std::make_unique<ulvo::gui::wx::App>();
        wxAppConsole::SetInstance(suite);
        app->resources().addTable(programImageResources());
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1920, 1080));
        // The view is a child of the frame and belongs to it; the pointer kept here does not own
        // it.
        view = new ChannelReportView(frame);
        view->SetSize(0, 0, 1920, 1080);
        frame->Show();
        ChannelReportModel& model = view->model();
        model.setAxes({{AxisLayer, false}, {AxisGroup, true}}, {{AxisChannel, true}, {AxisStatistic, true}});
        // The full result of 18 statistics, computed once.
        ChannelReportThread& worker = model.worker();
        int done = 0;
        worker.completed.connect(view, [&] { ++done; });
        // Sets the lowest bits, one per statistic: with 18 of them, (1 << 18) - 1 = 262,143, bits
        // 0 to 17.
        worker.setRequest(p.request((1u << kChannelReportStatCount) - 1));
        waitFor([&] { return done > 0; });
        worker.completed.disconnectReceiver(view);
        // At least half a second of event handling, so that showing and sizing the window is dealt
        // with before anything is timed.
        for (int i = 0; i < 100; ++i)
        {
            wxYield();
            wxMilliSleep(5);
        }
    }

    // Refresh only marks the viewport as needing a repaint; Update paints it at once, inside the
    // caller's timing. Without Update the painting would wait for the event loop and escape the
    // measurement.
    void layOutAndPaint()
    {
        view->model().onResult();
        view->grid().viewport()->Refresh(false);
        view->grid().viewport()->Update();
    }

    std::unique_ptr<ulvo::gui::wx::App> app;
    wxFrame* frame = nullptr;
    ChannelReportView* view = nullptr;
};

ShownReport& shownReport()
{
    // Its constructor calls project(), so the project is finished first and, as statics go in
    // reverse order, destroyed after this one.
    static ShownReport shared;
    return shared;
}

void BM_ChannelReportLayoutAndFirstPaint(benchmark::State& state)
{
    ShownReport& report = shownReport();
    for (auto _ : state)
        report.layOutAndPaint();
    state.counters["cells"] = double(report.view->model().rowCount()) * report.view->model().columnCount();
    // Reported beside the time for the reader to compare; nothing fails when it is exceeded.
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_ChannelReportLayoutAndFirstPaint)->Unit(benchmark::kMillisecond);

// The two halves of it: the model's layout of the result (with the view's column sizing, which
// follows its reset) and a repaint of the grid alone.
void BM_ChannelReportLayoutOnly(benchmark::State& state)
{
    ShownReport& report = shownReport();
    for (auto _ : state)
        report.view->model().onResult();
}
BENCHMARK(BM_ChannelReportLayoutOnly)->Unit(benchmark::kMillisecond);

void BM_ChannelReportPaintOnly(benchmark::State& state)
{
    ShownReport& report = shownReport();
    for (auto _ : state)
    {
        report.view->grid().viewport()->Refresh(false);
        report.view->grid().viewport()->Update();
    }
}
BENCHMARK(BM_ChannelReportPaintOnly)->Unit(benchmark::kMillisecond);

void BM_TimeReportRebuild(benchmark::State& state)
{
    Project& p = project();
    ryn::Track track;
    constexpr int kSegments = 40;
    for (int s = 0; s < kSegments; ++s)
    {
        ryn::TrackSegment segment;
        segment.name = ulvo::String::Format(L"T%d", s);
        // Segments start at 0, 100, 200 and so on up to 3,900; numbers 0, 3, 6 and so on are
        // straights and the others left turns.
        segment.startDistance = s * 100.0;
        segment.kind = s % 3 == 0 ? ryn::TrackSegment::Straight : ryn::TrackSegment::LeftTurn;
        track.params.segments.push_back(segment);
    }
    p.context.setTrack(track);
    std::vector<ryn::LapRecord> laps(200);
    for (int i = 0; i < 200; ++i)
    {
        ryn::LapRecord& lap = laps[static_cast<std::size_t>(i)];
        // The LL keeps the product in 64 bits. Lap 2 runs from 5,000,000,000 to 7,500,000,000, and
        // the 200 laps together fill the log's duration exactly.
        lap.start = i * 2500000000LL;
        lap.end = lap.start + 2500000000LL;
        lap.length = lap.end - lap.start;
        // Crossings are 60,000,000 apart plus a repeatable variation below 1,000,000, so they stay
        // in order, and the last, below 2,341,000,000 after the start, is inside the lap. Lap 1,
        // segment 2: 2,500,000,000 + 120,000,000 + 217,377 = 2,620,217,377.
        for (int s = 0; s < kSegments; ++s)
            lap.beaconCrossings.push_back(
                {s * 100.0, lap.start + s * 60000000LL + (i * 7919 + s * 104729) % 1000000});
    }
    p.log->getDataSource()->setLaps(laps);
    p.context.model.getLayers().setMainLayer(p.log, -1);
    TimeReportModel model;
    model.setContext(&p.context);
    for (auto _ : state)
        model.rebuild();
    state.counters["cells"] = double(model.rows().size()) * model.columns().size();
    state.counters["goal_ms"] = 16.7 / 3;
    // The model is local but the project's context lives on, so the two are parted before the
    // model is destroyed.
    model.setContext(nullptr);
}
BENCHMARK(BM_TimeReportRebuild)->Unit(benchmark::kMillisecond);

// One fresh process: the first layout and paint, which pays for the glyph caches and the first
// pages, then the median of nine more, in milliseconds and in 16 ms frames.
void runFreshRound()
{
    using Clock = std::chrono::steady_clock;
    // Loading the log, starting the toolkit and computing the result all happen here, before the
    // clock starts.
    ShownReport& report = shownReport();
    const auto timed = [&]
    {
        const auto start = Clock::now();
        report.layOutAndPaint();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double first = timed();
    std::vector<double> later;
    for (int i = 0; i < 9; ++i)
        later.push_back(timed());
    std::sort(later.begin(), later.end());
    // Nine sorted times, so index 4 is the true middle. A median of 24 ms is reported as 1.5
    // frames.
    const double median = later[later.size() / 2];
    ryn::bench::printFreshFigure("layout_paint_first_ms", first);
    ryn::bench::printFreshFigure("layout_paint_first_frames", first / 16);
    ryn::bench::printFreshFigure("layout_paint_median_ms", median);
    ryn::bench::printFreshFigure("layout_paint_median_frames", median / 16);
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "Channel report onResult plus first paint, 50 laps x 18 statistics x 20 "
        "channels (goal one 16 ms frame)",
        runFreshRound);
}
