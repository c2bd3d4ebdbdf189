#pragma once
// The colour sets that other areas read straight from a theme tree, each in the order its reader
// expects: the dock tab strip, the track view and the dyno plot.
#include "ulvo_smartcolour.h"

#include <array>

class wxColour;

struct DockTabStyle
{
    enum Colour
    {
        Background,
        Outline,
        Inactive1,
        Inactive2,
        TopLine,
        Active,
        ActiveLine1,
        ActiveLine2,
        Text,
        InactiveText,
        Count
    };

    // Defined by the dock, which alone draws with it.
    wxColour colour(Colour which) const;

    std::array<ulvo::gui::wx::SmartColour, Count> colours;
};

using DockTabColours = DockTabStyle;

namespace ryn
{

// Indexed by the enumerators, as the dock's tab colours are.
struct TrackColours
{
    enum Colour
    {
        Background,
        LeftCorner,
        RightCorner,
        Outline,
        StartLine,
        Cursor,
        Text,
        Selection,
        Count
    };

    ulvo::gui::wx::SmartColour& operator[](int which) { return colours[which]; }
    const ulvo::gui::wx::SmartColour& operator[](int which) const { return colours[which]; }

    std::array<ulvo::gui::wx::SmartColour, Count> colours;
};

struct DynoPlotColours
{
    enum Colour
    {
        Background,
        MarginBackground,
        Text,
        MarginText,
        MinorGrid,
        MajorGrid,
        Axis,
        Cursor,
        PowerLine1,
        PowerLine2,
        TorqueLine1,
        TorqueLine2,
        PlotALine1,
        PlotALine2,
        PlotBLine1,
        PlotBLine2,
        Count
    };

    ulvo::gui::wx::SmartColour& operator[](int which) { return colours[which]; }
    const ulvo::gui::wx::SmartColour& operator[](int which) const { return colours[which]; }

    std::array<ulvo::gui::wx::SmartColour, Count> colours;
};

} // namespace ryn
