/*
 * Drives the track view, its panel and the lap beacon dialog inside a shown frame, against a
 * project whose log is generated on disk for the test. The base fixture builds the project, waits
 * for the log and attaches the view; the derived fixtures change just the name of the log. Most
 * tests hand a track definition to the project's log file model and then pump the GUI until a
 * result shows, because calculation and drawing finish after the call that asks for them. Expected
 * values come from the geometry of a circle of 150 m round longitude 0.1, latitude 0.9, in
 * radians.
 */
#include "trackmap_lapbeacondialog.h"
#include "trackmap_layercolourchannel.h"
#include "trackmap_themecolours.h"
#include "trackmap_view.h"

#include "track_creation.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_channelinfo.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "project_itemlog.h"
#include "project_model.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_predefinedgradients.h"

#include <wx/sizer.h>
#include <wx/timer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace
{

// Searches depth first in menu order and gives back the first match, or null when the label is
// nowhere in the tree. An entry that opens a submenu is compared before its contents, so a submenu
// can be found by its own label.
wxMenuItem* menuItem(const wxMenu& menu, const wxString& label)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        // GetItemLabelText drops mnemonics and accelerators, so callers pass the plain words.
        if (item->GetItemLabelText() == label)
            return item;
        if (item->GetSubMenu())
            if (wxMenuItem* inner = menuItem(*item->GetSubMenu(), label))
                return inner;
    }
    return nullptr;
}

// The earth's radius in metres. Dividing a length by it gives radians of latitude: 150 / 6371072
// is about 2.354e-5.
constexpr double kTrackEarth = 6371072.0;

// A project over a log of a car going round a circle of 150 m, five laps and a quarter.
class TrackViewTest : public ShownFrameFixture
{
protected:
    // log: the fixture generator's name for the log the project opens.
    explicit TrackViewTest(std::string log = "gps") : m_log(std::move(log))
    {
        // Members are built before this body runs, so the app exists here, and the images are
        // registered before SetUp creates the first view.
        app.app().resources().addTable(programImageResources());
    }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The hook is static and so shared by all projects in the process. It is set before the
        // project exists, so that no calculation can start without it, and TearDown clears it
        // again.
        AppProject::hooks().trackComputation = &ryn::buildTrack;
        project = std::make_unique<AppProject>();
        ASSERT_TRUE(folder.generate(m_log, {}, "make_wnlog.py"));
        ASSERT_TRUE(project->openLogFile(ulvo::String::FromUTF8(folder.path(m_log + ".wnlog"))));
        ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
        view = new ryn::TrackView(frame);
        // The sizer makes the view fill the frame, and Layout applies that at once. The panel
        // needs a real client size before the tests that look for pixels can work.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        view->setProject(project.get());
    }
    void TearDown() override
    {
        // The dialog was given a raw pointer to the project, so one that a failed assertion left
        // open has to go before the project does.
        if (ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::instance())
            delete dialog;
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
        // The model's threads stop while the project is still alive; the project itself is
        // destroyed later, with the fixture's members. The computation hook is cleared after this,
        // when no thread of the model can still call it.
        project->logFileModel().stopThreads();
        AppProject::hooks().trackComputation = nullptr;
    }
    // A lap beacon at the top of the circle and a split at the bottom, 20 m each.
    ryn::Track gpsTrack(bool gps)
    {
        ryn::Track track;
        track.name = L"Club";
        // Defaults come first, since the assignments below replace some of what they fill in.
        track.params.applyDefaults(project->getMainLogFile());
        track.params.useGpsTrackMapping = gps;
        // Here -1 selects the whole log rather than one lap.
        track.params.lapOrMode = -1;
        ryn::GpsLapBeacon lap, split;
        // In a position x is the longitude and y the latitude, both in radians. The two beacons
        // are 300 m apart, so ranges of 20 m cannot overlap and one pass cannot count for both.
        lap.geo = {0.1, 0.9 + 150 / kTrackEarth, 0};
        split.geo = {0.1, 0.9 - 150 / kTrackEarth, 0};
        split.isSplit = true;
        // The order matters to the tests: front() is taken as the lap beacon, back() as the split,
        // and resize(1) leaves the lap beacon alone.
        track.params.gpsLapBeacons.beacons = {lap, split};
        track.params.gpsLapBeacons.rangeMetres = 20;
        track.setSourceLogFile(project->getMainLogFile());
        return track;
    }
    // The rows the explorer shows under the main log: the whole log, then each lap.
    std::vector<std::string> explorerRows()
    {
        // Stays empty while the project has no item for the log, so a polling test compares
        // unequal and goes on waiting.
        std::vector<std::string> rows;
        if (ProjectItemLog* item = project->projectModel().itemOfLogFile(project->getMainLogFile()))
            for (const ProjectItemPtr& child : item->children())
                rows.push_back(child->name().utf8_string());
        return rows;
    }
    // Saves the project with its logs, closes it and opens what was saved in a new one.
    ulvo::String saveAndReopen()
    {
        // Gives back the saved text, so that a caller can look for attributes in it. The old
        // project is destroyed on the way: a log file pointer taken before the call must not be
        // used after it.
        ulvo::String saved;
        {
            ulvo::ArchiveXml out(ulvo::Archive::kSaving | ulvo::Archive::kTextForm);
            ulvo::Archive::LeaveChildGuard leave(out);
            out.enterChild(L"project");
            project->serialize(out, true);
            out.leaveChild();
            out.toString(saved, false);
        }
        // The view lets go of the old project and its threads stop before the assignment below
        // destroys it. The view gets the new project once its log has loaded.
        view->setProject(nullptr);
        project->logFileModel().stopThreads();
        project = std::make_unique<AppProject>();
        ulvo::ArchiveXml in(ulvo::Archive::kLoading | ulvo::Archive::kTextForm);
        in.fromString(saved);
        {
            ulvo::Archive::LeaveChildGuard leave(in);
            if (in.enterChild(L"project"))
                project->serialize(in, true);
        }
        EXPECT_TRUE(projecttest::awaitLoaded(*project, 1));
        view->setProject(project.get());
        return saved;
    }
    std::size_t beaconMarkers()
    {
        // Counts lap and split markers alike and gives 0 while the log has no marker information,
        // which lets tests poll it straight after asking for markers.
        std::size_t count = 0;
        if (const auto info = project->getMainLogFile()->getMarkerInfo())
            for (const ryn::Marker& marker : info->markers)
                count += marker.type == ryn::MarkerType::Beacon ? 1 : 0;
        return count;
    }

    // The panel's pixel whose position lies nearest the given one, once the track is drawn.
    wxPoint pixelNearest(const ulvo::GeoPointZ& geo)
    {
        // The panel is asked only for the position of a pixel, so the reverse is found by trying
        // the whole client area. Distances are plain differences in radians, with longitude not
        // scaled for latitude. On a tie the first pixel in row order wins, and a position that is
        // not a number never compares as nearer.
        ryn::TrackPanel& panel = view->panel();
        panel.paintToBitmap();
        wxPoint at;
        double best = std::numeric_limits<double>::infinity();
        const wxSize size = panel.GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const ulvo::GeoPointZ here = panel.geoPositionAt(wxPoint(x, y));
                const double d = std::hypot(here.x - geo.x, here.y - geo.y);
                if (d < best)
                {
                    best = d;
                    at = wxPoint(x, y);
                }
            }
        return at;
    }

    // Members are destroyed in reverse order: the project goes before the folder that holds its
    // log, and the app goes last.
    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame recording;
    ulvo::testing::FixtureFolder folder;
    std::unique_ptr<AppProject> project;
    // Not owned here: the view is a child of the frame, which deletes it.
    ryn::TrackView* view = nullptr;

