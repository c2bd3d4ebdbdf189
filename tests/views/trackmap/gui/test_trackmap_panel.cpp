/*
 * Drives a real TrackPanel in a shown frame and checks it through its getters and the pixels it
 * paints. The fixture lays the panel out, gives it a circular track and waits for the first
 * rendered picture, since rendering finishes some time after setTrack. Mouse events are built by
 * hand and sent to the panel's handler, and a handler on the frame counts the context menu events
 * that get past the panel. Tests that look at pixels first ask the panel where a distance on the
 * track lands on screen, so few screen positions are fixed.
 */
#include "trackmap_panel.h"
#include "trackmap_themecolours.h"

#include "gui_pump.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{

// A circle of 1000 m drawn from its points alone: no log, no GPS.
ryn::TrackPtr circleTrack()
{
    // Marked as custom data without GPS mapping, so the points below are the track as it stands.
    ryn::TrackPtr track(new ryn::Track());
    track->customData = true;
    track->params.useGpsTrackMapping = false;
    const double radius = 1000.0 / (2 * std::numbers::pi);
    // 201 points, the last one repeating the first at distance 1000, so the circle is closed and
    // distance grows by 5 m a step.
    for (int i = 0; i <= 200; ++i)
    {
        const double a = 2 * std::numbers::pi * i / 200;
        ryn::TrackPoint point;
        // Starts at the origin, the top of the circle, and runs clockwise with its centre at 0,
        // -radius. A quarter round, at i = 50, the point is radius, -radius at 250 m and the
        // heading is pi, due south.
        point.x = radius * std::sin(a);
        point.y = radius * std::cos(a) - radius;
        point.distance = 1000.0 * i / 200;
        point.heading = a + std::numbers::pi / 2;
        track->points.push_back(point);
    }
    // Has to come after the points, since the bounds are taken from them.
    track->updateBounds();
    return track;
}

// A circle of 150 m radius about (0.1 rad east, latitude) from GPS positions, starting at its south
// end, with a lap beacon of the given range at its north end.
ryn::TrackPtr gpsCircleTrack(double latitude, double rangeMetres)
{
    constexpr double earth = 6371072.0, radius = 150.0;
    ryn::TrackPtr track(new ryn::Track());
    track->customData = true;
    track->params.useGpsTrackMapping = true;
    track->params.useGpsPosition = true;
    std::vector<ulvo::GeoPointZ> positions;
    for (int i = 0; i <= 200; ++i)
    {
        // Runs from pi to 3 pi, so i = 0 is the south end and i = 100, halfway round, is the north
        // end.
        const double a = std::numbers::pi * (1 + 2.0 * i / 200);
        // Metres become radians by dividing by the earth's radius. Eastwards the circle of
        // latitude is smaller by cos(latitude), so at 70 degrees the same metres span about 2.9
        // times the angle.
        positions.push_back({0.1 + radius * std::sin(a) / (earth * std::cos(latitude)),
                             latitude + radius * std::cos(a) / earth, 0.0});
    }
    track->appendPoints(positions);
    track->updateBounds();
    ryn::GpsLapBeacon beacon;
    // The same place as the point at i = 100, which lets a test find the beacon on screen at half
    // the track's length.
    beacon.geo = {0.1, latitude + radius / earth, 0.0};
    track->params.gpsLapBeacons.beacons = {beacon};
    track->params.gpsLapBeacons.rangeMetres = rangeMetres;
    return track;
}

// Events go to the panel as the toolkit would deliver them.
class ContextMenuCatcher : public wxEvtHandler
{
public:
    int menus = 0;
    // Counts the event and passes it on unchanged. Context menu events travel up from a window to
    // its parents, so one that arrives at the frame was let through by the panel.
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CONTEXT_MENU)
            ++menus;
        return wxEvtHandler::ProcessEvent(event);
    }
};

