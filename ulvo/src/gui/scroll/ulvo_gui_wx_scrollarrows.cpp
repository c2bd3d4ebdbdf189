#include "ulvo_gui_wx_scrollarrows.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_svgimage.h"

#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace ulvo::gui::wx
{

namespace
{

wxBitmap renderScrollArrow(ScrollArrow arrow, const wxColour& colour, unsigned percent)
{
    const int side = static_cast<int>(16 * percent / 100);
    wxImage clear(side, side);
    clear.InitAlpha();
    std::memset(clear.GetAlpha(), 0, static_cast<size_t>(side) * side);
    wxBitmap bitmap(clear, 32, percent / 100.0);
    std::unique_ptr<SvgImage> image = SvgImage::create();
    image->setViewBox(0, 0, 16, 16);
    image->addPath(scrollArrowPath(arrow),
                   agg::rgba8(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
    image->render(bitmap, 0, 0, side, side);
    return bitmap;
}

} // namespace

const char* scrollArrowPath(ScrollArrow arrow)
{
    static const std::array<const char*, 4> paths = {
        "m 3,11 5,-5 5,5 z",
        "m 3,5 5,5 5,-5 z",
        "m 11,3 -5,5 5,5 z",
        "m 5,3 5,5 -5,5 z",
    };
    return paths.at(static_cast<size_t>(arrow));
}

wxBitmap scrollArrowBitmap(ScrollArrow arrow, const wxColour& colour, const wxWindow* window)
{
    using Key = std::tuple<ScrollArrow, std::uint32_t, unsigned>;
    // Never destroyed: bitmaps must not outlive the toolkit at exit.
    static auto* built = new std::map<Key, wxBitmap>;
    const unsigned percent = std::max(BitmapScalePercent(window), 100u);
    const Key key{arrow, colour.GetRGBA(), percent};
    auto found = built->find(key);
    if (found == built->end())
        found = built->emplace(key, renderScrollArrow(arrow, colour, percent)).first;
    return found->second;
}

} // namespace ulvo::gui::wx
