/*
 * Fills the active theme's track colours with values that differ by index, then checks that
 * applyThemeTrackColours copies them into a render request. Nothing links the two afterwards, so a
 * changed theme colour shows only once the function is called again.
 */
#include "trackmap_themecolours.h"

#include "theme_colours.h"
#include "theme_settings.h"

#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::gui::wx::Colour;

class TrackThemeColoursTest : public ::testing::Test
{
protected:
    ryn::TrackColours& track() { return ryn::ThemeColourSettings::active(ryn::installedThemes()).track; }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
};

TEST_F(TrackThemeColoursTest, EachRequestTakesTheThemesTrackColoursIndexForIndex)
{
    for (int which = 0; which < ryn::TrackColours::Count; ++which)
        track()[which].setColour(Colour{std::uint8_t(10 * which), 100, std::uint8_t(200 - which), 255});
    track()[ryn::TrackColours::Selection].setColour(Colour{1, 2, 3, 128});

    ryn::TrackRenderRequest request;
    ryn::applyThemeTrackColours(request);
    // The loop stops before Selection because the request keeps that colour under its own
    // Highlight index. It is compared separately, with its alpha of 128 intact.
    for (int which = 0; which < ryn::TrackColours::Selection; ++which)
        EXPECT_EQ(request.colours[std::size_t(which)],
                  ryn::trackColour(std::uint8_t(10 * which), 100, std::uint8_t(200 - which)))
            << which;
    EXPECT_EQ(request.colours[ryn::TrackRenderRequest::Highlight], ryn::trackColour(1, 2, 3, 128));

    // A change of theme colour reaches the next request.
    track()[ryn::TrackColours::Outline].setColour(Colour{9, 8, 7, 255});
    ryn::applyThemeTrackColours(request);
    EXPECT_EQ(request.colours[ryn::TrackRenderRequest::Line], ryn::trackColour(9, 8, 7));
}

} // namespace