private:
    std::string m_log;
};

// The same over a log of GPS positions alone, 40 s a lap, three laps and a quarter from the top
// of the circle.
class GpsOnlyTrackViewTest : public TrackViewTest
{
protected:
    GpsOnlyTrackViewTest() : TrackViewTest("gpsonly") {}
};

TEST_F(TrackViewTest, TheBeaconCommandsNeedAGpsTrack)
{
    // In track, 0 sets no track at all, 1 sets one mapped from speed and 2 one mapped from GPS;
    // the comparison with 2 below becomes the flag that gpsTrack takes.
    struct Case
    {
        const char* name;
        int track;
        bool enabled;
    };
    // The cases share one project and nothing takes a track away again, so the case without a
    // track has to run first.
    for (const Case c : {Case{"no track", 0, false}, Case{"from speed", 1, false}, Case{"from GPS", 2, true}})
    {
        if (c.track != 0)
            project->logFileModel().setTrack(gpsTrack(c.track == 2));
        ulvo::gui::wx::MenuPopup menu;
        view->addContextMenuItems(menu, 0, nullptr);
        ASSERT_TRUE(menuItem(menu, "GPS Lap Beacons")) << c.name;
        EXPECT_EQ(menuItem(menu, "GPS Lap Beacons")->IsEnabled(), c.enabled) << c.name;
        EXPECT_FALSE(menuItem(menu, "Move Selected Beacon Here")->IsEnabled()) << c.name << ": no dialog";
        EXPECT_TRUE(menuItem(menu, "Zoom In"));
        EXPECT_TRUE(menuItem(menu, "Reset Zoom/Pan"));
    }
}

TEST_F(TrackViewTest, WaypointsAreRingedAndANameThatWouldOverlapIsLeftOut)
{
    const ryn::GpsWaypoint alpha{L"Alpha", {0.1, 0.9 + 150 / kTrackEarth, 0}};
    // Bravo sits exactly on Alpha, so the two names compete for the same place.
    const ryn::GpsWaypoint bravo{L"Bravo Bravo Bravo", alpha.geo};
    // Reddish, as the drawing is smoothed.
    // The count of red pixels and the rightmost one.
    auto redPixels = [this](const std::vector<ryn::GpsWaypoint>& waypoints)
    {
        // With the beacons removed, the waypoints are all that differs from one call to the next.
        ryn::Track track = gpsTrack(true);
        track.params.gpsLapBeacons.beacons.clear();
        track.params.gpsWaypoints = waypoints;
        project->logFileModel().setTrack(track);
        project->logFileModel().recalculateTrack();
        ryn::TrackPanel& panel = view->panel();
        // The waypoints are compared too, because the panel may still hold the finished track of
        // the previous call. EXPECT is used since a fatal assertion cannot return from a lambda
        // that yields a value.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                // A status (red too) shows while the track is calculated again.
                return panel.track() && panel.track()->hasPoints() && panel.hasImage() &&
                       panel.statusText().empty() && panel.track()->params.gpsWaypoints == waypoints;
            }));
        const wxImage image = panel.paintToBitmap().ConvertToImage();
        std::size_t count = 0;
        // Stays -1 when no pixel is red, left of any real column.
        int right = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100)
                {
                    ++count;
                    right = std::max(right, x);
                }
        return std::pair{count, right};
    };
    // The baseline: nothing else in the drawing passes the colour test, so the counts below belong
    // to the waypoints.
    EXPECT_EQ(redPixels({}).first, 0u);
    const auto [count, right] = redPixels({alpha});
    EXPECT_GT(count, 20u) << "a ring and a name";
    EXPECT_GT(redPixels({bravo}).second, right + 20) << "the longer name reaches further";
    // Were Bravo's name drawn as well, the rightmost red pixel would lie more than 20 further
    // right, as the line above has shown. An unchanged edge means the first waypoint in the list
    // kept its name and the second lost its own.
    EXPECT_EQ(redPixels({alpha, bravo}).second, right) << "the second name would cover the first";
}

