#pragma once
// HTML fragments shown in the program's colours: the page wrapper that notifications and
// reports share.
#include "ulvo_string.h"

#include <wx/colour.h>

namespace ulvo::gui::wx
{

// "#rrggbb".
String htmlColourText(const wxColour& colour);
// The body attributes: bgcolor the background, text the window text, link the highlight.
String themedHtmlColours(const wxColour& background);
// The fragment as a whole page with those colours.
String wrapHtmlWithThemeColours(const String& fragment, const wxColour& background);

} // namespace ulvo::gui::wx
