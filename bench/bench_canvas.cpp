// The window canvas and the knob. One frame of a cursor line moving over a 1920 x 1080 base
// layer: the stale columns are refreshed from the base, the overlay is drawn again and the
// update box is copied out; reference in the same run: a full copy of the same image, which is
// what a paint without the cache costs at the least. One knob drawn at 48 and 96 px; references:
// a plain copy of a bitmap of that size, and the same track, arc and pointer drawn anti-aliased
// by the toolkit's graphics context (cairo). Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_knob.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

wxFrame* benchTopWindow()
{
    static wxFrame* const frame = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_canvas";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        return new wxFrame(nullptr, wxID_ANY, "bench");
    }();
    return frame;
}

// A window of a fixed client size whose update region the benchmark sets, as a paint event would.
class BenchWindow : public wxWindow
{
public:
    BenchWindow(wxWindow* parent, wxSize client) : wxWindow(parent, wxID_ANY), m_client(client) {}
    void setUpdateBox(const wxRect& box) { m_updateRegion = wxRegion(box); }

protected:
    void DoGetClientSize(int* width, int* height) const override
    {
        *width = m_client.x;
        *height = m_client.y;
    }

private:
    wxSize m_client;
};

void drawBenchBase(wxBitmap& bitmap, wxSize size)
{
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 90, 200)));
    for (int x = 0; x < size.x; x += 16)
        dc.DrawLine(x, (x * 7) % size.y, x + 16, ((x + 16) * 7) % size.y);
}

wxBitmap benchScreen(wxSize size)
{
    wxBitmap screen(size, 24);
    return screen;
}

void BM_CanvasCursorFrame(benchmark::State& state)
{
    auto* window = new BenchWindow(benchTopWindow(), {kWidth, kHeight});
    uw::Canvas canvas;
    int cursor = 0;
    canvas.attach(
        window, [](uw::OffscreenBitmap& image) { drawBenchBase(image.bitmap(), image.size()); },
        [&cursor](uw::OffscreenBitmap& image)
        {
            wxMemoryDC dc(image.bitmap());
            dc.SetPen(*wxRED_PEN);
            dc.DrawLine(cursor, 0, cursor, image.size().y);
        });
    wxBitmap screen = benchScreen({kWidth, kHeight});
    wxMemoryDC dc(screen);
    canvas.paint(dc, false);
    for (auto _ : state)
    {
        const wxRect old(cursor - 1, 0, 3, kHeight);
        cursor = (cursor + 7) % kWidth;
        const wxRect now(cursor - 1, 0, 3, kHeight);
        canvas.invalidateOverlayRect(old);
        canvas.invalidateOverlayRect(now);
        window->setUpdateBox(wxRect(old).Union(now));
        canvas.paint(dc, true);
    }
    dc.SelectObject(wxNullBitmap);
    window->Destroy();
}
BENCHMARK(BM_CanvasCursorFrame)->Unit(benchmark::kMicrosecond);

void benchFullBlit(benchmark::State& state, wxSize size)
{
    wxBitmap image(size, 24);
    drawBenchBase(image, size);
    wxBitmap screen = benchScreen(size);
    wxMemoryDC dc(screen);
    wxMemoryDC source;
    source.SelectObjectAsSource(image);
    for (auto _ : state)
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0, wxCOPY);
}

void BM_FullBlit1080p(benchmark::State& state)
{
    benchTopWindow();
    benchFullBlit(state, {kWidth, kHeight});
}
BENCHMARK(BM_FullBlit1080p)->Unit(benchmark::kMicrosecond);

void BM_KnobRender(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    auto* knob = new uw::Knob(benchTopWindow());
    knob->SetSize(side, side);
    knob->setPosition(0.6);
    wxBitmap screen = benchScreen({side, side});
    wxMemoryDC dc(screen);
    for (auto _ : state)
    {
        knob->canvas().invalidate();
        knob->canvas().paint(dc, false);
    }
    dc.SelectObject(wxNullBitmap);
    knob->Destroy();
}
BENCHMARK(BM_KnobRender)->Arg(48)->Arg(96)->Unit(benchmark::kMicrosecond);

void BM_KnobSizedBlit(benchmark::State& state)
{
    benchTopWindow();
    const int side = static_cast<int>(state.range(0));
    benchFullBlit(state, {side, side});
}
BENCHMARK(BM_KnobSizedBlit)->Arg(48)->Arg(96)->Unit(benchmark::kMicrosecond);

// The same picture through cairo: background, track, value arc and pointer.
void BM_KnobGraphicsContext(benchmark::State& state)
{
    benchTopWindow();
    const int side = static_cast<int>(state.range(0));
    wxBitmap image(side, side, 24);
    wxBitmap screen = benchScreen({side, side});
    wxMemoryDC dc(screen);
    const double centre = side / 2.0;
    const double edge = centre - 1;
    const double radius = edge * 0.75;
    const double start = M_PI / 2 + M_PI / 6; // 30 degrees from straight down, clockwise
    const double reached = start + 0.6 * 5 * M_PI / 3;
    for (auto _ : state)
    {
        {
            wxMemoryDC paint(image);
            paint.SetBackground(*wxWHITE_BRUSH);
            paint.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(paint));
            wxGraphicsPath track = gc->CreatePath();
            track.AddArc(centre, centre, radius, start, start + 5 * M_PI / 3, true);
            gc->SetPen(
                gc->CreatePen(wxGraphicsPenInfo(wxColour(77, 77, 77)).Width(edge / 2).Cap(wxCAP_BUTT)));
            gc->StrokePath(track);
            wxGraphicsPath value = gc->CreatePath();
            value.AddArc(centre, centre, radius, start, reached, true);
            gc->SetPen(
                gc->CreatePen(wxGraphicsPenInfo(wxColour(255, 51, 51)).Width(edge / 2 + 1).Cap(wxCAP_BUTT)));
            gc->StrokePath(value);
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxBLACK).Width(2).Cap(wxCAP_BUTT)));
            gc->StrokeLine(centre, centre, centre + edge * std::cos(reached),
                           centre + edge * std::sin(reached));
        }
        wxMemoryDC source;
        source.SelectObjectAsSource(image);
        dc.Blit(0, 0, side, side, &source, 0, 0, wxCOPY);
    }
}
BENCHMARK(BM_KnobGraphicsContext)->Arg(48)->Arg(96)->Unit(benchmark::kMicrosecond);

} // namespace
