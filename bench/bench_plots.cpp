// The plot workers over 10 M samples against plain loops doing the least of the same work: the XY
// plot (solid, and density with radius 5) against reading the two channels and counting pixels,
// the histogram against std::lower_bound over the same reader, and the spectrum (segments of
// 4096) against scipy.signal.welch on the same samples. Ours and the reference alternate. The XY
// plot panel at 1920 x 1080 over a 10 M-sample log on disk repaints against one 16 ms frame; it
// needs an X display. Five fresh processes at the end give each figure's median and worst.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "bench_themes.h"

#include "graphdata_fftthread.h"
#include "graphdata_histogramthread.h"
#include "graphdata_xyplotthread.h"

#include "graphs_registration.h"
#include "graphs_xyplotpanel.h"
#include "project_appproject.h"
#include "theme_settings.h"

#include "log_file.h"
#include "log_layers.h"
#include "log_logfilemodel.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr std::uint64_t kSamples = 10'000'000;
constexpr std::int64_t kPeriod = 1'000'000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

double benchX(std::uint64_t i)
{
    return std::sin(double(i) * 1e-4) * 2.0 + double((i * 2654435761u) % 1000) * 1e-4;
}

double benchY(std::uint64_t i)
{
    return std::cos(double(i) * 3e-5) * 100.0 + 150.0 + double((i * 40503u) % 997) * 1e-2;
}

struct PlotLog
{
    PlotLog()
    {
        std::vector<double> x(kSamples), y(kSamples);
        for (std::uint64_t i = 0; i < kSamples; ++i)
        {
            x[i] = benchX(i);
            y[i] = benchY(i);
        }
        ryn::testing::TestLog log;
        log.duration = std::int64_t(kSamples) * kPeriod;
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"X", kPeriod, x));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Y", kPeriod, y));
        file = project.open(log);
        project.awaitLoaded(file);
        project.model().getLayers().setMainLayer(file, -1);
        samples = std::move(x);
    }
    ryn::testing::TestLogContext project;
    ryn::LogFile* file = nullptr;
    std::vector<double> samples;
};

PlotLog& plotLog()
{
    static PlotLog log;
    return log;
}

ryn::XYPlotSettings xySettings(bool density)
{
    ryn::XYPlotSettings s;
    s.plotWidth = kWidth;
    s.plotHeight = kHeight;
    s.axes[0].channel = L"X";
    s.axes[0].is_manual_scale = true;
    s.axes[0].user_range = {-2.5, 2.5};
    s.axes[1].channel = L"Y";
    s.axes[1].is_manual_scale = true;
    s.axes[1].user_range = {0, 300};
    s.is_solid_colour = !density;
    s.is_density_plot = density;
    s.density_plot_radius = 5;
    s.density_plot_show_points = false;
    for (int i = 0; i < 256; ++i)
        s.colourTable[i] = ryn::packRgba(std::uint8_t(i), 0, 0);
    return s;
}

void plotXYOnce(bool density)
{
    PlotLog& log = plotLog();
    ryn::XYPlotThread worker;
    worker.request(xySettings(density), log.project);
    ryn::PlotImage image;
    // Polled, not pumped: the event loop's own latency is no part of the plot.
    while (worker.isBusy() || !worker.copyImage(image))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    benchmark::DoNotOptimize(image.rgba.data());
}

// The least an XY plot does: both channels read in step, each pair mapped to a pixel and counted.
void countXYOnce()
{
    PlotLog& log = plotLog();
    ryn::ChannelSampleReader x(log.file->findChannel(L"X")), y(log.file->findChannel(L"Y"));
    x.rewind();
    y.rewind();
    std::vector<std::uint32_t> counts(std::size_t(kWidth) * kHeight);
    while (x.isValid())
    {
        const std::int64_t t = x.currentTime();
        const double vx = x.currentAsReal(), vy = y.valueAtTime(t).toDouble();
        const int c = int((kWidth - 1) * (vx + 2.5) / 5 + 0.5);
        const int r = int((kHeight - 1) * (1 - vy / 300) + 0.5);
        if (c >= 0 && c < kWidth && r >= 0 && r < kHeight)
            ++counts[std::size_t(r) * kWidth + c];
        x.next();
    }
    benchmark::DoNotOptimize(counts.data());
}

