/*
 * Looks up an arrow's SVG path, makes an icon of it on first use of a colour, and renders that
 * icon for the window asked about.
 */
#include "ulvo_gui_wx_scrollarrows.h"

#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_icon.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace ulvo::gui::wx
{

const char* scrollArrowPath(ScrollArrow arrow)
{
    // The order must follow the ScrollArrow enumerators, whose values are the indexes; a value
    // beyond them makes at() throw.
    static const std::array<const char*, 4> paths = {
        "m 3,11 5,-5 5,5 z",
        "m 3,5 5,5 5,-5 z",
        "m 11,3 -5,5 5,5 z",
        "m 5,3 5,5 -5,5 z",
    };
    return paths.at(static_cast<size_t>(arrow));
}

wxBitmap scrollArrowBitmap(ScrollArrow arrow, const wxColour& colour, wxWindow* window)
{
    // Keyed by the packed colour; never destroyed, since bitmaps must not outlive the toolkit.
    using Key = std::pair<ScrollArrow, std::uint32_t>;
    static auto* icons = new std::map<Key, Icon>;
    const Key key{arrow, colour.GetRGBA()};
    auto found = icons->find(key);
    if (found == icons->end())
        found = icons->emplace(key, IconFromSvgPath(scrollArrowPath(arrow), colour)).first;
    return found->second.getBitmap(window);
}

} // namespace ulvo::gui::wx