TEST_F(TrackViewTest, DraggingABeaconMovesItToThePointUnderTheMouse)
{
    project->logFileModel().setTrack(gpsTrack(true));
    project->logFileModel().recalculateTrack();
    ryn::TrackPanel& panel = view->panel();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return panel.track() && panel.track()->hasPoints() && panel.hasImage(); }));
    const ulvo::GeoPointZ lap = panel.track()->params.gpsLapBeacons.beacons.front().geo;
    const wxPoint at = pixelNearest(lap);
    // Hands a mouse event straight to the panel's handlers, which run before the call returns. The
    // button state is set by hand, since a made-up event does not read the real mouse: true while
    // pressing and dragging, false for the release.
    auto send = [&](wxEventType type, const wxPoint& point, bool left)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.m_leftDown = left;
        event.SetEventObject(&panel);
        panel.GetEventHandler()->ProcessEvent(event);
    };
    // The offset is 50 pixels long (40 across, 30 down), enough for the later check that the
    // beacon moved by more than 10 m.
    const wxPoint target = at + wxPoint(40, 30);
    // Over a beacon the mouse shows a hand, once the image of this track is drawn.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // The motion is sent again on each try, because one sent before the image is ready
            // finds no beacon. The panel's cursor is not valid until one has been set, so IsOk
            // tells that the hand appeared.
            send(wxEVT_MOTION, at, false);
            return panel.GetCursor().IsOk();
        }));
    send(wxEVT_LEFT_DOWN, at, true);
    send(wxEVT_MOTION, at + wxPoint(20, 15), true);
    send(wxEVT_MOTION, target, true);
    send(wxEVT_LEFT_UP, target, false);
    // Read from the project, not from the panel: the drop has to reach the stored definition and
    // not just the drawing.
    const ryn::TrackPtr track = project->getTrack();
    ASSERT_TRUE(track);

    const ulvo::GeoPointZ moved = track->params.gpsLapBeacons.beacons.front().geo;
    // The panel's own mapping gives the expected position. The tolerance of 1e-12 radians is about
    // 6 micrometres on the ground, so what is checked is the same pixel's position and not one
    // near it.
    const ulvo::GeoPointZ expected = panel.geoPositionAt(target);
    EXPECT_NEAR(moved.x, expected.x, 1e-12);
    EXPECT_NEAR(moved.y, expected.y, 1e-12);
    EXPECT_GT(std::hypot(moved.x - lap.x, moved.y - lap.y), 10 / kTrackEarth) << "it left its place";
    EXPECT_TRUE(track->params.gpsLapBeacons.beacons.back().geo ==
                gpsTrack(true).params.gpsLapBeacons.beacons.back().geo)
        << "the split stays";
}

TEST_F(TrackViewTest, TheTitleFollowsTheTrackUnlessTheUserNamedTheView)
{
    EXPECT_EQ(view->getTitle(), L"Track");
    project->logFileModel().setTrack(gpsTrack(true));
    // The title is read right after setTrack with no pumping, so the view has to take the new name
    // within that call.
    EXPECT_EQ(view->getTitle(), L"Club");
    ryn::Track renamed = gpsTrack(true);
    renamed.name = L"Club Long";
    project->logFileModel().setTrack(renamed);
    EXPECT_EQ(view->getTitle(), L"Club Long") << "the title was the track's";
    // From here the name is the user's, and a later track name must leave it alone.
    view->setTitle(L"Mine");
    renamed.name = L"Other";
    project->logFileModel().setTrack(renamed);
    EXPECT_EQ(view->getTitle(), L"Mine");
}

