// What a gauge draws each frame, beside Cairo drawing the same: 100 tick labels through our AGG
// text renderer against wxGraphicsContext (Cairo) with the same face and size, and a 400 x 400
// ellipse filled with a radial gradient against a cairo radial pattern. Items are frames. Needs
// an X display for the toolkit.
#include "ulvo_agggradients.h"
#include "ulvo_aggtextrenderer.h"

#include <agg_ellipse.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Both pairs do the same work on each side, so their frame rates can be compared directly. The
// label pair takes its strings and positions from tickLabels, and the ellipse pair blends between
// the same two end colours. Buffers, fonts, colours and patterns are prepared before the timed
// loop, which then repeats the drawing onto one surface without clearing it. Only the
// wxGraphicsContext benchmark starts the toolkit; the other three draw straight into a vector of
// 32-bit pixels.
constexpr int kLabelSurface = 800;
constexpr int kLabelPixels = 13;
constexpr int kEllipseSide = 400;

// The static initialiser runs once per process, however often the benchmark library calls the
// function that needs the toolkit. Starting wx a second time in one process would replace the live
// application object.
void startToolkit()
{
    static const bool started = []
    {
        // GTK chooses its backend while wxEntryStart initialises it, so the variable has to be set
        // before that call.
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_gaugeprimitives";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        return true;
    }();
    (void)started;
}

// Scale labels as a dial prints them, with where each goes.
struct TickLabel
{
    std::wstring text;
    double x;
    double y;
};

std::vector<TickLabel> tickLabels()
{
    std::vector<TickLabel> labels;
    for (int i = 0; i < 100; ++i)
    {
        // Ten labels to a row, 75 pixels apart. Label 37 reads "9250" and goes to x = 20 + 7 * 75
        // = 545, y = 20 + 3 * 75 = 245. The last one starts at (695, 695), inside the 800 pixel
        // surface.
        labels.push_back({std::to_wstring(i * 250), 20.0 + (i % 10) * 75, 20.0 + (i / 10) * 75});
    }
    return labels;
}

void BM_TickLabelsAggText(benchmark::State& state)
{
    std::vector<std::uint32_t> words(kLabelSurface * kLabelSurface, 0xffffffff);
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Bgrx32);
    surface.attach(reinterpret_cast<unsigned char*>(words.data()), kLabelSurface, kLabelSurface,
                   kLabelSurface * 4);
    surface.setColour(agg::rgba8(0, 0, 0, 255));
    ulvo::gui::AggTextRenderer renderer;
    ulvo::gui::AggTextStyle style;
    style.typeface = "DejaVu Sans";
    style.height = style.width = style.lineHeight = kLabelPixels;
    auto labels = tickLabels();
    for (auto _ : state)
    {
        for (const TickLabel& label : labels)
        {
            // The font is set again for each label, so that call is part of the frame time. The
            // wxGraphicsContext benchmark sets its font once, before the loop.
            renderer.setFont(style);
            renderer.draw(label.text, surface, label.x, label.y);
        }
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickLabelsAggText);

void BM_TickLabelsGraphicsContext(benchmark::State& state)
{
    startToolkit();
    wxBitmap bitmap(kLabelSurface, kLabelSurface, 24);
    wxMemoryDC dc(bitmap);
    // The caller owns the context. It is declared after the DC and the bitmap, so it is destroyed
    // before the two things it draws on.
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsRenderer::GetCairoRenderer()->CreateContext(dc));
    context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // A width of 0 lets the face keep its natural proportions at a height of 13 pixels.
    wxFont font(wxFontInfo(wxSize(0, kLabelPixels)).FaceName("DejaVu Sans"));
    context->SetFont(font, *wxBLACK);
    auto labels = tickLabels();
    for (auto _ : state)
    {
        for (const TickLabel& label : labels)
        {
            context->DrawText(label.text, label.x, label.y);
        }
        // Pushes out drawing that is still pending, so that it falls inside the timed frame.
        context->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickLabelsGraphicsContext);

// Entry 0 is (230, 230, 240) and entry 255 is (103, 103, 155), as 255 / 2 = 127 and 255 / 3 = 85.
// The Cairo benchmark uses these two colours as its stops, so a change here has to be made there
// too.
ulvo::gui::GradientColours faceColours()
{
    ulvo::gui::GradientColours colours;
    for (unsigned i = 0; i < 256; ++i)
    {
        colours[i] = agg::rgba8(230 - i / 2, 230 - i / 2, 240 - i / 3, 255);
    }
    return colours;
}

void BM_RadialEllipseAgg(benchmark::State& state)
{
    std::vector<std::uint32_t> words(kEllipseSide * kEllipseSide, 0xffffffff);
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Bgrx32);
    surface.attach(reinterpret_cast<unsigned char*>(words.data()), kEllipseSide, kEllipseSide,
                   kEllipseSide * 4);
    auto colours = faceColours();
    const double half = kEllipseSide / 2.0;
    for (auto _ : state)
    {
        agg::ellipse ellipse(half, half, half, half);
        // The translation moves the ellipse's centre (200, 200) to the gradient's origin, so the
        // colours run from distance 0 at the centre to 200 at the rim.
        surface.fillGradient(ellipse, agg::gradient_radial(), colours, 0, half,
                             agg::trans_affine_translation(-half, -half));
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadialEllipseAgg);

void BM_RadialEllipseCairo(benchmark::State& state)
{
    std::vector<std::uint32_t> words(kEllipseSide * kEllipseSide, 0xffffffff);
    // Cairo draws into this memory without owning it, so the vector has to outlive the surface.
    // RGB24 still takes four bytes per pixel, which gives rows of 1600 bytes.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                            CAIRO_FORMAT_RGB24, kEllipseSide, kEllipseSide, kEllipseSide * 4);
    cairo_t* cr = cairo_create(surface);
    const double half = kEllipseSide / 2.0;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(half, half, 0, half, half, half);
    cairo_pattern_add_color_stop_rgb(pattern, 0, 230 / 255.0, 230 / 255.0, 240 / 255.0);
    cairo_pattern_add_color_stop_rgb(pattern, 1, 103 / 255.0, 103 / 255.0, 155 / 255.0);
    for (auto _ : state)
    {
        cairo_set_source(cr, pattern);
        // cairo_fill clears the current path, so each frame has to build the circle again.
        cairo_arc(cr, half, half, half, 0, 2 * 3.14159265358979323846);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(words.data());
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadialEllipseCairo);

} // namespace
