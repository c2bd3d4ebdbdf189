#include "ulvo_gui_wx_scrollarrows.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/graphics.h>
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

struct ScrollArrowShape
{
    const char* path;
    std::array<wxPoint2DDouble, 3> corners; // the path's triangle, absolute
};

const ScrollArrowShape& scrollArrowShape(ScrollArrow arrow)
{
    static const std::array<ScrollArrowShape, 4> shapes = {{
        {"m 3,11 5,-5 5,5 z", {{{3, 11}, {8, 6}, {13, 11}}}},
        {"m 3,5 5,5 5,-5 z", {{{3, 5}, {8, 10}, {13, 5}}}},
        {"m 11,3 -5,5 5,5 z", {{{11, 3}, {6, 8}, {11, 13}}}},
        {"m 5,3 5,5 -5,5 z", {{{5, 3}, {10, 8}, {5, 13}}}},
    }};
    return shapes.at(static_cast<size_t>(arrow));
}

wxBitmap renderScrollArrow(ScrollArrow arrow, const wxColour& colour, unsigned percent)
{
    const double scale = percent / 100.0;
    const int side = static_cast<int>(16 * percent / 100);
    wxImage image(side, side);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(side) * side);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc->Scale(scale, scale);
        wxGraphicsPath path = gc->CreatePath();
        const auto& corners = scrollArrowShape(arrow).corners;
        path.MoveToPoint(corners[0]);
        path.AddLineToPoint(corners[1]);
        path.AddLineToPoint(corners[2]);
        path.CloseSubpath();
        gc->SetBrush(gc->CreateBrush(wxBrush(colour)));
        gc->FillPath(path);
    }
    return wxBitmap(image, -1, scale);
}

} // namespace

const char* scrollArrowPath(ScrollArrow arrow)
{
    return scrollArrowShape(arrow).path;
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
