/*
 * Converts colours between the colour system's type and the toolkit's, and supplies the toolkit's
 * system colours to the colour system through a provider function. It also mixes two colours and
 * picks a readable text colour.
 */
#include "ulvo_gui_colours.h"

#include "ulvo_colourgroups.h"
#include "ulvo_smartcolour.h"

#include <wx/settings.h>

namespace ulvo::gui::wx
{

wxColour toWxColour(const Colour& colour)
{
    return wxColour(colour.red, colour.green, colour.blue, colour.alpha);
}

Colour fromWxColour(const wxColour& colour)
{
    // An invalid toolkit colour has no channels to read, so the default Colour stands in for it.
    if (!colour.IsOk())
        return Colour();
    return Colour{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()};
}

Colour toolkitSystemColour(int number)
{
    // The system colour numbers are the toolkit's own enumeration.
    if (number < 0 || number >= wxSYS_COLOUR_MAX)
        return Colour();
    return fromWxColour(wxSystemSettings::GetColour(static_cast<wxSystemColour>(number)));
}

void installToolkitSystemColours()
{
    setSystemColourProvider(&toolkitSystemColour);
}

wxColour SystemColour(int number)
{
    return toWxColour(SmartColour::SystemColour(number));
}

SmartColour::SmartColour(const wxColour& colour) : SmartColour(fromWxColour(colour)) {}

void SmartColour::setColour(const wxColour& colour)
{
    setColour(fromWxColour(colour));
}

wxColour mixColours(const wxColour& a, const wxColour& b, double x)
{
    // x must lie between 0 and 1, as the result is not clamped to a byte. From 10 to 15 at 0.5
    // gives 12.5, stored as 12.
    const auto channel = [x](int from, int to) { return static_cast<unsigned char>(from + (to - from) * x); };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

wxColour contrastingTextColour(const wxColour& colour)
{
    const double luma = 0.299 * colour.Red() + 0.587 * colour.Green() + 0.114 * colour.Blue();
    // Pure green has a luma of about 150 and gets black; pure red has about 76 and gets white.
    return luma > 127 ? *wxBLACK : *wxWHITE;
}

} // namespace ulvo::gui::wx
