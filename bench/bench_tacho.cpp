// The two passes of a 400 x 400 tacho (bezel, face, three bands, 101 ticks, 11 labels; then the
// value text, needle, hub and gloss) through the renderer on a 32-bit surface, beside the same
// shapes drawn through wxGraphicsContext (Cairo). Items are frames. Needs an X display.
#include "gauges_tachorenderer.h"
#include "gauges_valuesource.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_colours.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 400;

// The initialiser of the static runs once, so every benchmark can call this first, whichever of
// them a filter leaves in the run. The backend is set before wxEntryStart because GTK picks its
// display while starting.
void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_tacho";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        // The theme's tacho colours follow the system colours.
        ulvo::gui::wx::installToolkitSystemColours();
        return true;
    }();
    (void)started;
}

// A constant reading of 7543 on a range of 0 to 10000, so the needle and the value text are the
// same in every frame and the timings do not depend on the data.
class RpmSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return true; }
    void getDefaultLabel(ulvo::String& out) const override { out = L"RPM"; }
    double getValue() const override { return 7543; }
    double getLayerValue(std::uint64_t, bool* valid) const override
    {
        if (valid)
            *valid = false;
        return 0;
    }
    bool hasValue(std::uint64_t layer) const override { return hasLayer(layer); }
    bool formatLayerValue(std::uint64_t, ulvo::String&) const override { return false; }
    void getRange(double* min, double* max) const override
    {
        *min = 0;
        *max = 10000;
    }
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return 0; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0; }
};

// 0 to 10000 rpm shown x1000: 11 labelled major ticks, ten minor ones each, three bands.
struct Tacho
{
    Tacho() : renderer(&source)
    {
        // Scales what is shown: 7543 reads as 7.543 and the end of the range as 10.
        renderer.setMultiplier(0.001);
        ryn::GaugeThresholds thresholds;
        // The bands join without a gap: 6000 to 8000, 8000 to 9000 and 9000 to 10000. Only the
        // middle one is a gradient, so both kinds of shading are part of the background's cost.
        for (double low : {6000.0, 8000.0, 9000.0})
        {
            ryn::GaugeThreshold band;
            band.minimum = low;
            band.maximum = low == 6000.0 ? 8000.0 : low + 1000.0;
            band.shadingType = low == 8000.0 ? ryn::kShadingGradient : ryn::kShadingSolid;
            thresholds.bands.push_back(band);
        }
        renderer.setThresholds(thresholds);
        // The last argument is the length of a row in bytes, 400 * 4 = 1600. The surface is given
        // the vector's own memory, so pixels must not be resized, nor a Tacho copied, while it is
        // attached.
        surface.attach(reinterpret_cast<unsigned char*>(pixels.data()), kSide, kSide, kSide * 4);
    }

    // The order of these members matters: the renderer is constructed with the address of source,
    // so source comes first.
    RpmSource source;
    ryn::TachoRenderer renderer;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kSide * kSide, 0);
    ulvo::gui::AggSurface surface{ulvo::gui::AggSurface::Format::Rgba32};
};