TEST_F(TrackViewTest, TheReportPageEscapesItsNamesAndGivesTurnsThreeRows)
{
    ryn::Track track;
    track.name = L"A & B";
    // One segment of each layout: a straight takes a single row with two empty cells, while a
    // turn's name spans three rows for Entry, Mid and Exit. The names hold characters that HTML
    // reserves, and the track has neither a log nor points, which the page must cope with.
    track.params.segments = {{L"<Straight>", 0.0, ryn::TrackSegment::Straight},
                             {L"Hairpin", 100.0, ryn::TrackSegment::LeftTurn}};
    const ulvo::String page = ryn::trackReportPage(track, L"Jo \"Fast\"", L"p.rynproj", L"");
    EXPECT_NE(
        page.find(L"<tr><td><img src=\"track_straight.png\" />&lt;Straight&gt;</td><td></td><td></td></tr>"),
        ulvo::String::npos)
        << page.utf8_string();
    EXPECT_NE(
        page.find(
            L"<tr><td rowspan=\"3\"><img src=\"track_left_turn.png\" />Hairpin</td><td>Entry</td><td></td>"
            L"</tr><tr><td>Mid</td><td></td></tr><tr><td>Exit</td><td></td></tr>"),
        ulvo::String::npos);
    EXPECT_NE(page.find(L"<td valign=\"top\">Track:</td><td valign=\"top\">A &amp; B</td>"),
              ulvo::String::npos);
    EXPECT_NE(page.find(L"<td valign=\"top\">Driver:</td><td valign=\"top\">Jo &quot;Fast&quot;</td>"),
              ulvo::String::npos);
    // An empty log name keeps its row, with an empty cell.
    EXPECT_NE(page.find(L"<td valign=\"top\">Log:</td><td valign=\"top\"></td>"), ulvo::String::npos);
    EXPECT_TRUE(
        page.StartsWith(L"<html><head><style type=\"text/css\">*{font-family:sans-serif;}</style></head>"));
    // The picture is named without a folder, so the page can show it only when printed from the
    // folder that holds track.png.
    EXPECT_TRUE(page.EndsWith(L"<p><br/><img src=\"track.png\" /></p></td></tr></table></body></html>"));
}

