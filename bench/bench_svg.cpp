// Rasterising the Tango icon set (Debian tango-icon-theme) at 16, 24 and 48 px, beside librsvg's
// library call on the same icons into a cairo image surface. Both are measured on pictures already
// read ("render") and with the reading included ("load_render"); items are icons, so the time per
// icon is the inverse of items_per_second.
//
// Tango icons give width and height but no viewBox; our pictures fit by view box, so both get the
// icon's canvas as one.
#include "ulvo_aggsurface.h"
#include "ulvo_svgdrawing.h"
#include "ulvo_svgexception.h"

#include <benchmark/benchmark.h>
#include <librsvg/rsvg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Takes the text by value and returns it unchanged if it has no root tag or the root tag already
// has a view box. Otherwise it inserts one made from the root's width and height: width="48px" and
// height="48px" become viewBox="0 0 48.000000 48.000000".
std::string benchSvgWithViewBox(std::string text)
{
    const std::size_t root = text.find("<svg");
    const std::size_t rootEnd = text.find('>', root);
    // Only a viewBox ahead of the root tag's closing bracket counts; one on a nested element lies
    // beyond rootEnd, and npos is never below it.
    if (root == std::string::npos || text.find("viewBox", root) < rootEnd)
    {
        return text;
    }
    const auto number = [&](const char* name)
    {
        // The leading space keeps stroke-width from passing for width. The value starts
        // strlen(name) + 3 characters on, past the space, the equals sign and the quote: 8 for
        // width. atof stops at a unit such as px, and an attribute not found inside the root tag
        // counts as 48.
        const std::size_t at = text.find(std::string(" ") + name + "=\"", root);
        return at < rootEnd ? std::atof(text.c_str() + at + std::strlen(name) + 3) : 48.0;
    };
    text.insert(root + 4, " viewBox=\"0 0 " + std::to_string(number("width")) + " " +
                              std::to_string(number("height")) + "\"");
    return text;
}

// The icons both renderers read without error.
const std::vector<std::string>& benchTangoIcons()
{
    // Read from disk once and shared, so both renderers get the same texts in the same order and
    // no benchmark times the file access or the view box edit.
    static const std::vector<std::string> icons = []
    {
        std::vector<std::string> texts;
        const std::filesystem::path root = "/usr/share/icons/Tango/scalable";
        if (!std::filesystem::is_directory(root))
        {
            // An empty list is how the benchmarks learn that the theme is not installed; they then
            // skip with a message.
            return texts;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            // is_regular_file() follows links, so links are turned away separately; an icon linked
            // under several names would otherwise be measured several times.
            if (!entry.is_regular_file() || entry.is_symlink() || entry.path().extension() != ".svg")
            {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            texts.push_back(benchSvgWithViewBox(text.str()));
        }
        return texts;
    }();
    return icons;
}

// RsvgHandle is a GObject, so it is released by dropping its reference, not by delete. unique_ptr
// doesn't call this for a null handle.
struct RsvgHandleFree
{
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using RsvgHandlePtr = std::unique_ptr<RsvgHandle, RsvgHandleFree>;

// The caller owns the returned handle. It is null if librsvg can't parse the text, and the reason
// is dropped because no GError is passed.
RsvgHandlePtr benchRsvgLoad(const std::string& text)
{
    return RsvgHandlePtr(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr));
}

// A size x size straight-alpha RGBA block, as the bitmaps' raw pixels are.
struct BenchSvgTarget
{
    int size;
    std::vector<unsigned char> pixels;
    ulvo::gui::AggSurface surface{ulvo::gui::AggSurface::Format::Rgba32};

    // The surface draws into `pixels`, attached once here, so the vector must not be resized
    // afterwards. Rows are s * 4 bytes apart: 192 for 48 px, 9,216 bytes in all. The size_t cast
    // makes the buffer size a 64-bit product on 64-bit platforms.
    explicit BenchSvgTarget(int s) : size(s), pixels(std::size_t(s) * s * 4)
    {
        surface.attach(pixels.data(), s, s, s * 4);
    }
    void draw(ulvo::SvgDrawing& drawing)
    {
        // One target serves all icons, so without clearing each would be blended over the one
        // before. The cairo target clears too, which keeps the timed work alike.
        std::fill(pixels.begin(), pixels.end(), 0);
        drawing.render(surface, 0, 0, size, size);
    }
};

// Owns both raw cairo objects and frees them in its destructor, so it must not be copied.
// `surface` has to stay declared before `cr`, since members are initialised in that order and `cr`
// is created from it.
struct BenchCairoTarget
{
    int size;
    cairo_surface_t* surface;
    cairo_t* cr;

    explicit BenchCairoTarget(int s)
        : size(s), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, s)), cr(cairo_create(surface))
    {
    }
    ~BenchCairoTarget()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void draw(RsvgHandle* handle)
    {
        // CLEAR with a paint makes the whole surface transparent. The save and restore bring the
        // previous operator back; with CLEAR still set, the icon would erase instead of draw.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        // librsvg scales the document to fit this viewport, as the other target's render call is
        // given the full size x size square.
        const RsvgRectangle viewport{0, 0, double(size), double(size)};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    }
};

