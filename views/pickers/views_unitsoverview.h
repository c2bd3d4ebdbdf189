#pragma once
// The "Units Overview" page: every quantity of a unit model with its units, their display texts,
// the names the maths and scripts know them by and their aliases, as HTML to show and to print.
#include "ulvo_string.h"
#include "ulvo_unitsmodel.h"

namespace ryn
{

// Colours as "#RRGGBB"; a plain page, for printing, carries none of them.
struct UnitsOverviewColours
{
    ulvo::String background;
    ulvo::String text;
    ulvo::String border;
    ulvo::String link;
    bool plain = false;
};

// The screen colours of the current theme.
UnitsOverviewColours themeUnitsOverviewColours();

ulvo::String unitsOverviewHtml(const ulvo::units::UnitsModel& units, const UnitsOverviewColours& colours);

} // namespace ryn