void BM_TachoBackgroundAgg(benchmark::State& state)
{
    startToolkit();
    // Built after the toolkit has started and outside the loop, so the set-up of thresholds and
    // surface is not timed.
    Tacho tacho;
    for (auto _ : state)
    {
        tacho.renderer.drawBackground(tacho.surface, wxRect(0, 0, kSide, kSide), {});
        benchmark::DoNotOptimize(tacho.pixels.data());
    }
    // One item per iteration makes the reported rate frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TachoBackgroundAgg)->Unit(benchmark::kMillisecond);

void BM_TachoValueAgg(benchmark::State& state)
{
    startToolkit();
    Tacho tacho;
    for (auto _ : state)
    {
        // No background is drawn here and the loop does not clear the pixels, so this is the cost
        // of the value pass alone, frame upon frame on the same buffer.
        tacho.renderer.drawValue(tacho.surface, wxRect(0, 0, kSide, kSide), {});
        benchmark::DoNotOptimize(tacho.pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TachoValueAgg)->Unit(benchmark::kMillisecond);

// With the gloss the default style leaves out: a half-opaque fade over most of the dial.
void BM_TachoValueWithGlossAgg(benchmark::State& state)
{
    startToolkit();
    Tacho tacho;
    // Set once before the loop; apart from this property the work is the same as in
    // BM_TachoValueAgg, so the difference between the two is the price of the gloss.
    tacho.renderer.style().realProperty(ryn::TachoReal::GlossOpacity).setTypedValue(0.5);
    for (auto _ : state)
    {
        tacho.renderer.drawValue(tacho.surface, wxRect(0, 0, kSide, kSide), {});
        benchmark::DoNotOptimize(tacho.pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TachoValueWithGlossAgg)->Unit(benchmark::kMillisecond);

// Turns a share of the scale into radians over a sweep of 270 degrees. With y pointing down, 0
// gives 135 degrees (lower left), 0.5 gives 270 (straight up) and 1 gives 405, which is 45 (lower
// right).
double angleOf(double t)
{
    return ((315.0 - 45.0) * t + 135.0) * std::numbers::pi / 180;
}

// The same background through the toolkit's Cairo context: fill, three gradient ellipses (Cairo
// has no conic gradient, so the bezels are linear), three band arcs, 101 tick lines, 12 texts.
void BM_TachoBackgroundGraphicsContext(benchmark::State& state)
{
    startToolkit();
    wxBitmap bitmap(kSide, kSide, 32);
    wxMemoryDC dc(bitmap);
    // Declared after the bitmap and the DC, so the context is destroyed before the things it draws
    // on.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContext(dc));
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    const double c = kSide / 2.0;
    const double r = kSide / 2.0;
    // The font and the label strings are made once, outside the timing; brushes, pens and paths
    // are made anew in every frame.
    const wxFont font(wxFontInfo(wxSize(0, 14)).FaceName("DejaVu Sans").Bold().Italic());
    std::vector<std::wstring> labels;
    for (int i = 0; i <= 10; ++i)
        labels.push_back(std::to_wstring(i) + L".00");
    for (auto _ : state)
    {
        // An opaque fill of the whole square covers the previous frame, so each iteration starts
        // from the same picture.
        gc->SetBrush(wxBrush(wxColour(20, 20, 20)));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->DrawRectangle(0, 0, kSide, kSide);
        gc->SetBrush(
            gc->CreateLinearGradientBrush(0, 0, kSide, kSide, wxColour(220, 220, 220), wxColour(40, 40, 40)));
        gc->DrawEllipse(c - r, c - r, 2 * r, 2 * r);
        const double inner = r * 0.92;
        // The gradient runs the other way from the outer ellipse's, light at the lower right. This
        // ellipse has a radius of 184 pixels and the face 182, which leaves a rim of 2 pixels.
        gc->SetBrush(
            gc->CreateLinearGradientBrush(kSide, kSide, 0, 0, wxColour(220, 220, 220), wxColour(40, 40, 40)));
        gc->DrawEllipse(c - inner, c - inner, 2 * inner, 2 * inner);
        const double face = r * 0.91;
        gc->SetBrush(
            gc->CreateRadialGradientBrush(c, c, c, c, face, wxColour(60, 60, 70), wxColour(10, 10, 10)));
        gc->DrawEllipse(c - face, c - face, 2 * face, 2 * face);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        for (int band = 0; band < 3; ++band)
        {
            wxGraphicsPath arc = gc->CreatePath();
            // Band 0 runs from angleOf(0.6) = 297 degrees to angleOf(0.7) = 324. The pen is 20
            // pixels wide around a radius of 170, so the band covers 160 to 180, the same reach as
            // the major ticks.
            arc.AddArc(c, c, 0.85 * r, angleOf(0.6 + band * 0.1), angleOf(0.7 + band * 0.1), true);
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(200, 40 * band, 0)).Width(0.1 * r)));
            gc->StrokePath(arc);
        }
        // The ticks are gathered into two paths, 90 minor and 11 major, so that each width needs
        // only one pen and one stroke call.
        wxGraphicsPath minor = gc->CreatePath();
        wxGraphicsPath major = gc->CreatePath();
        for (int i = 0; i <= 100; ++i)
        {
            const double a = angleOf(i / 100.0);
            wxGraphicsPath& path = i % 10 == 0 ? major : minor;
            // All ticks start at radius 180 and run inwards: to 160 at every tenth, to 165 halfway
            // between (i = 5, 15 and so on) and to 170 elsewhere. The halfway ones still get the
            // thin pen.
            const double end = i % 10 == 0 ? 0.8 : (i % 10 == 5 ? 0.825 : 0.85);
            path.MoveToPoint(c + std::cos(a) * 0.9 * r, c + std::sin(a) * 0.9 * r);
            path.AddLineToPoint(c + std::cos(a) * end * r, c + std::sin(a) * end * r);
        }
        gc->SetFont(font, wxColour(230, 230, 230, 204));
        for (int i = 0; i <= 10; ++i)
        {
            const double a = angleOf(i / 10.0);
            // DrawText takes the upper left corner, so a fixed shift of 15 and 8 pixels roughly
            // centres the label on its point without measuring the text.
            gc->DrawText(labels[i], c + std::cos(a) * 0.7 * r - 15, c + std::sin(a) * 0.7 * r - 8);
        }
        gc->DrawText(L"RPM", c - 15, 0.35 * kSide - 8);
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(230, 230, 230, 204)).Width(1)));
        gc->StrokePath(minor);
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(230, 230, 230, 204)).Width(3)));
        gc->StrokePath(major);
        // Has the context finish its pending drawing inside the iteration, so that work counts
        // towards this frame.
        gc->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TachoBackgroundGraphicsContext)->Unit(benchmark::kMillisecond);

} // namespace