TEST_F(TrackViewTest, APrintRendersOnItsWorkerUnderTheProgressDialogThenPrintsThePage)
{
    project->logFileModel().setTrack(gpsTrack(true));
    project->logFileModel().recalculateTrack();
    // Points are enough here. The print renders a picture of its own, so the panel's image is not
    // waited for.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return view->panel().track() && view->panel().track()->hasPoints(); }));
    struct Printed
    {
        int count = 0;
        ulvo::String page;
        ulvo::String folder;
        bool progressGone = false;
    } printed;
    // The printer is static and this one refers to locals of the test, so it has to be reset
    // before they go out of scope. It also notes whether the progress dialog had already gone when
    // printing began.
    ryn::TrackView::setReportPrinter(
        [&](const ulvo::String& page, const ulvo::String& folder)
        {
            ++printed.count;
            printed.page = page;
            printed.folder = folder;
            printed.progressGone = view->printProgress() == nullptr;
        });
    wxString modalTitle;
    // Set while a print's dialog is up and cleared after the call, so that the timer below has no
    // dialog to end once the print is over.
    wxDialog* modal = nullptr;
    // A print that never reports would hold the test in the modal loop.
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    if (modal)
                        modal->EndModal(wxID_CANCEL);
                });
    // Runs when the dialog is about to be shown. It notes the title and starts the 20 s limit but
    // gives no answer, so the dialog normally ends through the print itself. The hook stays in
    // place for the second print further down.
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            modalTitle = dialog->GetTitle();
            modal = dialog;
            giveUp.StartOnce(20000);
        });
    // Returns once the modal loop has ended, which is why the results are read below without
    // pumping.
    view->printTrackReport();
    giveUp.Stop();
    modal = nullptr;
    ryn::TrackView::setReportPrinter(nullptr);

    EXPECT_EQ(modalTitle, "Rendering Track");
    ASSERT_EQ(printed.count, 1);
    EXPECT_TRUE(printed.progressGone);
    EXPECT_EQ(view->printProgress(), nullptr);
    EXPECT_NE(printed.page.find(L"<td valign=\"top\">Club</td>"), ulvo::String::npos) << printed.page;
    EXPECT_NE(printed.page.find(L"<table width=\"100%\""), ulvo::String::npos) << printed.page;
    EXPECT_NE(printed.page.find(L"cellpadding=\"5\""), ulvo::String::npos) << printed.page;
    wxImage picture;
    // The folder outlives the print, so the test can open the picture and has to remove the folder
    // itself.
    ASSERT_TRUE(picture.LoadFile((printed.folder.ToStdWstring() + L"/track.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetSize(), wxSize(400, 400)) << "the print size, not the panel's";
    for (const wchar_t* name : {L"logo.png", L"track_left_turn.png", L"track_straight.png"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(printed.folder.ToStdWstring()) / name))
            << name;
    // In the print theme's colours: its background in the corner, its line round the circle.
    ryn::TrackRenderRequest colours;
    ryn::applyPrintTrackColours(colours);
    const ryn::TrackColour background = colours.colours[ryn::TrackRenderRequest::Background];
    // A colour is packed with red in the lowest byte, then green, then blue: 0xFF8000 would be red
    // 0, green 128, blue 255.
    EXPECT_EQ(picture.GetRed(0, 0), background & 0xff);
    EXPECT_EQ(picture.GetGreen(0, 0), (background >> 8) & 0xff);
    EXPECT_EQ(picture.GetBlue(0, 0), (background >> 16) & 0xff);
    // Goes down column 200 of 400 and counts the pixels whose red or green differs from the
    // background. A circle in the middle of the picture crosses that column twice.
    int drawn = 0;
    for (int y = 0; y < 400; ++y)
        drawn += picture.GetRed(200, y) != (background & 0xff) ||
                 picture.GetGreen(200, y) != ((background >> 8) & 0xff);
    EXPECT_GT(drawn, 2) << "the track crosses the middle column";
    // The printed picture for a person to look at.
    if (const char* keep = std::getenv("RYN_TRACK_PRINT_IMAGE"))
        std::filesystem::copy_file(printed.folder.ToStdWstring() + L"/track.png", keep,
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(printed.folder.ToStdWstring());

    // Without a project the dialog still closes and nothing is printed.
    view->setProject(nullptr);
    ryn::TrackView::setReportPrinter([&](const ulvo::String&, const ulvo::String&) { ++printed.count; });
    // Cleared so that the check below proves the dialog came up a second time and is not reading
    // the first print's title.
    modalTitle.clear();
    view->printTrackReport();
    giveUp.Stop();
    modal = nullptr;
    ryn::TrackView::setReportPrinter(nullptr);
    EXPECT_EQ(modalTitle, "Rendering Track");
    EXPECT_EQ(printed.count, 1);
}

TEST_F(TrackViewTest, ALayoutBringsBackZoomPanAndColourChannel)
{
    view->panel().setZoom(2.5);
    view->panel().setPan(0.1, -0.2);
    view->panel().setColourChannel(L"Speed");
    view->setShowOverlay(false);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The view writes into the node that is current, so the test opens one around it and opens the
    // same name again for reading.
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    // The second view never gets a project: these settings have to come back from the text alone.
    auto* again = new ryn::TrackView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"view");
    again->serialize(in);
    in.leaveChild();
    EXPECT_EQ(again->panel().zoom(), 2.5) << text.utf8_string();
    // Compared exactly, so the text must carry enough digits to bring 0.1 and -0.2 back unchanged.
    EXPECT_EQ(again->panel().panX(), 0.1);
    EXPECT_EQ(again->panel().panY(), -0.2);
    EXPECT_EQ(again->panel().colourChannel(), L"Speed");
    EXPECT_FALSE(again->showOverlay()) << text.utf8_string();
    again->Destroy();
}

TEST_F(TrackViewTest, TheBandsAndTheirCalculationTravelWithTheLayout)
{
    ryn::ColourBandsConfig config;
    config.singleBand = false;
    config.bandCount = 3;
    // With automatic scaling off, the bands use the range of 10 to 40 set below in place of the
    // channel's logged range.
    config.autoScale = false;
    config.userRange = {10.0, 40.0};
    view->setColourBandsConfig(config);
    view->panel().setColourChannel(L"Speed");
    view->calculateColourBands();
    ASSERT_EQ(view->panel().colourBands().bands.size(), 3u);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    auto* again = new ryn::TrackView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"view");
    again->serialize(in);
    in.leaveChild();
    // The new view has no project and is not told to calculate, so its bands must come from the
    // layout. The settings behind them are checked separately, as a later calculation needs them.
    EXPECT_TRUE(again->panel().colourBands() == view->panel().colourBands()) << text.utf8_string();
    EXPECT_EQ(again->colourBandsConfig().bandCount, 3);
    EXPECT_EQ(again->colourBandsConfig().userRange, (ryn::ValueRange{10.0, 40.0}));
    EXPECT_FALSE(again->colourBandsConfig().singleBand);
    again->Destroy();
}

TEST_F(TrackViewTest, AnOlderLayoutWithAChannelButNoBandsGetsTheDefaultGradient)
{
    ulvo::gui::wx::registerPredefinedGradients();
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // Written by hand with a channel and no bands. The load then has to work out the range itself,
    // which is why the project is bound to the archive below.
    in.fromString(L"<view><track cchan=\"GPS Latitude\"/></view>");
    ulvo::ArchiveContextScope bound(in, project.get());
    in.enterChild(L"view");
    view->serialize(in);
    in.leaveChild();
    const ryn::GaugeThresholds& bands = view->panel().colourBands();
    ASSERT_EQ(bands.bands.size(), 1u);
    EXPECT_EQ(bands.bands.front().shadingType, ryn::kShadingGradient);
    // The range is the logged one: the lowest and highest points of the circle, about 2.354e-5
    // radians either side of 0.9. The tolerance of 1e-7 is some 0.6 m.
    EXPECT_NEAR(bands.bands.front().minimum, 0.9 - 150 / kTrackEarth, 1e-7);
    EXPECT_NEAR(bands.bands.front().maximum, 0.9 + 150 / kTrackEarth, 1e-7);
    EXPECT_TRUE(bands.bands.front().gradient == ryn::ColourBandsConfig().gradient);
}

TEST_F(TrackViewTest, TheBeaconDialogListsPassesAndWritesThemIntoTheLog)
{
    project->logFileModel().setTrack(gpsTrack(true));
    auto* dialog = new ryn::LapBeaconDialog(frame, project.get());
    // Five passes of the lap beacon and five of the split, listed together in order of time. The
    // track is set but not calculated: the dialog does not wait for its points.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->results().size() == 10; }));
    EXPECT_EQ(dialog->results()[0].title, L"Lap 1");
    EXPECT_EQ(dialog->results()[1].title, L"Split 1 (Lap 1)");
    // Positions are stored as single floats: the closest approach is within a millisecond.
    EXPECT_NEAR(double(dialog->results()[0].time), 10e9, 1e6);
    ASSERT_EQ(dialog->panels().size(), 2u);

    // A beacon added at a log time lies on the trace there, and is stored with the track.
    dialog->addSplitBeaconAtTime(ryn::TimeValue(20 * 1000000000LL));
    ASSERT_EQ(dialog->panels().size(), 3u);
    EXPECT_EQ(dialog->selectedIndex(), 2);
    EXPECT_TRUE(dialog->panels()[2]->beacon().isSplit);
    // A quarter of the circle after the pass at 10 s the car is due east of the centre. Circles of
    // longitude shrink with latitude, so 150 m there is 150 / (6371072 * cos 0.9), about 3.79e-5
    // radians and not 2.35e-5.
    EXPECT_NEAR(dialog->panels()[2]->beacon().geo.x, 0.1 + 150 / (kTrackEarth * std::cos(0.9)), 1e-7);
    ASSERT_EQ(project->getTrack()->params.gpsLapBeacons.beacons.size(), 3u);
    // The new beacon is still the selected one, so it is what moves, onto the existing split, and
    // what the removal below takes away. That brings back the two beacons and ten passes of the
    // start.
    dialog->moveSelectedBeacon({0.1, 0.9 - 150 / kTrackEarth, 0.0});
    EXPECT_EQ(project->getTrack()->params.gpsLapBeacons.beacons[2].geo.y, 0.9 - 150 / kTrackEarth);
    dialog->onRemoveSelection();
    ASSERT_EQ(dialog->panels().size(), 2u);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->results().size() == 10; }));

    {
        // While this is in scope a message box does not wait for a person, and its text can be
        // read from pendingMessage.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onGenerateMarkers();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
                  ulvo::String(L"Markers applied.\n\nThis will not update the track definition."));
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return beaconMarkers() == 10; }));

    // With a track made from no log there is no note, and the log's beacon markers bring the
    // erase question (answered No while boxes are suppressed).
    ryn::Track loose = gpsTrack(true);
    // The link to the log is held twice, as a pointer and as a path in the parameters, and both
    // are cleared to make a track that comes from no log.
    loose.setSourceLogFile(nullptr);
    loose.params.source.clear();
    project->logFileModel().setTrack(loose);
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onGenerateMarkers();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
                  ulvo::String(L"Erase existing lap/split (beacon) markers?"));
    }
    {
        // Yes erases the ten markers already there before the new ones are written, so the count
        // expected below is 10 and not 20.
        FixedAnswer yes(wxID_YES);
        dialog->onGenerateMarkers();
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return beaconMarkers() == 10; })) << beaconMarkers();
    // Deleting the dialog must also clear the shared instance, which TearDown would otherwise
    // delete again.
    delete dialog;
    EXPECT_EQ(ryn::LapBeaconDialog::instance(), nullptr);
}