void histogramOnce()
{
    PlotLog& log = plotLog();
    ryn::HistogramSettings s;
    s.plotWidth = kWidth;
    s.plotHeight = kHeight;
    s.xAxis.channel = L"X";
    s.binEdges = ryn::evenBinEdges({-2.5, 2.5}, 100);
    ryn::HistogramThread worker;
    worker.requestPlot(s, log.project);
    ryn::PlotImage image;
    while (worker.isBusy() || !worker.copyResult(image))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    benchmark::DoNotOptimize(image.rgba.data());
}

void binSearchOnce()
{
    PlotLog& log = plotLog();
    const std::vector<double> edges = ryn::evenBinEdges({-2.5, 2.5}, 100);
    ryn::ChannelSampleReader reader(log.file->findChannel(L"X"));
    reader.rewind();
    std::vector<std::uint64_t> counts(edges.size() - 1);
    while (reader.isValid())
    {
        const auto at = std::lower_bound(edges.begin(), edges.end(), reader.currentAsReal());
        if (at != edges.begin() && at != edges.end())
            ++counts[std::size_t(at - edges.begin()) - 1];
        reader.next();
    }
    benchmark::DoNotOptimize(counts.data());
}

void spectrumOnce()
{
    ryn::Spectrum spectrum = ryn::welchSpectrum(plotLog().samples, 1000.0, {true, true, 1.0});
    ryn::smoothSpectrum(spectrum.density, 1.0);
    benchmark::DoNotOptimize(spectrum.density.data());
}

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;
constexpr double kFrameMs = 16.0;
// 1 ms records in 100 ns ticks.
constexpr std::uint32_t kTicksPerRecord = 10000;

double cpuNowMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double wallNowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The same two channels as the in-memory log, as floats in a log file with its two time words.
void writePanelLog(const std::filesystem::path& file)
{
    std::string header("L-LE\x04\x02\x00\x00\x04\x00\x00\x00", 12);
    for (const char* name : {"TimeHigh []", "TimeLow []", "X [V]", "Y [V]"})
    {
        header += char(std::strlen(name));
        header += name;
    }
    header += '\0';
    std::ofstream out(file, std::ios::binary);
    out.write(header.data(), std::streamsize(header.size()));
    std::vector<std::uint32_t> block;
    block.reserve(4 * 65536);
    for (std::uint64_t i = 0; i < kSamples; ++i)
    {
        const std::uint64_t ticks = i * kTicksPerRecord;
        const float x = float(benchX(i)), y = float(benchY(i));
        std::uint32_t record[4] = {std::uint32_t(ticks >> 32), std::uint32_t(ticks)};
        std::memcpy(&record[2], &x, 4);
        std::memcpy(&record[3], &y, 4);
        block.insert(block.end(), record, record + 4);
        if (block.size() == block.capacity() || i + 1 == kSamples)
        {
            out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 4));
            block.clear();
        }
    }
}

// The folder every process of the run shares: the first makes it, the fresh ones are told.
std::filesystem::path benchFolder()
{
    constexpr const char* kFolder = "RYN_BENCH_PLOTS_FOLDER";
    if (const char* given = std::getenv(kFolder))
        return given;
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-plots");
    ::setenv(kFolder, folder.c_str(), 1);
    return folder;
}

