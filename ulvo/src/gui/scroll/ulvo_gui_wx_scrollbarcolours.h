#pragma once
// The six colours of the program's own scroll bars, taken from the theme when the record is made:
// track, thumb, thumb under the mouse, thumb pressed, arrow and accent.
#include "ulvo_gui_wx_scrollbarskin.h"

#include <array>

namespace ulvo::gui::wx
{

struct ScrollBarColours
{
    ScrollBarColours()
    {
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = ScrollBarSkin::colour(int(i));
    }

    const wxColour& operator[](size_t index) const { return colours[index]; }
    wxColour& operator[](size_t index) { return colours[index]; }

    std::array<wxColour, 6> colours;
};

} // namespace ulvo::gui::wx