TEST_F(TrackViewTest, GeneratedMarkersCutTheLogsLapsAndTheProjectKeepsThemAndItsLapBeacon)
{
    ryn::Track track = gpsTrack(true);
    // Keeps the lap beacon and drops the split, so the markers cut laps alone.
    track.params.gpsLapBeacons.beacons.resize(1);
    project->logFileModel().setTrack(track);
    auto* dialog = new ryn::LapBeaconDialog(frame, project.get());
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->results().size() == 5; }));
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onGenerateMarkers();
    }
    delete dialog;
    // The markers are on the beacon the log's laps are split on.
    const std::vector<std::string> laps{"All", "Out", "Lap 1", "Lap 2", "Lap 3", "Lap 4", "In"};
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == laps; }))
        << ::testing::PrintToString(explorerRows());
    EXPECT_EQ(project->getMainLogFile()->getLapCount(), 6u);

    // The file's own beacon is not written; the markers are, and cut the same laps again.
    EXPECT_EQ(saveAndReopen().find(L"lap_start_beacon"), ulvo::String::npos);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == laps; }))
        << ::testing::PrintToString(explorerRows());
    EXPECT_EQ(beaconMarkers(), 5u);

    // A lap beacon the user chose (as the marker list's edit does) comes back with the project.
    project->getMainLogFile()->setLapMode(255);
    // None of the five markers is on beacon 255, so nothing cuts the log and it stays one piece,
    // listed as Out.
    const std::vector<std::string> whole{"All", "Out"};
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == whole; }))
        << ::testing::PrintToString(explorerRows());
    EXPECT_NE(saveAndReopen().find(L"lap_start_beacon=\"255\""), ulvo::String::npos);
    EXPECT_EQ(project->getMainLogFile()->getLapMode(), 255);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == whole; }))
        << ::testing::PrintToString(explorerRows());
}