class TrackPanelTest : public ShownFrameFixture
{
protected:
    // Runs once the app member exists and before SetUp creates the panel, so the panel's images
    // are available from the start.
    TrackPanelTest() { app.app().resources().addTable(programImageResources()); }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Fixes the view at 400 by 300, which puts its middle at 200,150 as used by the tests
        // below.
        frame->SetClientSize(400, 300);
        panel = new ryn::TrackPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        frame->PushEventHandler(&catcher);
        panel->setTrack(circleTrack());
        settle();
        // The picture appears some time after setTrack, so the events are pumped until there is
        // one; tests that paint right away depend on it.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return panel->hasImage(); }));
    }
    void TearDown() override
    {
        // A pushed handler must be taken off before its window is destroyed. The catcher is a
        // member of the fixture, so it is popped without being deleted.
        frame->PopEventHandler();
        ShownFrameFixture::TearDown();
    }
    // right tells whether the button is held during the event, which is true for the press and the
    // drag and false for the release.
    void send(wxEventType type, const wxPoint& at, bool right = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_rightDown = right;
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    // The delta is 120, so a rotation of 120 is one notch.
    void wheel(const wxPoint& at, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    ContextMenuCatcher catcher;
    ryn::TrackPanel* panel = nullptr;
};

TEST_F(TrackPanelTest, AWheelNotchZoomsAboutThePointUnderTheMouse)
{
    const wxPoint mouse(150, 120);
    // Inverts a copy of the view transform to find the map point under the mouse. After the zoom
    // the new transform must carry that point back to the same pixel, within half a pixel.
    agg::trans_affine inverse = panel->viewTransform();
    inverse.invert();
    double x = mouse.x, y = mouse.y;
    inverse.transform(&x, &y);
    wheel(mouse, 120);
    EXPECT_DOUBLE_EQ(panel->zoom(), 1.05);
    panel->viewTransform().transform(&x, &y);
    EXPECT_NEAR(x, mouse.x, 0.5);
    EXPECT_NEAR(y, mouse.y, 0.5);

    // At the limit nothing moves, however often the wheel turns.
    panel->setZoom(1000.0);
    // The zoom is held between 0.05 and 100, so 1000 becomes 100 and, further down, 0.01 becomes
    // 0.05.
    EXPECT_EQ(panel->zoom(), 100.0);
    const double panX = panel->panX(), panY = panel->panY();
    for (int i = 0; i < 20; ++i)
        wheel(mouse, 120);
    EXPECT_EQ(panel->zoom(), 100.0);
    EXPECT_EQ(panel->panX(), panX);
    EXPECT_EQ(panel->panY(), panY);
    panel->setZoom(0.01);
    EXPECT_EQ(panel->zoom(), 0.05);
    // A wheel without a delta is no step at all.
    wheel(mouse, 0);
    EXPECT_EQ(panel->zoom(), 0.05);
}

TEST_F(TrackPanelTest, DriverMarkersWrapRoundTheLap)
{
    struct Case
    {
        double given;
        double onLap;
    };
    // The lap is 1000 m long, so 2500 is two laps and 500 m, and -100 counts back from the finish
    // to 900.
    for (const Case c : {Case{2500.0, 500.0}, Case{-100.0, 900.0}, Case{250.0, 250.0}})
    {
        wxRealPoint given, onLap;
        double heading = 0.0;
        ASSERT_TRUE(panel->markerAt(c.given, given, heading)) << c.given;
        ASSERT_TRUE(panel->markerAt(c.onLap, onLap, heading)) << c.given;
        EXPECT_NEAR(given.x, onLap.x, 1e-6) << c.given;
        EXPECT_NEAR(given.y, onLap.y, 1e-6) << c.given;
    }
    // Wrapping a distance needs a lap length to divide by; with an empty track markerAt reports
    // failure instead.
    panel->setTrack(ryn::TrackPtr(new ryn::Track()));
    wxRealPoint none;
    double heading = 0.0;
    EXPECT_FALSE(panel->markerAt(10.0, none, heading)) << "a track of no length has no marker";
}

TEST_F(TrackPanelTest, WithTheSecondLayerShownEachMarkerIsAHalfDisc)
{
    // At the top of the circle the track runs east; a half disc lies on one side of it only.
    wxRealPoint top;
    double heading = 0.0;
    ASSERT_TRUE(panel->markerAt(0.0, top, heading));
    // The marker's radius in pixels. Sampling at 0.6 of it above and below the centre stays inside
    // the disc and clear of the track line and the disc's edge.
    const double radius = panel->viewTransform().scale() * 3.0 / 128.0;
    // Paints afresh on each call, so the result reflects the cursor distances set just before it.
    auto markerPixels = [&]
    {
        const wxImage image = panel->paintToBitmap().ConvertToImage();
        const wxColour above(image.GetRed(int(top.x), int(top.y - radius * 0.6)),
                             image.GetGreen(int(top.x), int(top.y - radius * 0.6)),
                             image.GetBlue(int(top.x), int(top.y - radius * 0.6)));
        const wxColour below(image.GetRed(int(top.x), int(top.y + radius * 0.6)),
                             image.GetGreen(int(top.x), int(top.y + radius * 0.6)),
                             image.GetBlue(int(top.x), int(top.y + radius * 0.6)));
        return std::pair{above, below};
    };
    // Parks the marker on the far side of the circle to record what the top looks like without it.
    panel->setCursorDistance(500.0);
    const auto [bareAbove, bareBelow] = markerPixels();
    panel->setCursorDistance(0.0);
    const auto [fullAbove, fullBelow] = markerPixels();
    EXPECT_NE(fullAbove, bareAbove) << "a full disc covers both sides";
    EXPECT_NE(fullBelow, bareBelow);
    // The second marker sits half a lap away, so it covers neither sample; what changes at the top
    // is that the first marker loses half its disc.
    panel->setOverlayCursorDistance(true, 500.0);
    const auto [halfAbove, halfBelow] = markerPixels();
    // Comparing the two equalities with != acts as an exclusive or: it fails when both sides are
    // covered and also when neither is.
    EXPECT_NE(halfAbove == bareAbove, halfBelow == bareBelow) << "exactly one side is covered";
}

TEST_F(TrackPanelTest, APictureAPaintGaveStaysAsItWasWhileThePanelPaintsOn)
{
    // Copies of a wxBitmap share their pixels, so a panel that painted on into the same bitmap
    // would change this one too. The image taken next is a separate copy to compare with.
    const wxBitmap kept = panel->paintToBitmap();
    const wxImage before = kept.ConvertToImage();
    // Inside the circle the picture is the render worker's background, colour for colour.
    ryn::TrackRenderRequest colours;
    ryn::applyThemeTrackColours(colours);
    // The packed colour holds red in the lowest byte, then green, then blue, as the shifts below
    // unpack it.
    const ryn::TrackColour background = colours.colours[ryn::TrackRenderRequest::Background];
    const wxPoint middle(200, 150);
    EXPECT_EQ(before.GetRed(middle.x, middle.y), background & 0xff);
    EXPECT_EQ(before.GetGreen(middle.x, middle.y), (background >> 8) & 0xff);
    EXPECT_EQ(before.GetBlue(middle.x, middle.y), (background >> 16) & 0xff);

    panel->setCursorDistance(500.0);
    const wxImage moved = panel->paintToBitmap().ConvertToImage();
    const std::size_t bytes = std::size_t(before.GetWidth()) * std::size_t(before.GetHeight()) * 3;
    // memcmp reads the same number of bytes from both pictures, so the sizes have to agree first.
    ASSERT_EQ(moved.GetSize(), before.GetSize());
    EXPECT_NE(std::memcmp(moved.GetData(), before.GetData(), bytes), 0) << "the marker moved";
    const wxImage again = kept.ConvertToImage();
    EXPECT_EQ(std::memcmp(again.GetData(), before.GetData(), bytes), 0);
}

TEST_F(TrackPanelTest, ARightDragPansAndAStillRightClickReachesTheMenu)
{
    const wxPoint start(200, 150);
    send(wxEVT_RIGHT_DOWN, start, true);
    send(wxEVT_MOTION, start + wxPoint(30, -10), true);
    send(wxEVT_RIGHT_UP, start + wxPoint(30, -10));
    EXPECT_EQ(catcher.menus, 0) << "a drag is no click";
    const double scale = panel->viewTransform().scale();
    // The pan is kept in map units; multiplied by the scale it must equal the 30 and -10 pixels
    // the mouse moved.
    EXPECT_NEAR(panel->panX() * scale, 30.0, 1e-9);
    EXPECT_NEAR(panel->panY() * scale, -10.0, 1e-9);

    // Without a motion in between, the release itself opens the menu, once.
    send(wxEVT_RIGHT_DOWN, start, true);
    send(wxEVT_RIGHT_UP, start);
    EXPECT_EQ(catcher.menus, 1);
    // The toolkit's own menu event on the press stays with the panel.
    wxContextMenuEvent early(wxEVT_CONTEXT_MENU, panel->GetId(), panel->ClientToScreen(start));
    panel->GetEventHandler()->ProcessEvent(early);
    EXPECT_EQ(catcher.menus, 1);
}

TEST_F(TrackPanelTest, ABeaconsRangeCircleCoversItsRangeOnTheGroundAtAnyLatitude)
{
    struct Case
    {
        double latitudeDegrees;
        double rangeMetres;
    };
    // The last three cases vary latitude and range separately, so an error in either shows up
    // apart from the other.
    for (const Case c : {Case{0.0, 50.0}, Case{51.5, 50.0}, Case{51.5, 100.0}, Case{70.0, 50.0}})
    {
        panel->setTrack(gpsCircleTrack(c.latitudeDegrees * std::numbers::pi / 180, c.rangeMetres));
        settle();
        const double length = panel->track()->points.back().distance;
        wxRealPoint south, north;
        double heading = 0.0;
        ASSERT_TRUE(panel->markerAt(0.0, south, heading));
        ASSERT_TRUE(panel->markerAt(length / 2, north, heading));
        // Screen y grows downwards, so the south end has the larger value. This many pixels stand
        // for the track's 150 m.
        const double trackRadius = (south.y - north.y) / 2;
        // The red circle crosses the column below the beacon, inside the track; past the beacon's
        // own ring the weighted middle of the red there is where it runs.
        const wxImage image = panel->paintToBitmap().ConvertToImage();
        const int x = int(std::lround(north.x));
        double weights = 0.0, weighted = 0.0;
        // Starts 8 pixels below the beacon to skip its ring and ends at the middle of the track's
        // circle, short of the track line opposite.
        for (int y = int(north.y) + 8; y < int(north.y + trackRadius); ++y)
        {
            // The excess of red over the stronger of the other two channels: white, grey and black
            // give 0, and the threshold drops faint edge pixels. The + 0.5 below measures at pixel
            // centres.
            const int red = image.GetRed(x, y) - std::max(image.GetGreen(x, y), image.GetBlue(x, y));
            if (red > 64)
            {
                weights += red;
                weighted += red * (y + 0.5);
            }
        }
        ASSERT_GT(weights, 0.0) << c.latitudeDegrees;
        const double drawn = weighted / weights - north.y;
        // 50 m must be drawn at a third of the track's radius and 100 m at two thirds, at any of
        // the latitudes. The tolerance is one pixel, or one percent once that is more.
        const double expected = trackRadius * c.rangeMetres / 150.0;
        EXPECT_NEAR(drawn, expected, std::max(1.0, expected / 100))
            << c.latitudeDegrees << " N, " << c.rangeMetres << " m";
    }
}

// A message longer than the view is wide wraps onto further lines inside the map, clear of the
// colour legend when there is one.
TEST_F(TrackPanelTest, ALongMessageWrapsInsideTheMapClearOfTheLegend)
{
    ryn::GaugeThresholds bands;
    bands.bands.emplace_back().setMaximum(L"100");
    for (const bool legend : {true, false})
    {
        SCOPED_TRACE(legend ? "with the legend" : "without one");
        // The bands are the same in both rounds; naming a colour channel is what brings the legend
        // up.
        panel->setColourChannel(legend ? L"Speed" : L"");
        panel->setColourBands(bands);
        ryn::TrackPtr failed = circleTrack();
        failed->statusText = L"Failed to create track: no log file is chosen to make it from";
        panel->setTrack(failed);
        settle();
        const wxImage image = panel->paintToBitmap().ConvertToImage();
        // Left of the legend's colour bar, which may be red itself.
        const int scanned = image.GetWidth() - 20;
        // Starts as an empty box. If no red pixel turns up, right stays at -1 and the check after
        // the loop stops before the other limits are used.
        int right = -1, top = image.GetHeight(), bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < scanned; ++x)
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                {
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the message is drawn";
        // With the legend its whole strip is out of bounds for the text; without it the text may
        // run almost to the edge of the view.
        const int limit = legend ? image.GetWidth() - ryn::TrackPanel::kLegendWidth : image.GetWidth() - 1;
        EXPECT_LT(right, limit);
        wxClientDC dc(panel);
        dc.SetFont(panel->GetFont().Bold());
        // Measured in the panel's bold font. Red rows spanning more than one character height
        // cannot come from a single line.
        EXPECT_GT(bottom - top, dc.GetCharHeight()) << "wrapped onto a second line";
    }
}

TEST_F(TrackPanelTest, StoredStateIsMendedWhenItMakesNoSense)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // Each value is mended by itself: a zoom that is no number becomes 1, an infinite pan becomes
    // 0, a line width of 1000 is cut to 100, and the sound pan_y next to them is kept.
    in.fromString(L"<track cchan=\"Speed\" zoom=\"nan\" pan_x=\"inf\" pan_y=\"0.25\" line_width=\"1000\" "
                  L"show_colour_legend=\"0\"/>");
    in.enterChild(L"track");
    panel->serialize(in);
    in.leaveChild();
    EXPECT_EQ(panel->colourChannel(), L"Speed");
    EXPECT_EQ(panel->zoom(), 1.0);
    EXPECT_EQ(panel->panX(), 0.0);
    EXPECT_EQ(panel->panY(), 0.25);
    EXPECT_EQ(panel->lineWidth(), 100.0);
    EXPECT_FALSE(panel->showColourLegend());

    // Saves the same panel again to show that the state it loaded goes out under the attribute
    // names it came in with.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"track");
    panel->serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"cchan=\"Speed\""), ulvo::String::npos) << text.utf8_string();
    EXPECT_NE(text.find(L"pan_y=\"0.25\""), ulvo::String::npos) << text.utf8_string();
}

} // namespace
