// One frame of the 2-D line chart: a data set of 1,000,000 samples laid out and drawn into a
// 1600 x 900 bitmap, each pixel column's run of samples reduced to the points that shape it; the
// goal is under 16 ms. Reference in the same run: the same frame drawing every sample. The frame
// samples and strokes on several threads: times are wall times. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_chart2d.h"

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_chart2d";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        return true;
    }();
    (void)started;
}

constexpr double kSamples = 1'000'000;

// `noise` is the share of fast noise on the slow wave: with it every pixel column holds a tall run
// of samples, the hardest case for the line drawing.
void drawChartFrame(benchmark::State& state, bool decimate, double noise)
{
    startToolkit();
    auto x = std::make_shared<uw::ChartAxis>();
    x->max = kSamples;
    auto y = std::make_shared<uw::ChartAxis>();
    y->horizontal = false;
    y->min = -2;
    y->max = 2;
    auto set = std::make_shared<uw::ChartDataSet>();
    set->bindings.push_back({[](double t) { return t; },
                             {},
                             x,
                             [](const double* times, double* values, std::size_t count)
                             { std::copy(times, times + count, values); }});
    // Recorded samples read from memory: a slow wave with fast noise on it, as a logged channel
    // looks.
    auto samples = std::make_shared<std::vector<double>>(std::size_t(kSamples));
    for (std::size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] = std::sin(double(i) * 1e-5) + noise * std::sin(double(i) * 0.37);
    set->bindings.push_back({[samples](double t) { return (*samples)[std::size_t(t)]; },
                             {},
                             y,
                             [samples](const double* times, double* values, std::size_t count)
                             {
                                 for (std::size_t i = 0; i < count; ++i)
                                     values[i] = (*samples)[std::size_t(times[i])];
                             }});
    set->end = kSamples - 1;
    auto layer = std::make_shared<uw::ChartLayer2DLine>(set);
    layer->setDecimation(decimate);
    uw::Chart2D chart;
    chart.addLayer(layer);
    wxBitmap bitmap(1600, 900, 24);
    uw::ChartRendererGC renderer;
    for (auto _ : state)
    {
        renderer.begin(bitmap);
        chart.layout(wxRect(bitmap.GetSize()), renderer);
        chart.draw(renderer);
        renderer.end();
    }
    state.counters["points"] = double(layer->points().size());
}

void BM_Chart2DFrame_1M(benchmark::State& state)
{
    drawChartFrame(state, true, 0.3);
}
BENCHMARK(BM_Chart2DFrame_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Chart2DFrame_1M_Smooth(benchmark::State& state)
{
    drawChartFrame(state, true, 0.001);
}
BENCHMARK(BM_Chart2DFrame_1M_Smooth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Chart2DFrame_1M_EveryPoint(benchmark::State& state)
{
    drawChartFrame(state, false, 0.3);
}
BENCHMARK(BM_Chart2DFrame_1M_EveryPoint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