// As a user meets it: the track made from the log's positions, a lap beacon added on the map at
// the track's start, markers generated, and the laps they cut kept with the project.
TEST_F(GpsOnlyTrackViewTest, ALapBeaconAddedOnTheMapCutsALapAPassAndTheProjectKeepsThem)
{
    // Good until saveAndReopen replaces the project; nothing after that call uses it.
    ryn::LogFile* log = project->getMainLogFile();
    ryn::Track track;
    track.name = L"Circle";
    track.params.lapOrMode = -1;
    track.params.applyDefaults(log);
    // The mapping is not set by hand: the defaults have to choose GPS for a log that holds nothing
    // but positions.
    ASSERT_TRUE(track.params.useGpsTrackMapping);
    track.setSourceLogFile(log);
    project->logFileModel().setTrack(track);
    project->logFileModel().recalculateTrack();
    ryn::TrackPanel& panel = view->panel();
    // The log's distance may arrive after the first calculation and ask for another.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] {
            return panel.track() && panel.track()->hasPoints() && panel.hasImage() &&
                   panel.statusText().empty();
        }))
        << panel.statusText().utf8_string();

    const ryn::TrackPoint& start = panel.track()->points.front();
    const wxPoint at = pixelNearest({start.longitude, start.latitude, 0.0});
    recording.project = project.get();
    // A context menu event carries screen coordinates, so the panel's pixel is converted first.
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, panel.GetId(), panel.ClientToScreen(at));
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, &click);
    // The command is taken from the item and run directly, without showing the menu, so no popup
    // loop can hold the test.
    auto* add = static_cast<ulvo::gui::wx::MenuItem*>(menuItem(menu, "Add Beacon Here (Lap)"));
    ASSERT_TRUE(add);
    ASSERT_TRUE(menuItem(menu, "GPS Lap Beacons")->IsEnabled());
    add->closure()();
    ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::instance();
    ASSERT_TRUE(dialog);
    // A pass at 0, 40, 80 and 120 s.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->results().size() == 4; }))
        << dialog->results().size();
    // The beacon lies at the pixel nearest the start and not exactly on it, so the times may be a
    // little off. At 942 m in 40 s the car covers about 4.7 m in the 0.2 s allowed.
    for (std::size_t pass = 0; pass < 4; ++pass)
        EXPECT_NEAR(double(dialog->results()[pass].time), pass * 40e9, 0.2e9) << pass;
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onGenerateMarkers();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
                  ulvo::String(L"Markers applied.\n\nThis will not update the track definition."));
    }
    delete dialog;
    // The passes at 0, 40, 80 and 120 s enclose three laps. Out is what precedes the first marker
    // and In the last quarter of a lap.
    const std::vector<std::string> laps{"All", "Out", "Lap 1", "Lap 2", "Lap 3", "In"};
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == laps; }))
        << ::testing::PrintToString(explorerRows());
    EXPECT_EQ(beaconMarkers(), 4u);

    saveAndReopen();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return explorerRows() == laps; }))
        << ::testing::PrintToString(explorerRows());
    EXPECT_EQ(beaconMarkers(), 4u);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return view->panel().track() && view->panel().track()->hasPoints(); }))
        << "the track is built again from the reopened log";
    // The beacon itself travels with the project, besides the markers it produced.
    EXPECT_EQ(project->getTrack()->params.gpsLapBeacons.beacons.size(), 1u);
}

// Open Log (Replace): the project's logs close and a longer session with the same channels
// opens, five laps and a quarter.
TEST_F(GpsOnlyTrackViewTest, ATrackIsBuiltAgainFromTheLogThatReplacesItsOwn)
{
    ryn::Track track;
    track.name = L"Circle";
    track.params.lapOrMode = -1;
    track.params.applyDefaults(project->getMainLogFile());
    // Set after the defaults, as a choice of the user's that the rebuild must carry over.
    track.params.gpsSmoothing = true;
    track.setSourceLogFile(project->getMainLogFile());
    project->logFileModel().setTrack(track);
    project->logFileModel().recalculateTrack();
    ryn::TrackPanel& panel = view->panel();
    const auto built = [&]
    { return panel.track() && panel.track()->hasPoints() && panel.statusText().empty(); };
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(built)) << panel.statusText().utf8_string();
    const double lap = 2 * 3.14159265358979 * 150;
    // One lap is about 942.5 m, so the track should measure some 3063 m, give or take 19.
    ASSERT_NEAR(panel.track()->length(), 3.25 * lap, 0.02 * lap);

    ulvo::testing::FixtureFolder other;
    ASSERT_TRUE(other.generate("gps", {}, "make_wnlog.py"));
    const ulvo::String replacement = ulvo::String::FromUTF8(other.path("gps.wnlog"));
    project->closeAllLogFiles();
    ASSERT_TRUE(project->openLogFile(replacement));
    ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
    // Built alone could still be true for the track of the closed log, so the source is compared
    // as well.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return built() && panel.track()->getSourceLogFile() == project->getMainLogFile(); }))
        << panel.statusText().utf8_string();
    const ryn::TrackPtr rebuilt = project->getTrack();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->getSourceLogFile(), project->getMainLogFile());
    EXPECT_EQ(rebuilt->params.source, replacement);
    // What the user chose is kept: the name, the whole log, the smoothing.
    EXPECT_EQ(rebuilt->name, L"Circle");
    EXPECT_EQ(rebuilt->params.lapOrMode, -1);
    EXPECT_TRUE(rebuilt->params.gpsSmoothing);
    // Unlike the user's choices, the end time must follow the new log; kept from the shorter one,
    // it would cut the rebuilt track off early.
    EXPECT_EQ(rebuilt->params.timeMax.count(), project->getMainLogFile()->getTimeRange().second);
    EXPECT_NEAR(rebuilt->length(), 5.25 * lap, 0.02 * lap);
    EXPECT_EQ(view->getTitle(), "Circle");
}

