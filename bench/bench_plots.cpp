// The plot workers over 10 M samples against plain loops doing the least of the same work: the XY
// plot (solid, and density with radius 5) against reading the two channels and counting pixels,
// the histogram against std::lower_bound over the same reader, and the spectrum (segments of
// 4096) against scipy.signal.welch on the same samples. Ours and the reference alternate.
#include "graphdata_fftthread.h"
#include "graphdata_histogramthread.h"
#include "graphdata_xyplotthread.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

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

void runXY(benchmark::State& state, bool density)
{
    PlotLog& log = plotLog();
    for (auto _ : state)
    {
        ryn::XYPlotThread worker;
        worker.request(xySettings(density), log.project);
        ryn::PlotImage image;
        // Polled, not pumped: the event loop's own latency is no part of the plot.
        while (worker.isBusy() || !worker.copyImage(image))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

void BM_XYPlotSolid(benchmark::State& state)
{
    runXY(state, false);
}

void BM_XYPlotDensity5(benchmark::State& state)
{
    runXY(state, true);
}

// The least an XY plot does: both channels read in step, each pair mapped to a pixel and counted.
void BM_XYPlotReference(benchmark::State& state)
{
    PlotLog& log = plotLog();
    for (auto _ : state)
    {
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
}

void BM_Histogram(benchmark::State& state)
{
    PlotLog& log = plotLog();
    ryn::HistogramSettings s;
    s.plotWidth = kWidth;
    s.plotHeight = kHeight;
    s.xAxis.channel = L"X";
    s.binEdges = ryn::evenBinEdges({-2.5, 2.5}, 100);
    for (auto _ : state)
    {
        ryn::HistogramThread worker;
        worker.requestPlot(s, log.project);
        ryn::PlotImage image;
        while (worker.isBusy() || !worker.copyResult(image))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

void BM_HistogramReference(benchmark::State& state)
{
    PlotLog& log = plotLog();
    const std::vector<double> edges = ryn::evenBinEdges({-2.5, 2.5}, 100);
    for (auto _ : state)
    {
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
}

void BM_Spectrum(benchmark::State& state)
{
    const std::vector<double>& samples = plotLog().samples;
    for (auto _ : state)
    {
        ryn::Spectrum spectrum = ryn::welchSpectrum(samples, 1000.0, {true, true, 1.0});
        ryn::smoothSpectrum(spectrum.density, 1.0);
        benchmark::DoNotOptimize(spectrum.density.data());
    }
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

BENCHMARK_MAIN();
