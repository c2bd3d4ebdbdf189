// Icon::getBitmap: the first call, which decodes or draws the picture (goal for a 48 px SVG icon:
// under 2 ms), and later calls, which the source's one-entry cache answers (goal: under 1 us).
// References in the same run: copying a wxBitmap, a lookup in a hashed map of bitmaps, and
// decoding a PNG of the same picture with the toolkit alone. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_icon.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

namespace
{

const ulvo::gui::wx::ImageResourceCatalogue& benchIconCatalogue()
{
    static const auto catalogue = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_icons";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        wxInitAllImageHandlers();
        auto made = std::make_unique<ulvo::gui::wx::ImageResourceCatalogue>();
        made->addTable(programImageResources());
        return made;
    }();
    return *catalogue;
}

ulvo::gui::wx::Icon benchPngIcon(const std::string& name)
{
    return ulvo::gui::wx::Icon(
        std::make_shared<ulvo::gui::wx::IconSourcePngResource>(name, &benchIconCatalogue()));
}

void BM_IconGetBitmapCached(benchmark::State& state)
{
    const ulvo::gui::wx::Icon icon = benchPngIcon("warning.48x48.png");
    icon.getBitmap(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(icon.getBitmap(nullptr));
}
BENCHMARK(BM_IconGetBitmapCached);

void BM_WxBitmapCopy(benchmark::State& state)
{
    const wxBitmap bitmap = benchPngIcon("warning.48x48.png").getBitmap(nullptr);
    for (auto _ : state)
    {
        wxBitmap copy(bitmap);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_WxBitmapCopy);

void BM_HashedBitmapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, wxBitmap> bitmaps;
    for (const char* name : {"tick.png", "cross.png", "warning.png", "warning.48x48.png", "error.48x48.png"})
        bitmaps[name] = benchPngIcon(name).getBitmap(nullptr);
    const std::string key = "warning.48x48.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmaps.find(key)->second);
}
BENCHMARK(BM_HashedBitmapLookup);

void BM_IconGetBitmapFirstCall(benchmark::State& state)
{
    for (auto _ : state)
    {
        const ulvo::gui::wx::Icon icon = benchPngIcon("warning.48x48.png");
        benchmark::DoNotOptimize(icon.getBitmap(nullptr));
    }
}
BENCHMARK(BM_IconGetBitmapFirstCall)->Unit(benchmark::kMicrosecond);

void BM_WxDecodePng(benchmark::State& state)
{
    const ulvo::gui::wx::ImageResource* png = benchIconCatalogue().best("png", "warning.48x48", 100);
    for (auto _ : state)
    {
        wxMemoryInputStream stream(png->data, png->size);
        wxImage image(stream, wxBITMAP_TYPE_PNG);
        benchmark::DoNotOptimize(wxBitmap(image, 32));
    }
}
BENCHMARK(BM_WxDecodePng)->Unit(benchmark::kMicrosecond);

std::string benchTangoSvg(const char* name)
{
    std::ifstream file(std::string(RYN_TANGO_ICONS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Drawing only: the document is read before the clock runs, as an icon made earlier would be.
void BM_SvgIconFirstCall48(benchmark::State& state)
{
    benchIconCatalogue();
    const std::string svg = benchTangoSvg("status/dialog-warning.svg");
    for (auto _ : state)
    {
        state.PauseTiming();
        const ulvo::gui::wx::Icon icon(ulvo::gui::wx::IconSourceSvg::fromText(svg, 48));
        state.ResumeTiming();
        benchmark::DoNotOptimize(icon.getBitmap(nullptr));
    }
}
BENCHMARK(BM_SvgIconFirstCall48)->Unit(benchmark::kMicrosecond);

void BM_SvgIconReadAndFirstCall48(benchmark::State& state)
{
    benchIconCatalogue();
    const std::string svg = benchTangoSvg("status/dialog-warning.svg");
    for (auto _ : state)
    {
        const ulvo::gui::wx::Icon icon(ulvo::gui::wx::IconSourceSvg::fromText(svg, 48));
        benchmark::DoNotOptimize(icon.getBitmap(nullptr));
    }
}
BENCHMARK(BM_SvgIconReadAndFirstCall48)->Unit(benchmark::kMicrosecond);

} // namespace
