// What a cursor move costs the gauge views at 400 x 300: each kind's value pass over its
// prepared static image, beside a plain blit of the area that pass covers, in the same run with
// the repetitions interleaved. One function per kind and pass; a kind joins with its own pair
// (BM_<Kind>ValuePass, BM_<Kind>...Blit) and a BM_<Kind>CursorMove line for the frame total.
// Items are frames. Needs an X display.
#include "bench_interleavedpasses.h"

#include "gauges_bargauge.h"
#include "gauges_numbergauge.h"
#include "gauges_radargauge.h"
#include "gauges_renderer.h"
#include "gauges_valuesource.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_fittedfont.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 400;
constexpr int kHeight = 300;

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_gaugeviews";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        ulvo::gui::wx::installToolkitSystemColours();
        return true;
    }();
    (void)started;
}

// A channel at the cursor whose value moves on every frame, as when the cursor is dragged.
class MovingSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return true; }
    void getDefaultLabel(ulvo::String& out) const override { out = L"km/h"; }
    double getValue() const override { return value; }
    double getLayerValue(std::uint64_t, bool* valid) const override
    {
        if (valid)
            *valid = true;
        return value;
    }
    bool hasValue(std::uint64_t layer) const override { return hasLayer(layer); }
    bool formatLayerValue(std::uint64_t, ulvo::String& out) const override
    {
        out = fresh ? std::to_wstring(++shown) : std::to_wstring(static_cast<int>(value));
        return true;
    }
    void getRange(double* min, double* max) const override
    {
        *min = 0;
        *max = 300;
    }
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return 0; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0; }

    void step() { value = value > 250 ? 40 : value + 7; }

    double value = 150;
    // Every frame a text not shown before.
    bool fresh = false;
    mutable long shown = 100000;
};

class BenchBarGauge : public ryn::BarGauge
{
public:
    BenchBarGauge() : BarGauge(nullptr) {}

    MovingSource moving;

protected:
    const ryn::ValueSource& reading() const override { return moving; }
    bool layerOutOfRange(unsigned) const override { return false; }
};

// A bar view's two layers: the static image drawn once, the shown image a copy of it with the
// value drawn over.
struct BarViewLayers
{
    explicit BarViewLayers(int orientation)
    {
        gauge.setOrientation(orientation);
        gauge.drawScale(background, wxRect(0, 0, kWidth, kHeight), {});
        copyBackground();
        gauge.drawValue(shown);
    }
    void copyBackground()
    {
        wxMemoryDC dc(shown);
        dc.DrawBitmap(background, 0, 0, false);
    }

    BenchBarGauge gauge;
    wxBitmap background{kWidth, kHeight, 24};
    wxBitmap shown{kWidth, kHeight, 24};
};