void BM_SvgRender(benchmark::State& state)
{
    const auto& icons = benchTangoIcons();
    if (icons.empty())
    {
        state.SkipWithError("needs tango-icon-theme");
        return;
    }
    // Parsed ahead of the loop, so the timing covers clearing and rendering alone.
    std::vector<std::unique_ptr<ulvo::SvgDrawing>> drawings;
    for (const std::string& text : icons)
    {
        drawings.push_back(std::make_unique<ulvo::SvgDrawing>());
        drawings.back()->load(text);
    }
    BenchSvgTarget target(int(state.range(0)));
    for (auto _ : state)
    {
        for (auto& drawing : drawings)
        {
            target.draw(*drawing);
        }
        benchmark::DoNotOptimize(target.pixels.data());
    }
    // One iteration draws the whole set, hence iterations times icons.
    state.SetItemsProcessed(state.iterations() * int64_t(icons.size()));
}

// The icon with the most vertices, alone: the 48 px goal is per icon.
void BM_SvgRenderLargestIcon(benchmark::State& state)
{
    const auto& icons = benchTangoIcons();
    if (icons.empty())
    {
        state.SkipWithError("needs tango-icon-theme");
        return;
    }
    std::unique_ptr<ulvo::SvgDrawing> largest;
    for (const std::string& text : icons)
    {
        auto drawing = std::make_unique<ulvo::SvgDrawing>();
        drawing->load(text);
        // The null test lets the first icon in before `largest` is read. Being strictly greater,
        // the comparison keeps the earlier icon on a tie.
        if (!largest ||
            drawing->drawing().storage().total_vertices() > largest->drawing().storage().total_vertices())
        {
            largest = std::move(drawing);
        }
    }
    BenchSvgTarget target(int(state.range(0)));
    for (auto _ : state)
    {
        target.draw(*largest);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    // Shows how heavy the chosen icon is, which puts the time in context if the installed theme
    // differs.
    state.counters["vertices"] = largest->drawing().storage().total_vertices();
}

void BM_RsvgRender(benchmark::State& state)
{
    const auto& icons = benchTangoIcons();
    if (icons.empty())
    {
        state.SkipWithError("needs tango-icon-theme");
        return;
    }
    std::vector<RsvgHandlePtr> handles;
    for (const std::string& text : icons)
    {
        handles.push_back(benchRsvgLoad(text));
    }
    BenchCairoTarget target(int(state.range(0)));
    for (auto _ : state)
    {
        for (auto& handle : handles)
        {
            target.draw(handle.get());
        }
        // cairo requires a flush before the pixels of an image surface are accessed directly, so
        // any pending drawing is finished within the timed loop.
        cairo_surface_flush(target.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(icons.size()));
}

void BM_SvgLoadRender(benchmark::State& state)
{
    const auto& icons = benchTangoIcons();
    if (icons.empty())
    {
        state.SkipWithError("needs tango-icon-theme");
        return;
    }
    // The target is made once, so its allocation stays out of the timing; the drawing is made anew
    // per icon, and its construction and destruction count.
    BenchSvgTarget target(int(state.range(0)));
    for (auto _ : state)
    {
        for (const std::string& text : icons)
        {
            ulvo::SvgDrawing drawing;
            drawing.load(text);
            target.draw(drawing);
        }
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(icons.size()));
}

void BM_RsvgLoadRender(benchmark::State& state)
{
    const auto& icons = benchTangoIcons();
    if (icons.empty())
    {
        state.SkipWithError("needs tango-icon-theme");
        return;
    }
    BenchCairoTarget target(int(state.range(0)));
    for (auto _ : state)
    {
        for (const std::string& text : icons)
        {
            // Freed at the end of each pass, so parsing, rendering and release are all timed,
            // matching the life of the drawing in BM_SvgLoadRender.
            RsvgHandlePtr handle = benchRsvgLoad(text);
            target.draw(handle.get());
        }
        cairo_surface_flush(target.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(icons.size()));
}

} // namespace

// Each Arg is the side of the square target in pixels, read as state.range(0).
BENCHMARK(BM_SvgRender)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgRenderLargestIcon)->Arg(48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RsvgRender)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgLoadRender)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RsvgLoadRender)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