class PanelPage
{
public:
    PanelPage()
    {
        const std::filesystem::path log = benchFolder() / "xy.wnlog";
        if (!std::filesystem::exists(log))
        {
            writePanelLog(log);
            ryn::bench::settleFile(log);
        }
        startToolkit();
        // Never destroyed: the toolkit goes first at exit.
        m_project = new AppProject;
        if (!m_project->openLogFile(ulvo::String::FromUTF8(log.string())))
            std::abort();
        waitUntil([&] { return m_project->logFileAt(0) && m_project->logFileAt(0)->isLoaded(); }, "loading");
        m_project->getLayers().setMainLayer(m_project->logFileAt(0), -1);
        waitUntil([&] { return m_project->getLayers().getActiveLayerCount() == 1; }, "layering");
        m_frame = new wxFrame(nullptr, wxID_ANY, L"bench_plots");
        m_panel = new ryn::XYPlotPanel(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->SetClientSize(kPageWidth, kPageHeight);
        m_frame->Show();
        m_frame->Layout();
        m_panel->setProject(m_project);
        m_panel->setColourMode(0);
        m_panel->setAxisChannel(ryn::XYPlotPanel::kX, L"X");
        m_panel->setAxisChannel(ryn::XYPlotPanel::kY, L"Y");
        m_panel->setAxisAutoScale(ryn::XYPlotPanel::kX, false);
        m_panel->setAxisAutoScale(ryn::XYPlotPanel::kY, false);
        m_panel->setAxisUserRange(ryn::XYPlotPanel::kX, {-2.5, 2.5});
        m_panel->setAxisUserRange(ryn::XYPlotPanel::kY, {0, 300});
        waitUntil([&] { return m_panel->GetClientSize() == wxSize(kPageWidth, kPageHeight); }, "sizing");
        m_panel->requestThreadData();
        waitUntil(
            [&]
            {
                ryn::PlotImage image;
                return !m_panel->worker().isBusy() && m_panel->worker().copyImage(image) &&
                       image.width == m_panel->plotRect().width && image.height == m_panel->plotRect().height;
            },
            "the plot");
        // The publication's bitmap reaches the panel through the queue.
        const double until = wallNowMs() + 50;
        waitUntil([&] { return wallNowMs() > until; }, "settling");
        m_target = wxBitmap(m_panel->GetClientSize());
    }

    // The whole panel repainted: axes, grids, titles, the worker's picture and the crosshair.
    void paint()
    {
        wxMemoryDC dc(m_target);
        m_panel->canvas().invalidate();
        m_panel->canvas().paint(dc, false);
    }

private:
    void startToolkit()
    {
        static char name[] = "bench_plots";
        ryn::bench::startThemedToolkit(name, m_themes);
        ryn::registerPlotViewTypes();
        m_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(m_loop);
    }

    void waitUntil(const std::function<bool()>& done, const char* what)
    {
        ryn::bench::pumpUntil(*m_loop, done, what);
    }

    ryn::ThemeArray m_themes;
    wxGUIEventLoop* m_loop = nullptr;
    AppProject* m_project = nullptr;
    wxFrame* m_frame = nullptr;
    ryn::XYPlotPanel* m_panel = nullptr;
    wxBitmap m_target;
};

PanelPage& panelPage()
{
    static PanelPage* page = new PanelPage;
    return *page;
}

// Wall milliseconds of one repaint against the frame; CPU beside it.
void BM_XYPlotPanelPaint(benchmark::State& state)
{
    PanelPage& page = panelPage();
    double cpu = 0;
    for (auto _ : state)
    {
        const double before = cpuNowMs();
        page.paint();
        cpu += cpuNowMs() - before;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["frame_ms"] = kFrameMs;
}

void BM_XYPlotSolid(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        plotXYOnce(false);
}

void BM_XYPlotDensity5(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        plotXYOnce(true);
}

void BM_XYPlotReference(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        countXYOnce();
}

void BM_Histogram(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        histogramOnce();
}

void BM_HistogramReference(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        binSearchOnce();
}

void BM_Spectrum(benchmark::State& state)
{
    // The log is made before the clock starts.
    plotLog();
    for (auto _ : state)
        spectrumOnce();
}

// scipy's own time for welch over the same samples, measured inside Python.
void BM_SpectrumScipy(benchmark::State& state)
{
    if (!ryn::testing::pythonOracleAvailable())
    {
        state.SkipWithError("scipy is not installed");
        return;
    }
    const std::string script =
        "import time,numpy as np\nfrom scipy.signal import welch\n"
        "i=np.arange(10000000,dtype=np.uint64)\n"
        "x=np.sin(i*1e-4)*2.0+((i*np.uint64(2654435761))%np.uint64(4294967296)%np.uint64(1000))*1e-4\n"
        "t=time.perf_counter();welch(x,fs=1000.0,window='hann',nperseg=4096,noverlap=2048,detrend='constant')"
        "\n"
        "print(time.perf_counter()-t)\n";
    const std::string path = "/tmp/ryn-bench-welch-" + std::to_string(::getpid()) + ".py";
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fputs(script.c_str(), out);
    std::fclose(out);
    for (auto _ : state)
    {
        std::FILE* pipe = ::popen(("/usr/bin/python3 " + path).c_str(), "r");
        double seconds = 0;
        if (pipe == nullptr || std::fscanf(pipe, "%lf", &seconds) != 1)
            state.SkipWithError("python failed");
        if (pipe != nullptr)
            ::pclose(pipe);
        state.SetIterationTime(seconds);
    }
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_XYPlotSolid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_XYPlotReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_XYPlotDensity5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HistogramReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SpectrumScipy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_XYPlotPanelPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

namespace
{

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One fresh process: each worker and its plain loop alternately, three times, then the panel's
// repaints; the median wall and CPU time of each, and the ratios.
void runFreshRound()
{
    struct Pair
    {
        const char* name;
        std::function<void()> ours, reference;
    };
    const Pair pairs[] = {
        {"xy_solid", [] { plotXYOnce(false); }, countXYOnce},
        {"xy_density5", [] { plotXYOnce(true); }, countXYOnce},
        {"histogram", histogramOnce, binSearchOnce},
    };
    plotLog();
    for (const Pair& pair : pairs)
    {
        std::vector<double> wall[2], cpu[2];
        for (int round = 0; round < 3; ++round)
            for (int side = 0; side < 2; ++side)
            {
                const double w = wallNowMs(), c = cpuNowMs();
                (side == 0 ? pair.ours : pair.reference)();
                wall[side].push_back(wallNowMs() - w);
                cpu[side].push_back(cpuNowMs() - c);
            }
        const std::string name = pair.name;
        ryn::bench::printFreshFigure((name + "_wall_ms").c_str(), median(wall[0]));
        ryn::bench::printFreshFigure((name + "_cpu_ms").c_str(), median(cpu[0]));
        ryn::bench::printFreshFigure((name + "_reference_wall_ms").c_str(), median(wall[1]));
        ryn::bench::printFreshFigure((name + "_reference_cpu_ms").c_str(), median(cpu[1]));
        ryn::bench::printFreshFigure((name + "_ratio_wall").c_str(), median(wall[0]) / median(wall[1]));
        ryn::bench::printFreshFigure((name + "_ratio_cpu").c_str(), median(cpu[0]) / median(cpu[1]));
    }
    std::vector<double> spectrum;
    for (int round = 0; round < 3; ++round)
    {
        const double w = wallNowMs();
        spectrumOnce();
        spectrum.push_back(wallNowMs() - w);
    }
    ryn::bench::printFreshFigure("spectrum_wall_ms", median(spectrum));
    PanelPage& page = panelPage();
    std::vector<double> wall, cpu;
    for (int round = 0; round < 20; ++round)
    {
        const double w = wallNowMs(), c = cpuNowMs();
        page.paint();
        wall.push_back(wallNowMs() - w);
        cpu.push_back(cpuNowMs() - c);
    }
    ryn::bench::printFreshFigure("panel_paint_1920x1080_wall_ms", median(wall));
    ryn::bench::printFreshFigure("panel_paint_1920x1080_cpu_ms", median(cpu));
    ryn::bench::printFreshFigure("panel_paint_1920x1080_frame_ratio", median(wall) / kFrameMs);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = benchFolder();
    // Whatever the program would keep in its home stays in the run's folder.
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Fresh rounds end without destructors, so the fixtures' scratch folders must live in ours.
    std::filesystem::create_directories(folder / "tmp");
    ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        std::fflush(stdout);
        // The toolkit and the project's threads are not torn down: the figures are out.
        std::_Exit(0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("XY plot, histogram and spectrum workers over 10 M samples, and the XY "
                                 "plot panel's repaint at 1920 x 1080 (goals: 2x, 2x, 1.5x, one 16 ms frame)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