void BM_BarValuePass(benchmark::State& state)
{
    startToolkit();
    BarViewLayers bar(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        bar.gauge.moving.step();
        bar.gauge.drawValue(bar.shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarValuePass)
    ->ArgName("horizontal")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The worst case: a text never drawn before on every frame.
void BM_BarValuePassNewText(benchmark::State& state)
{
    startToolkit();
    BarViewLayers bar(0);
    bar.gauge.moving.fresh = true;
    for (auto _ : state)
    {
        bar.gauge.moving.step();
        bar.gauge.drawValue(bar.shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarValuePassNewText)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: the bar area copied as it is, from an image of its size.
void BM_BarAreaBlit(benchmark::State& state)
{
    startToolkit();
    BarViewLayers bar(static_cast<int>(state.range(0)));
    const wxRect area = bar.gauge.barRect();
    wxBitmap source(area.width, area.height, 24);
    {
        wxMemoryDC dc(source);
        dc.DrawBitmap(bar.gauge.fillImage(), 0, 0, false);
    }
    for (auto _ : state)
    {
        wxMemoryDC dc(bar.shown);
        dc.DrawBitmap(source, area.x, area.y, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarAreaBlit)
    ->ArgName("horizontal")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A whole cursor move of one view: the shown image copied from the static one, then the value.
void BM_BarCursorMove(benchmark::State& state)
{
    startToolkit();
    BarViewLayers bar(0);
    for (auto _ : state)
    {
        bar.gauge.moving.step();
        bar.copyBackground();
        bar.gauge.drawValue(bar.shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarCursorMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

// After a property change: the static image with its fill images.
void BM_BarScalePass(benchmark::State& state)
{
    startToolkit();
    BarViewLayers bar(0);
    for (auto _ : state)
    {
        bar.gauge.invalidate();
        bar.gauge.drawScale(bar.background, wxRect(0, 0, kWidth, kHeight), {});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarScalePass)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A number view has no static image: a cursor move paints the whole read-out, here with the
// overlay layer's value in rows below the main one.
struct NumberViewLayer
{
    NumberViewLayer()
    {
        gauge.setRect(wxRect(0, 0, kWidth, kHeight));
        reading.readable = true;
        reading.overlayShown = true;
        paint();
    }
    void step()
    {
        moving.step();
        reading.mainText = std::to_wstring(static_cast<int>(moving.value));
        reading.overlayText = std::to_wstring(static_cast<int>(300 - moving.value));
    }
    void paint()
    {
        wxMemoryDC dc(shown);
        ulvo::gui::DcFontMeasurer measurer(dc);
        gauge.paint(dc, measurer, reading, {});
    }

    ryn::NumberGauge gauge{nullptr};
    MovingSource moving;
    ryn::NumberReading reading;
    wxBitmap shown{kWidth, kHeight, 24};
};

void BM_NumberCursorMove(benchmark::State& state)
{
    startToolkit();
    NumberViewLayer number;
    for (auto _ : state)
    {
        number.step();
        number.paint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberCursorMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A radar view of eight channel tuples in 3D: the graticule drawn once, the points drawn over a
// copy of it on every cursor move.
struct RadarViewLayers
{
    RadarViewLayers()
    {
        gauge.setIs3d(true);
        ryn::RadarGaugeChannels tuples(8);
        for (std::size_t i = 0; i < tuples.size(); ++i)
        {
            const double turn = static_cast<double>(i) / static_cast<double>(tuples.size());
            tuples[i].name = ulvo::String(L"Wheel %0").arg(static_cast<int>(i)).toString();
            tuples[i].x = ryn::ChannelName(ulvo::String(L"X%0").arg(static_cast<int>(i)).toString());
            tuples[i].y = ryn::ChannelName(ulvo::String(L"Y%0").arg(static_cast<int>(i)).toString());
            tuples[i].z = ryn::ChannelName(ulvo::String(L"Z%0").arg(static_cast<int>(i)).toString());
            tuples[i].main = {1.6 * turn - 0.8, 0.8 - 1.6 * turn, turn};
        }
        gauge.setChannels(tuples);
        gauge.drawGraticule(background, wxRect(0, 0, kWidth, kHeight), 0);
        copyBackground();
        gauge.drawPoints(shown, wxRect(0, 0, kWidth, kHeight));
    }
    void copyBackground()
    {
        wxMemoryDC dc(shown);
        dc.DrawBitmap(background, 0, 0, false);
    }
    void moveCursor()
    {
        copyBackground();
        gauge.drawPoints(shown, wxRect(0, 0, kWidth, kHeight));
    }

    ryn::RadarGauge gauge{nullptr};
    wxBitmap background{kWidth, kHeight, 24};
    wxBitmap shown{kWidth, kHeight, 24};
};

void BM_RadarCursorMove(benchmark::State& state)
{
    startToolkit();
    RadarViewLayers radar;
    for (auto _ : state)
        radar.moveCursor();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadarCursorMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The three views of one page repainted for one cursor move: the goal is 2 ms together.
void BM_NumberRadarBarCursorMove(benchmark::State& state)
{
    startToolkit();
    NumberViewLayer number;
    RadarViewLayers radar;
    BarViewLayers bar(0);
    for (auto _ : state)
    {
        number.step();
        number.paint();
        radar.moveCursor();
        bar.gauge.moving.step();
        bar.copyBackground();
        bar.gauge.drawValue(bar.shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberRadarBarCursorMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// Unless told otherwise: five repetitions, interleaved at random, so that ours and the reference
// see the same machine state.
int main(int argc, char** argv)
{
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kAggregatesOnly);
    return 0;
}