TEST_F(TrackViewTest, TheColourChannelIsReadAlongTheLogsDistance)
{
    ryn::LogFile* log = project->getMainLogFile();
    // The log's distance arrives some time after loading, and the lookup below depends on it.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([log] { return log->getDistanceChannel() != nullptr; }));
    // From the top of the circle, a quarter and a half of the way round.
    const double lap = 2 * 3.14159265358979 * 150;
    // The last argument is a time in nanoseconds that sets where distance 0 lies: at 10 s the car
    // passes the top. About 236 m on it is level with the centre, and about 471 m on it is at the
    // bottom.
    ryn::LayerColourChannel latitude(ryn::LogFilePtr(log), L"GPS Latitude", 10 * 1000000000LL);
    std::vector<double> values;
    latitude.valuesAtDistances({0.0, lap / 4, lap / 2}, values);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.9 + 150 / kTrackEarth, 2e-7);
    // The tolerance is ten times wider than at the top, because latitude changes fastest here and
    // a small error in distance shows fully.
    EXPECT_NEAR(values[1], 0.9, 2e-6);
    EXPECT_NEAR(values[2], 0.9 - 150 / kTrackEarth, 2e-6);
    ryn::LayerColourChannel missing(ryn::LogFilePtr(log), L"Nope", 0);
    // The vector still holds the three latitudes from before; a channel that is not in the log
    // must replace them with NaN rather than leave them.
    missing.valuesAtDistances({0.0}, values);
    EXPECT_TRUE(std::isnan(values[0]));

    const std::optional<ryn::ValueRange> range = ryn::loggedRange(log, L"GPS Latitude");
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->minimum, 0.9 - 150 / kTrackEarth, 1e-7);
    EXPECT_NEAR(range->maximum, 0.9 + 150 / kTrackEarth, 1e-7);
    EXPECT_FALSE(ryn::loggedRange(log, L"Nope"));
}

TEST_F(TrackViewTest, WithoutALogOrChannelsTheDialogWarnsAndPostsNothing)
{
    ryn::Track track = gpsTrack(true);
    track.params.gpsLapBeacons.latitudeChannel = L"No Such Channel";
    project->logFileModel().setTrack(track);
    // In place before the dialog is made, because the constructor already raises the first
    // warning.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    auto* dialog = new ryn::LapBeaconDialog(frame, project.get());
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), ulvo::String(L"Latitude/Longitude channel invalid."));
    dialog->onGenerateMarkers();
    EXPECT_EQ(
        ulvo::gui::wx::msgbox::pendingMessage(),
        ulvo::String(L"No laps were calculated from the beacon.\n\nYou should see a list of laps in the list "
                     L"prior to generating markers.\nPerhaps try reducing the Time Window or increasing the "
                     L"Beacon Range."));
    dialog->addLapBeaconAtTime(ryn::TimeValue(0));
    EXPECT_EQ(
        ulvo::gui::wx::msgbox::pendingMessage(),
        ulvo::String(L"The latitude/longitude channels must be configured\nbefore laps can be calculated."));
    // The refused beacon adds no panel: the two that came with the track remain.
    EXPECT_EQ(dialog->panels().size(), 2u);
    delete dialog;
}

} // namespace

namespace
{

// The same over a log whose speed runs from 60 to 110 km/h.
class DriveTrackViewTest : public TrackViewTest
{
protected:
    DriveTrackViewTest() : TrackViewTest("drive") {}
};

// The track is coloured by a maths channel through bands from 50 (black) to 150 (white); the
// colour follows the channel each time its expression is edited.
TEST_F(DriveTrackViewTest, TheColourFollowsAMathsChannelThatIsEdited)
{
    auto fast = std::make_shared<ryn::LogChannelInfo>();
    fast->initMaths();
    fast->flags.maths = 1;
    fast->name = L"Fast";
    // A name in single quotes refers to another channel, so this one starts as a plain copy of the
    // speed.
    fast->script = L"'Speed'";
    project->logFileModel().addGlobalChannel(fast);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project->findChannel(L"Fast") != nullptr; }));
    ryn::Track track = gpsTrack(true);
    track.params.alwaysRecalculate = false;
    project->logFileModel().setTrack(track);
    project->logFileModel().recalculateTrack();
    ryn::ColourBandsConfig config;
    config.autoScale = false;
    // At an even shading 60 km/h lies a tenth of the way up, about grey 26, and 110 six tenths,
    // about 153. Adding 100 gives 160 to 210, beyond the top of the range, so the track turns
    // white wherever it is sampled.
    config.userRange = {50.0, 150.0};
    view->setColourBandsConfig(config);
    ryn::TrackPanel& panel = view->panel();
    panel.setColourChannel(L"Fast");
    view->calculateColourBands();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] {
            return panel.track() && panel.track()->hasPoints() && panel.hasImage() &&
                   panel.statusText().empty();
        }));
    const ryn::TrackPoint& side = panel.track()->points[panel.track()->points.size() / 8];
    // The pixel is chosen once and all shades are read there, so the edits must change the colour
    // without moving the drawing.
    const wxPoint at = pixelNearest({side.longitude, side.latitude, 0.0});
    auto shade = [&]
    {
        // Draws afresh on each call, so the waits below see a new picture at each try.
        const wxImage image = panel.paintToBitmap().ConvertToImage();
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    };
    const wxColour grey = shade();
    // Equal red and blue, neither near black nor near white, show that the pixel lies on the
    // shaded track and not at an end of the range, which leaves room for the change to white.
    ASSERT_EQ(grey.Red(), grey.Blue());
    ASSERT_GT(grey.Red(), 10);
    ASSERT_LT(grey.Red(), 240);

    // The expression is changed in the shared object, and the model is then told; the new colour
    // has to arrive without the track being set or the bands being calculated again.
    fast->script = L"'Speed' + 100";
    project->logFileModel().updateGlobalChannel(fast);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shade() == *wxWHITE; }))
        << shade().GetAsString().utf8_string();

    fast->script = L"'Speed'";
    project->logFileModel().updateGlobalChannel(fast);
    // The old expression must bring back exactly the first shade, so nothing of the edit may
    // linger.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shade() == grey; }))
        << shade().GetAsString().utf8_string();
}

} // namespace
