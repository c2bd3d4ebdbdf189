/*
 * Copies a theme's track colours into a render request as plain channel values, from the active
 * theme or the print theme; both ways end in applyTrackColours().
 */
#include "trackmap_themecolours.h"

#include "theme_colours.h"
#include "theme_membersets.h"
#include "theme_settings.h"

#include "ulvo_exception.h"

namespace ryn
{

// The copy goes by index alone, so these checks tie the two sets of indexes together: a colour
// added on one side only stops the build.
static_assert(TrackColours::Count == std::tuple_size_v<decltype(TrackRenderRequest::colours)>);
static_assert(int(TrackRenderRequest::Background) == TrackColours::Background);
static_assert(int(TrackRenderRequest::StartLine) == TrackColours::StartLine);
static_assert(int(TrackRenderRequest::Highlight) == TrackColours::Selection);

void applyTrackColours(const TrackColours& colours, TrackRenderRequest& request)
{
    for (int which = 0; which < TrackColours::Count; ++which)
    {
        const ulvo::gui::wx::Colour& colour = colours[which].colour();
        request.colours[std::size_t(which)] =
            trackColour(colour.red, colour.green, colour.blue, colour.alpha);
    }
}

void applyThemeTrackColours(TrackRenderRequest& request)
{
    applyTrackColours(ThemeColourSettings::active(installedThemes()).track, request);
}

void applyPrintTrackColours(TrackRenderRequest& request)
{
    // The pointer is indexed below, so a missing theme array must throw here.
    ThemeSettings* themes = installedThemes();
    if (!themes)
        throw ulvo::InternalException(L"applyPrintTrackColours: no themes installed.");
    applyTrackColours(themes[PrintThemeIndex].colours.track, request);
}

} // namespace ryn
