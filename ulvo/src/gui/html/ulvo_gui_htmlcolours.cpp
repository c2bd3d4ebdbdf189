/*
 * Builds the opening body attributes and the page around an HTML fragment, reading the text and
 * link colours from the system at each call.
 */
#include "ulvo_gui_htmlcolours.h"

#include "ulvo_gui_colours.h"

namespace ulvo::gui::wx
{

String htmlColourText(const wxColour& colour)
{
    // Two hex digits a channel, zero-padded: red 255, green 128, blue 0 gives "#ff8000". Alpha is
    // dropped.
    return String::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

String themedHtmlColours(const wxColour& background)
{
    return "bgcolor=\"" + htmlColourText(background) + "\" text=\"" +
           htmlColourText(SystemColour(wxSYS_COLOUR_WINDOWTEXT)) + "\" link=\"" +
           htmlColourText(SystemColour(wxSYS_COLOUR_HIGHLIGHT)) + "\"";
}

String wrapHtmlWithThemeColours(const String& fragment, const wxColour& background)
{
    return "<html><body " + themedHtmlColours(background) + ">" + fragment + "</body></html>";
}

} // namespace ulvo::gui::wx
