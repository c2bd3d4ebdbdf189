/*
 * Drives the track editor and the dialogs that belong to it: GPS import, KML export, waypoints and
 * segments. File choosers and modal questions are answered by objects that hold for a scope, so
 * where a test places its braces decides which answer is in force. The fixtures build on each
 * other, from a bare editor to one bound to a project over a generated log, and on to a circuit
 * with lap markers. Loading and recalculation finish through events, so a test has to pump events
 * or call refresh() before it reads their results.
 */
#include "trackmap_gpstrackimport.h"
#include "trackmap_gpswaypointsdialog.h"
#include "trackmap_importgpstrackdialog.h"
#include "trackmap_kmltrackexportdialog.h"
#include "trackmap_panel.h"
#include "trackmap_segmenteditor.h"
#include "trackmap_trackeditor.h"

#include "track_creation.h"
#include "track_onelap.h"

#include "log_datasource.h"
#include "log_file.h"
#include "log_laps.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "active_window.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "project_appproject.h"
#include "views_channelpicker.h"
#include "views_datarangeeditor.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_radiobutton.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/checklst.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>

namespace
{

// Tracks and waypoints hold their angles in radians, so the degrees written in the tests are
// multiplied by this: -1.25 degrees is about -0.0218.
constexpr double kDegree = M_PI / 180.0;

// One waypoint, one route and two tracks, so the import dialog lists three rows. The tests count
// on the details: the route has two points, and Lap B has two segments, the second with a single
// point.
const char* const kGpx = R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">
 <wpt lat="52.5" lon="-1.25"><name>Start</name></wpt>
 <rte><name>Out</name><rtept lat="52.0" lon="-1.0"/><rtept lat="52.001" lon="-1.0"/></rte>
 <trk><name>Lap A</name><trkseg><trkpt lat="52.0" lon="-1.0"/><trkpt lat="52.0" lon="-1.001"/></trkseg></trk>
 <trk><name>Lap B</name><trkseg><trkpt lat="52.1" lon="-1.0"/><trkpt lat="52.1" lon="-1.002"/></trkseg>
  <trkseg><trkpt lat="52.1" lon="-1.003"/></trkseg></trk>
</gpx>
)";

// Does nothing unless RYN_TEST_SHOT_DIR is set, so an ordinary run does not need the import
// program. When it is set, a picture that cannot be taken fails the test.
void shoot(const char* name)
{
    if (const char* folder = std::getenv("RYN_TEST_SHOT_DIR"))
    {
        const std::string file = std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(std::system(("import -window root '" + file + "'").c_str()), 0);
    }
}

// Stands in for the user at the file dialog: checks the message and chooses the given path with
// OK. The path is copied into the runner, but the counter is held by reference, so it must outlive
// the runner; the tests declare it first.
ulvo::gui::wx::FileDialogRunner answerWith(const std::string& path, int& asked)
{
    return [path, &asked](ulvo::gui::wx::FileDialog& shown)
    {
        ++asked;
        EXPECT_EQ(shown.GetMessage(), "Import GPS Data");
        ulvo::gui::wx::FileDialogChoice choice;
        choice.result = wxID_OK;
        choice.path = ulvo::String::FromUTF8(path);
        choice.directory = ulvo::String::FromUTF8(std::filesystem::path(path).parent_path().string());
        return choice;
    };
}

class GpsTrackImportTest : public ShownFrameFixture
{
protected:
    ScopedUlvoApp app;
    ulvo::testing::ScratchFolder folder;
};

TEST_F(GpsTrackImportTest, TheDialogListsRoutesThenTracksAndAppliesTheCheckedRows)
{
    const ulvo::GuardedPtr<ryn::ImportGPSTrackDialog> dialog(
        new ryn::ImportGPSTrackDialog(frame, "Import GPS Track - a.gpx"));
    ryn::GPSImportDataPtr data(new ryn::GPSImportData);
    data->name = L"Club circuit";
    data->description = L"Anticlockwise";
    auto route = std::make_unique<ryn::GpsImportRoute>();
    route->name = L"Out";
    // Longitude comes first in a point, then latitude, both in radians.
    route->points = {{-1.0 * kDegree, 52.0 * kDegree, 0.0, {}, {}, {}},
                     {-1.0 * kDegree, 52.001 * kDegree, 0.0, {}, {}, {}}};
    data->routes.push_back(std::move(route));
    for (const wchar_t* name : {L"Lap A", L"Lap B"})
    {
        auto track = std::make_unique<ryn::GpsImportTrack>();
        track->name = name;
        track->segments.push_back(std::make_unique<ryn::GpsImportPoints>(
            ryn::GpsImportPoints{{-1.0 * kDegree, 52.1 * kDegree, 0.0, {}, {}, {}},
                                 {-1.002 * kDegree, 52.1 * kDegree, 0.0, {}, {}, {}}}));
        data->tracks.push_back(std::move(track));
    }
    dialog->setImportData(data);
    dialog->Show();
    settle();
    shoot("import_gps_track_dialog");

    EXPECT_EQ(dialog->nameLabel().GetLabel(), "Club circuit");
    EXPECT_EQ(dialog->descriptionEdit().GetValue(), "Anticlockwise");
    EXPECT_TRUE(dialog->waypointsBox().GetValue());
    wxCheckListBox& rows = dialog->rows();
    ASSERT_EQ(rows.GetCount(), 3u);
    EXPECT_EQ(rows.GetString(0), "Route: Out");
    EXPECT_EQ(rows.GetString(1), "Track: Lap A");
    EXPECT_EQ(rows.GetString(2), "Track: Lap B");
    // Only the first row is ticked when the data is set. A test that wants another row has to tick
    // it, and untick the first if the route is not wanted.
    EXPECT_TRUE(rows.IsChecked(0));
    EXPECT_FALSE(rows.IsChecked(1));

    // The third row is the second track; without "Waypoints" the track keeps its own.
    rows.Check(0, false);
    rows.Check(2, true);
    dialog->waypointsBox().SetValue(false);
    ryn::Track track;
    // The waypoint the track had before the import. With the box unticked it must still be there
    // afterwards, rather than be replaced by those of the import data.
    track.params.gpsWaypoints.push_back({L"Kept", {0.1, 0.2, 0.0}});
    dialog->applyToTrack(track);
    // Imported points count as custom data and automatic recalculation is switched off, since a
    // recalculation from the log would replace them.
    EXPECT_TRUE(track.customData);
    EXPECT_FALSE(track.params.alwaysRecalculate);
    ASSERT_EQ(track.params.gpsWaypoints.size(), 1u);
    EXPECT_EQ(track.params.gpsWaypoints[0].name, L"Kept");
    ASSERT_EQ(track.points.size(), 2u);
    EXPECT_NEAR(track.points[1].longitude, -1.002 * kDegree, 1e-12);
    dialog->Destroy();
    runPosted();
}

TEST_F(GpsTrackImportTest, TheCommandReadsAnyCaseOfExtensionAndNamesTheTrackAfterTheFirstChosenTrack)
{
    const std::string path = folder.write("Club.GPX", kGpx);
    int asked = 0;
    const ulvo::gui::wx::ScopedFileDialogRunner chooser(answerWith(path, asked));
    // OK on the import dialog with the second track ticked as well.
    AnswerHook ok(
        [](wxDialog* shown)
        {
            auto* dialog = dynamic_cast<ryn::ImportGPSTrackDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetTitle(), "Import GPS Track - Club.GPX");
            EXPECT_EQ(dialog->rows().GetCount(), 3u);
            // Row 0, the route, is ticked already, so the import takes the route and Lap B and
            // leaves out Lap A.
            dialog->rows().Check(2, true);
            dialog->EndModal(wxID_OK);
        });
    ryn::Track track;
    ASSERT_TRUE(ryn::importGpsTrack(frame, track));
    EXPECT_EQ(asked, 1);
    // The route comes first, but only a track is named so.
    EXPECT_EQ(track.name, L"Lap B");
    EXPECT_TRUE(track.customData);
    // The route's two points, then the track's segments, each starting a segment.
    EXPECT_EQ(track.params.segments.size(), 2u);
    ASSERT_EQ(track.params.gpsWaypoints.size(), 1u);
    EXPECT_EQ(track.params.gpsWaypoints[0].name, L"Start");
}

// The reader decodes "&amp;"; the dialog's label must not take the "&" for a keyboard mark.
TEST_F(GpsTrackImportTest, AnAmpersandOfTheFileShowsInTheDialog)
{
    const std::string path = folder.write("brook.gpx", R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">
 <metadata><name>Brook &amp; Vale Ring</name></metadata>
 <trk><name>Out &amp; Back</name><trkseg><trkpt lat="52.0" lon="-1.0"/><trkpt lat="52.0" lon="-1.001"/></trkseg></trk>
</gpx>
)");
    int asked = 0;
    const ulvo::gui::wx::ScopedFileDialogRunner chooser(answerWith(path, asked));
    // The dialog lives only while importGpsTrack runs, so the hook copies what it sees into these
    // variables and the checks follow after the call.
    wxString shownName;
    int shownWidth = 0;
    int textWidth = 0;
    wxString shownRow;
    AnswerHook ok(
        [&](wxDialog* shown)
        {
            auto* dialog = dynamic_cast<ryn::ImportGPSTrackDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            ulvo::gui::wx::Label& name = dialog->nameLabel();
            // GetLabelText drops keyboard marks, so the "&" comes back only if the dialog escaped
            // it when it set the label. The row of the list is read as it stands, since list items
            // have no such marks.
            shownName = name.GetLabelText();
            // If the "&" were taken as a mark it would not be drawn, and the label would come out
            // narrower than the full name.
            shownWidth = name.GetBestSize().x;
            textWidth = name.GetTextExtent("Brook & Vale Ring").x;
            shownRow = dialog->rows().GetString(0);
            shoot("import_gps_track_ampersand");
            dialog->EndModal(wxID_OK);
        });
    ryn::Track track;
    ASSERT_TRUE(ryn::importGpsTrack(frame, track));
    EXPECT_EQ(shownName, "Brook & Vale Ring");
    EXPECT_EQ(shownWidth, textWidth) << "the label is as wide as the name with its \"&\"";
    EXPECT_EQ(shownRow, "Track: Out & Back");
    EXPECT_EQ(track.name, L"Out & Back");
}

TEST_F(GpsTrackImportTest, FailuresAreReportedAndLeaveTheTrackAsItWas)
{
    struct Case
    {
        const char* file;
        const char* bytes;
        const char* message;
    };
    const Case cases[] = {
        {"bad.gpx", "<gpx><wpt lat=\"north\" lon=\"1\"/></gpx>", "Failed to parse GPX file"},
        {"open.kml", "<kml><Document>", "Failed to parse KML file"},
        {"empty.kmz", "not a zip", "kmz file does not contain kml data"},
        {"track.gpx.txt", "<gpx/>", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.file);
        const std::string path = folder.write(test.file, test.bytes);
        int asked = 0;
        const ulvo::gui::wx::ScopedFileDialogRunner chooser(answerWith(path, asked));
        // Keeps message boxes off the screen and holds their text for pendingMessage(). It is made
        // anew for each case, as are the chooser and the track, so that one case does not act on
        // the next.
        const ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        ryn::Track track;
        track.name = L"Before";
        EXPECT_FALSE(ryn::importGpsTrack(frame, track));
        EXPECT_EQ(track.name, L"Before");
        EXPECT_FALSE(track.customData);
        const std::string shown = ulvo::gui::wx::msgbox::pendingMessage().ToStdString();
        // Only the beginning is compared, so the program may add details after it. The next check
        // ties the two together: text is pending exactly when the case names a message.
        EXPECT_EQ(shown.substr(0, std::string(test.message).size()), test.message);
        EXPECT_EQ(shown.empty(), *test.message == 0);
    }
}

class TrackEditorTest : public ShownFrameFixture
{
protected:
    // The constructor runs before SetUp, so the program's images are registered by the time the
    // editor is built.
    TrackEditorTest() { app.app().resources().addTable(programImageResources()); }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        editor = new ryn::TrackEditor(frame);
    }
    void TearDown() override
    {
        // A test that closes the editor itself leaves the guarded pointer empty, so only an editor
        // still alive is destroyed here, before the base class takes down the frame.
        if (editor)
            editor->Destroy();
        ShownFrameFixture::TearDown();
    }
    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    // Becomes empty when the window is deleted. The tests use that to tell whether accept, reject
    // or Close really ended the editor.
    ulvo::GuardedPtr<ryn::TrackEditor> editor;
};

TEST_F(TrackEditorTest, DisplayConversionsGoBothWays)
{
    ryn::TrackPtr track(new ryn::Track);
    track->params.offset = 2.0;
    track->params.multiplier = 1e-20;
    track->params.startAngle = M_PI / 2;
    // With automatic recalculation off and one point present, the track can be shown as it is,
    // with no project to compute it from.
    track->params.alwaysRecalculate = false;
    track->points.push_back({});
    editor->setTrack(track);
    // The controls show other units than the track stores: the offset times 255, so 2.0 reads 510,
    // the multiplier 1e-20 as 100, and the angle in degrees.
    EXPECT_DOUBLE_EQ(editor->offsetSpin().GetValue(), 510.0);
    EXPECT_DOUBLE_EQ(editor->multiplierSpin().GetValue(), 100.0);
    EXPECT_NEAR(editor->startAngleSpin().GetValue(), 90.0, 1e-12);

    editor->offsetSpin().SetValue(255);
    editor->multiplierSpin().SetValue(100);
    editor->startAngleSpin().SetValue(-45);
    // Copies the controls back into the track with the inverse conversions: 255 becomes 1.0, 100
    // becomes 1e-20 and -45 degrees becomes -pi/4.
    editor->writeParams();
    EXPECT_DOUBLE_EQ(editor->track()->params.offset, 1.0);
    EXPECT_DOUBLE_EQ(editor->track()->params.multiplier, 1e-20);
    EXPECT_NEAR(editor->track()->params.startAngle, -M_PI / 4, 1e-15);
}

TEST_F(TrackEditorTest, SensorTrackTypeAndSmoothingControlsFollowEachOther)
{
    ryn::TrackPtr track(new ryn::Track);
    track->params.gpsSmoothing = false;
    track->params.gpsSmoothSamples = 9;
    track->params.trackType = 1;
    track->params.lapOrMode = -1;
    track->params.isGSensor = true;
    track->params.alwaysRecalculate = false;
    track->points.push_back({});
    editor->setTrack(track);
    EXPECT_FALSE(editor->smoothingBox().GetValue()) << "loading does not tick Smoothing";
    EXPECT_EQ(editor->samplesSpin().GetValue(), 9);
    EXPECT_EQ(editor->sensorLabel().GetLabel(), "G Channel");
    EXPECT_TRUE(editor->speedPicker().IsEnabled());
    EXPECT_FALSE(editor->multiplierSpin().IsEnabled()) << "closed circuit";

    // A new sample count ticks Smoothing, as the count has no effect without it. Loading the value
    // 9 above went through the same control and had to leave the box alone.
    editor->samplesSpin().SetValue(12);
    EXPECT_TRUE(editor->smoothingBox().GetValue());

    editor->yawRadio().SetValue(true);
    // Setting a radio button from code sends no event, so the click is built by hand and sent to
    // the button. Without it the label and the speed picker would not follow.
    wxCommandEvent yaw(wxEVT_RADIOBUTTON, editor->yawRadio().GetId());
    yaw.SetEventObject(&editor->yawRadio());
    yaw.SetInt(1);
    editor->yawRadio().ProcessWindowEvent(yaw);
    EXPECT_EQ(editor->sensorLabel().GetLabel(), "Yaw Channel");
    EXPECT_FALSE(editor->speedPicker().IsEnabled());

    editor->openRadio().SetValue(true);
    wxCommandEvent open(wxEVT_RADIOBUTTON, editor->openRadio().GetId());
    open.SetEventObject(&editor->openRadio());
    open.SetInt(1);
    editor->openRadio().ProcessWindowEvent(open);
    EXPECT_TRUE(editor->multiplierSpin().IsEnabled());
    editor->writeParams();
    // Type 0 is the open stage, where the multiplier can be edited; type 1 is the closed circuit
    // the track was loaded with.
    EXPECT_EQ(editor->track()->params.trackType, 0);
    EXPECT_FALSE(editor->track()->params.isGSensor);
}

// A project over a log of a car going round a circle of 150 m, five laps and a quarter.
class TrackEditorProjectTest : public TrackEditorTest
{
protected:
    // log: the fixture generator's name for the log the project opens.
    explicit TrackEditorProjectTest(std::string log = "gps") : m_log(std::move(log)) {}
    void SetUp() override
    {
        TrackEditorTest::SetUp();
        // The hook gives the project its way to compute tracks. It is shared by the whole process
        // rather than owned by this project, which is why TearDown sets it back to null.
        AppProject::hooks().trackComputation = &ryn::buildTrack;
        project = std::make_unique<AppProject>();
        ASSERT_TRUE(fixtures.generate(m_log, {}, "make_wnlog.py"));
        ASSERT_TRUE(project->openLogFile(ulvo::String::FromUTF8(fixtures.path(m_log + ".wnlog"))));
        // Tests of this fixture start with a loaded log; the case of a log that is still loading
        // has a fixture of its own.
        ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
    }
    void TearDown() override
    {
        // The order matters. The editor goes first because it works on the project, and the posted
        // events then finish its deletion. Next the frame closes and the log threads stop, and the
        // computation hook is cleared last.
        if (editor)
            editor->Destroy();
        runPosted();
        ShownFrameFixture::TearDown();
        project->logFileModel().stopThreads();
        AppProject::hooks().trackComputation = nullptr;
    }
    // Recalculations wait for the interface refresh, as in the running program.
    void refresh()
    {
        // The update events start a recalculation that is due, and the pump then waits for the
        // preview to hold a track with points. The outcome of the wait is not checked here, so a
        // track that stays empty shows up in the caller's own checks.
        editor->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ulvo::testing::pumpGuiUntil(
            [&] { return editor->preview().track() && editor->preview().track()->hasPoints(); });
        settle();
    }
    ulvo::testing::FixtureFolder fixtures;
    std::unique_ptr<AppProject> project;

private:
    std::string m_log;
};

// The log has no laps: a new track is an open stage over the whole log.
TEST_F(TrackEditorProjectTest, ANewTrackTakesTheLogsDefaultsAndOkAppliesIt)
{
    editor->setProject(project.get());
    editor->Show();
    refresh();
    shoot("track_editor");
    const ryn::TrackParams& params = editor->track()->params;
    EXPECT_EQ(params.trackType, 0);
    // -1 stands for the whole log; zero and above would be the index of a lap.
    EXPECT_EQ(params.lapOrMode, -1);
    EXPECT_TRUE(editor->openRadio().GetValue());
    EXPECT_EQ(editor->tabs().selectedIndex(), 0);
    EXPECT_FALSE(editor->latitudePicker().selectedName().empty());
    EXPECT_TRUE(editor->preview().track()->hasPoints());
    EXPECT_TRUE(editor->statusLabel().GetLabel().Trim().empty());

    // ChangeValue sets the text without sending an event, so the editor has to be told of the
    // change with markDirty.
    editor->nameEdit().ChangeValue("Club");
    editor->markDirty();
    refresh();
    FixedAnswer yes(wxID_YES);
    editor->accept();
    runPosted();
    // accept() closes the editor for good: once the posted events have run the window is gone, and
    // the project holds the track.
    EXPECT_FALSE(editor);
    ASSERT_TRUE(project->getTrack());
    EXPECT_EQ(project->getTrack()->name, L"Club");
    EXPECT_TRUE(project->getTrack()->hasPoints());
}

TEST_F(TrackEditorProjectTest, CancelWithoutATrackAtBindingLeavesTheProjectWithoutOne)
{
    ASSERT_FALSE(project->getTrack());
    editor->setProject(project.get());
    refresh();
    // The bound editor already has a computed track of its own at this point. Leaving by reject
    // must not hand it to the project.
    editor->reject();
    runPosted();
    EXPECT_FALSE(editor);
    EXPECT_FALSE(project->getTrack());
}

TEST_F(TrackEditorProjectTest, ImportedPointsAreKeptUntilTheUserAgreesToRecalculate)
{
    editor->setProject(project.get());
    refresh();
    ulvo::testing::ScratchFolder scratch;
    const std::string path = scratch.write("club.gpx", kGpx);
    int asked = 0;
    const ulvo::gui::wx::ScopedFileDialogRunner chooser(answerWith(path, asked));
    {
        // The dialog is accepted with its first ticks, so only the route comes in, which gives the
        // two points checked below. The braces end this hook before the next answer is set up.
        AnswerHook ok([](wxDialog* shown) { shown->EndModal(wxID_OK); });
        editor->onImportGpsTrack();
    }
    EXPECT_TRUE(editor->track()->customData);
    EXPECT_EQ(editor->statusLabel().GetLabel(), "[Custom Data]");
    EXPECT_FALSE(editor->autoCalculateBox().GetValue());
    EXPECT_EQ(editor->tabs().selectedIndex(), 0);
    EXPECT_EQ(editor->track()->points.size(), 2u);

    {
        FixedAnswer no(wxID_NO);
        editor->onCalculate();
        ryn::Track& kept = *editor->track();
        EXPECT_TRUE(kept.customData);
        EXPECT_EQ(kept.points.size(), 2u);
        // Ticking "Auto calculate" asks too; No unticks it again.
        editor->autoCalculateBox().SetValue(true);
        // Ticking the box from code sends no event either, so the click is sent by hand to make
        // the editor ask.
        wxCommandEvent tick(wxEVT_CHECKBOX, editor->autoCalculateBox().GetId());
        tick.SetEventObject(&editor->autoCalculateBox());
        tick.SetInt(1);
        editor->autoCalculateBox().ProcessWindowEvent(tick);
        EXPECT_FALSE(editor->autoCalculateBox().GetValue());
    }
    FixedAnswer yes(wxID_YES);
    // With Yes the imported points give way to those computed from the log. There are far more
    // than two of them, so the count shows which points the track holds.
    editor->onCalculate();
    refresh();
    EXPECT_FALSE(editor->track()->customData);
    EXPECT_GT(editor->track()->points.size(), 2u);
    EXPECT_TRUE(editor->statusLabel().GetLabel().Trim().empty());
}

// The log opens with the editor already bound: it waits for the load, then loads its controls.
class TrackEditorLoadingTest : public TrackEditorTest
{
protected:
    void TearDown() override
    {
        if (editor)
            editor->Destroy();
        runPosted();
        ShownFrameFixture::TearDown();
        // The project is made inside the test, not in SetUp, so it may still be null here if the
        // test stopped early.
        if (project)
            project->logFileModel().stopThreads();
        AppProject::hooks().trackComputation = nullptr;
    }
    ulvo::testing::FixtureFolder fixtures;
    std::unique_ptr<AppProject> project;
};

TEST_F(TrackEditorLoadingTest, ALogStillLoadingReloadsTheControlsWithItsDefaultChannelsOnceLoaded)
{
    AppProject::hooks().trackComputation = &ryn::buildTrack;
    project = std::make_unique<AppProject>();
    ryn::Track stored;
    stored.name = L"Stored";
    // A value that blank controls would not give. If the editor wrote its controls back before the
    // load ended, the 7 and the name "Stored" would be lost.
    stored.params.gpsSmoothSamples = 7;
    stored.params.lapOrMode = -1;
    project->setTrack(stored);
    ASSERT_TRUE(fixtures.generate("gps", {}, "make_wnlog.py"));
    ASSERT_TRUE(project->openLogFile(ulvo::String::FromUTF8(fixtures.path("gps.wnlog"))));
    // The editor is bound straight after the log is opened, with no wait for the load as in the
    // other project tests.
    editor->setProject(project.get());
    // The interface refreshes while the log loads; the blank controls must not be written back.
    editor->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_GT(project->getLogFileCount(), 0u);
    // Nothing is delivered before the events run, so a file still loading now was loading for the
    // editor too.
    if (!project->getLogFile(0)->isLoaded())
    {
        EXPECT_TRUE(editor->latitudePicker().selectedName().empty());
    }
    ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
    runPosted();
    EXPECT_FALSE(editor->latitudePicker().selectedName().empty());
    EXPECT_FALSE(editor->longitudePicker().selectedName().empty());
    EXPECT_EQ(editor->samplesSpin().GetValue(), 7);
    EXPECT_EQ(editor->nameEdit().GetValue(), "Stored");
    EXPECT_TRUE(editor->autoCalculateBox().GetValue());
}

// Lap durations in seconds, laid end to end.
std::vector<ryn::LapRecord> lapsOf(std::initializer_list<std::int64_t> seconds)
{
    // Lap times are in nanoseconds. For {30, 20} the first lap runs from 0 to 30 * 10^9 and the
    // second from there to 50 * 10^9.
    constexpr std::int64_t kSecond = 1000000000;
    std::vector<ryn::LapRecord> laps;
    std::int64_t start = 0;
    for (const std::int64_t length : seconds)
    {
        ryn::LapRecord& lap = laps.emplace_back();
        lap.start = start;
        lap.end = start + length * kSecond;
        lap.length = lap.end - lap.start;
        start = lap.end;
    }
    return laps;
}

TEST_F(TrackEditorProjectTest, ANewTrackOnThreeLapsOrMoreIsAClosedCircuitOnTheFastestInnerLap)
{
    // The first and last laps never count, however fast; the earliest of equal laps wins.
    const struct
    {
        // In {30, 39, 37, 37, 20} the inner laps are 39, 37 and 37, so index 2 wins. In {50, 41,
        // 10} only index 1 is an inner lap. {30, 20} has none, so the track is an open stage over
        // the whole log.
        std::vector<ryn::LapRecord> laps;
        std::int32_t trackType, lapOrMode;
    } cases[] = {
        {lapsOf({30, 39, 37, 37, 20}), 1, 2},
        {lapsOf({50, 41, 10}), 1, 1},
        {lapsOf({30, 20}), 0, -1},
    };
    ryn::LogFile* file = project->getMainLogFile();
    ASSERT_TRUE(file);
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file->getDataSource()->setLaps(c.laps));
        // The loader publishes the log's own laps once after it reports loaded; on a busy machine
        // they can land over the case's, which then go in again.
        int heldFor = 0;
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ulvo::RCPtr<ryn::LogDataLapInfo> laps = file->lapInfo();
                // Laps are told apart by their number alone, which is enough because the three
                // cases have 5, 3 and 2 laps.
                const bool held = laps && laps->laps.size() == c.laps.size();
                if (!held)
                    file->getDataSource()->setLaps(c.laps);
                // The laps must hold for 20 checks in a row. One check that finds others starts
                // the count again, so a late publication by the loader is caught and overwritten.
                heldFor = held ? heldFor + 1 : 0;
                return heldFor >= 20;
            }));
        // The project never receives a track in this test, so each binding starts a new one from
        // the laps just set.
        editor->setProject(project.get());
        const ryn::TrackParams& params = editor->track()->params;
        EXPECT_EQ(params.trackType, c.trackType) << c.laps.size();
        EXPECT_EQ(params.lapOrMode, c.lapOrMode) << c.laps.size();
        EXPECT_EQ(editor->closedRadio().GetValue(), c.trackType == 1);
        EXPECT_EQ(editor->openRadio().GetValue(), c.trackType == 0);
    }
}

// Answers every message box with `answer` and counts them.
class CountedAnswer : public TestModalHook
{
public:
    explicit CountedAnswer(int answer) : m_answer(answer) {}
    int asked = 0;

protected:
    int Enter(wxDialog*) override
    {
        // Returning a button's id makes the modal call end at once with that answer, so no box
        // appears. Counting here therefore counts the questions asked.
        ++asked;
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

TEST_F(TrackEditorProjectTest, TheCloseBoxAsksOnlyAfterAChangeAndCancelKeepsTheEditorOpen)
{
    const auto bound = [&]
    {
        // A closed editor leaves the pointer empty and is replaced by a new one. After Cancel the
        // old editor is still open, and binding it again loads the project's track afresh.
        if (!editor)
            editor = new ryn::TrackEditor(frame);
        editor->setProject(project.get());
    };
    // The project's track as the editor leaves it.
    bound();
    editor->nameEdit().ChangeValue("Stored");
    editor->markDirty();
    refresh();
    {
        FixedAnswer yes(wxID_YES);
        editor->accept();
        runPosted();
    }
    ASSERT_TRUE(project->getTrack());

    bound();
    {
        // If the editor did ask, this answer would keep it open, so both the count and the empty
        // pointer show that no question came.
        CountedAnswer cancel(wxID_CANCEL);
        editor->Close();
        runPosted();
        EXPECT_EQ(cancel.asked, 0) << "unchanged";
    }
    EXPECT_FALSE(editor);

    const struct
    {
        int answer;
        bool open;
        const wchar_t* projectName;
    } answers[] = {
        {wxID_CANCEL, true, L"Stored"},
        {wxID_NO, false, L"Stored"},
        {wxID_YES, false, L"Changed"},
    };
    // The order counts: Yes stores the name "Changed" in the project, while Cancel and No expect
    // to find "Stored", so Yes comes last.
    for (const auto& a : answers)
    {
        bound();
        // The name is changed in the track itself, with no call to markDirty, and Close still has
        // to notice it.
        editor->track()->name = L"Changed";
        CountedAnswer answer(a.answer);
        editor->Close();
        runPosted();
        EXPECT_EQ(answer.asked, 1) << a.answer;
        EXPECT_EQ(bool(editor), a.open) << a.answer;
        ASSERT_TRUE(project->getTrack());
        EXPECT_EQ(project->getTrack()->name, a.projectName) << a.answer;
    }
}

} // namespace

namespace
{

class KmlTrackExportDialogTest : public TrackEditorProjectTest
{
protected:
    void SetUp() override
    {
        TrackEditorProjectTest::SetUp();
        // The chooser is shared by all dialogs of this class, so the one in place is kept and put
        // back in TearDown. The replacement refers to this fixture and must not outlast it.
        previous = ryn::KmlTrackExportDialog::saveChooser();
        ryn::KmlTrackExportDialog::saveChooser() = [this](wxWindow*, ulvo::String& path)
        {
            ++asked;
            path = ulvo::String::FromUTF8(target);
            // An empty target acts like a user who cancels the file dialog; otherwise the path in
            // target is chosen.
            return !target.empty();
        };
    }
    void TearDown() override
    {
        ryn::KmlTrackExportDialog::saveChooser() = previous;
        TrackEditorProjectTest::TearDown();
    }
    ryn::KmlTrackExportDialog::SaveChooser previous;
    ulvo::testing::ScratchFolder scratch;
    std::string target;
    int asked = 0;
};

// Return in the freshly opened dialog exports, as its Export... button does, and leaves the
// markers ticked.
TEST_F(KmlTrackExportDialogTest, ReturnInTheFreshDialogExportsAndKeepsTheMarkers)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    // The window manager has to stay alive while the test runs, since the dialog must become the
    // active window to receive keys.
    const ulvo::testing::TestWindowManager windowManager;
    ryn::KmlTrackExportDialog dialog(frame, "Export KML");
    int exports = 0;
    dialog.exportButton().clicked.connect(&dialog, [&exports] { ++exports; });
    dialog.Show();
    // The key is sent to whichever window has the focus, so tapping before the dialog is active
    // would lose it.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(&dialog); }));
    ulvo::testing::XTestKeyboard::tap("Return");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return exports == 1; }));
    settle();
    EXPECT_TRUE(dialog.exportMarkersBox().GetValue());
}

TEST_F(KmlTrackExportDialogTest, TheProjectsGpsTrackIsWrittenAsWellFormedKmlWithoutAskingToOpenOnFailure)
{
    ryn::KmlTrackExportDialog dialog(frame, "Export KML");
    dialog.Show();
    settle();
    shoot("kml_track_export");
    // Text that is no valid filter must not stay in the field: it has to show the text that
    // belongs to the flags in force.
    dialog.setFilterText(L"nonsense");
    EXPECT_EQ(dialog.filterEdit().GetValue(), ryn::markerFilterToText(dialog.filterFlags()));
    dialog.exportKml();
    EXPECT_EQ(asked, 0) << "no project";

    dialog.setContext(project.get());
    // A project alone is not enough. Until it holds a track the export stops before the file
    // chooser, so the counter stays at 0.
    dialog.exportKml();
    EXPECT_EQ(asked, 0) << "no track";

    editor->setProject(project.get());
    refresh();
    FixedAnswer yes(wxID_YES);
    editor->accept();
    runPosted();
    ASSERT_TRUE(project->getTrack() && project->getTrack()->builtFromGps);
    target = scratch / "club.kml";
    {
        // Answers the question that follows a successful export. The braces limit the No to this
        // one call.
        FixedAnswer no(wxID_NO);
        dialog.exportKml();
    }
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(std::filesystem::exists(target));
    // xmllint returns 0 only for well-formed XML; --noout suppresses its output and --nonet keeps
    // it from fetching anything.
    EXPECT_EQ(std::system(("xmllint --nonet --noout '" + target + "'").c_str()), 0);

    // A folder that cannot take the file: reported, and no question follows.
    target = scratch / "missing/folder/club.kml";
    const ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    dialog.exportKml();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), ulvo::String(L"Failed to write KML file."));
}

} // namespace

namespace
{

class GpsWaypointsDialogTest : public ShownFrameFixture
{
protected:
    GpsWaypointsDialogTest() { app.app().resources().addTable(programImageResources()); }
    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
};

TEST_F(GpsWaypointsDialogTest, AddNamesStartEndThenNumberedWaypointsBeforeTheEnd)
{
    const ulvo::GuardedPtr<ryn::GpsWaypointsDialog> dialog(
        new ryn::GpsWaypointsDialog(frame, "Edit GPS Waypoints"));
    std::vector<std::vector<ryn::GpsWaypoint>> reported;
    dialog->editor().waypointsChanged.connect([&](const std::vector<ryn::GpsWaypoint>& list)
                                              { reported.push_back(list); });
    // This empty list is also the saved one, which a confirmed discard brings back further down.
    dialog->setWaypoints({});
    EXPECT_TRUE(reported.empty()) << "setting the list reports nothing";
    const ulvo::GeoPointZ here{-1.25 * kDegree, 52.5 * kDegree, 0.0};
    // New waypoints are placed at the current position, so it is set before the button is clicked.
    dialog->setCurrentPosition(here);
    EXPECT_EQ(dialog->positionLabel().GetLabel().substr(0, 18), "Current Position: ");
    EXPECT_NE(dialog->positionLabel().GetLabel().Find("N"), wxNOT_FOUND);
    // The list grows as Start; Start, End; Start, Waypoint 1, End; Start, Waypoint 1, Waypoint 2,
    // End. From the third click on, the new row goes in before the last.
    for (int i = 0; i < 4; ++i)
        click(dialog->editor().editor().addButton());
    dialog->Show();
    settle();
    shoot("gps_waypoints_dialog");
    std::vector<ulvo::String> names;
    for (const ryn::GpsWaypoint& waypoint : dialog->editor().waypoints())
    {
        names.push_back(waypoint.name);
        EXPECT_EQ(waypoint.geo.y, here.y);
    }
    EXPECT_EQ(names, (std::vector<ulvo::String>{L"Start", L"Waypoint 1", L"Waypoint 2", L"End"}));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back().size(), 4u);

    // Cancel after changes: No keeps them, Yes restores the saved list and reports it.
    {
        FixedAnswer no(wxID_NO);
        dialog->reject();
    }
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->editor().waypoints().size(), 4u);
    {
        FixedAnswer yes(wxID_YES);
        EXPECT_TRUE(dialog->confirmDiscard());
    }
    EXPECT_TRUE(dialog->editor().waypoints().empty());
    EXPECT_TRUE(reported.back().empty());
    // No answer is in force any more: the list equals the saved one again, so the call must return
    // true without a question.
    EXPECT_TRUE(dialog->confirmDiscard()) << "nothing changed: no question";
    dialog->Destroy();
    runPosted();
}

TEST_F(TrackEditorProjectTest, TheWaypointDialogEditsTheTracksWaypointsLive)
{
    editor->setProject(project.get());
    refresh();
    editor->onEditWaypoints();
    ryn::GpsWaypointsDialog* dialog = editor->waypointsDialog();
    ASSERT_NE(dialog, nullptr);
    editor->onEditWaypoints();
    EXPECT_EQ(editor->waypointsDialog(), dialog) << "one dialog";
    // The new waypoint reaches the editor's track at once, with no need to accept the dialog, and
    // marks the editor as changed.
    dialog->editor().addWaypoint();
    ASSERT_EQ(editor->track()->params.gpsWaypoints.size(), 1u);
    EXPECT_EQ(editor->track()->params.gpsWaypoints[0].name, L"Start");
    EXPECT_TRUE(editor->dirty());
}

} // namespace

namespace
{

// Fields that are not given keep their defaults, so a made segment can be compared as a whole with
// a row of the editor.
ryn::TrackSegment segment(const wchar_t* name, double distance,
                          ryn::TrackSegment::Type kind = ryn::TrackSegment::Straight)
{
    ryn::TrackSegment made;
    made.name = name;
    made.startDistance = distance;
    made.kind = kind;
    return made;
}

TEST(TrackSegmentNames, TheNextNameCountsOnFromTheTrailingNumber)
{
    const std::vector<ryn::TrackSegment> rows = {segment(L"Turn 04", 0)};
    struct Case
    {
        const wchar_t* from;
        const wchar_t* expected;
    };
    // The number goes up by one until the name is free and is written with at least two digits.
    // "Turn 3" would give "Turn 04", which the rows already hold, so it becomes "Turn 05". "42"
    // has no text before its digits, so a new number is added.
    const Case cases[] = {
        {L"Untitled", L"Untitled 01"},
        {L"Turn 3", L"Turn 05"},
        {L"Turn 11", L"Turn 12"},
        {L"42", L"42 01"},
        // Beyond 64 bits the digits are no number.
        {L"T99999999999999999999", L"T99999999999999999999 01"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ryn::nextSegmentName(test.from, rows), ulvo::String(test.expected)) << test.from;
}

TEST(TrackSegmentNames, RelabellingCountsStraightsAndTurnsApart)
{
    using S = ryn::TrackSegment;
    // Left and right turns share one counter and straights have another, so b and c become Turn 1
    // and Turn 2, and d becomes Straight 2. The old names are dropped.
    const auto named = ryn::relabelSegments(
        {segment(L"a", 0), segment(L"b", 1, S::LeftTurn), segment(L"c", 2, S::RightTurn), segment(L"d", 3)});
    std::vector<ulvo::String> names;
    for (const S& one : named)
        names.push_back(one.name);
    EXPECT_EQ(names, (std::vector<ulvo::String>{L"Straight 1", L"Turn 1", L"Turn 2", L"Straight 2"}));
}

class TrackSegmentEditorTest : public TrackEditorTest
{
protected:
    // A straight track of 1000 m.
    void SetUp() override
    {
        TrackEditorTest::SetUp();
        ryn::TrackPtr track(new ryn::Track);
        track->params.alwaysRecalculate = false;
        track->params.lapOrMode = -1;
        // Two points are enough for a length: the first stays at distance 0 and the second is put
        // at 1000.
        track->points.resize(2);
        track->points[1].distance = 1000;
        track->points[1].y = 1000;
        editor->setTrack(track);
        // The track is set before this editor is made. It is a child of the track editor and goes
        // with it, so TearDown needs no step for it.
        segments = new ryn::TrackSegmentEditor(editor.get());
        segments->setOwner(editor.get());
        segments->setContext(nullptr);
        // Keeps the last list reported, so a test can compare what was sent out with what the
        // table shows.
        segments->segmentsChanged.connect([this](const std::vector<ryn::TrackSegment>& list)
                                          { published = list; });
    }
    std::vector<ulvo::String> names() const
    {
        std::vector<ulvo::String> out;
        for (const ryn::TrackSegment& row : segments->rows())
            out.push_back(row.name);
        return out;
    }
    ryn::TrackSegmentEditor* segments = nullptr;
    std::vector<ryn::TrackSegment> published;
};

TEST_F(TrackSegmentEditorTest, AddPlacesNamedSegmentsBetweenTheirNeighbours)
{
    // -1 stands for no row. With an empty list the segment lands in the middle of the track, at
    // 1000 / 2 = 500.
    segments->addSegment(-1);
    ASSERT_EQ(segments->rows().size(), 1u);
    EXPECT_EQ(segments->rows()[0], segment(L"Untitled 01", 500));
    EXPECT_EQ(published.size(), 1u);

    segments->table().assign(std::vector<ryn::TrackSegment>{
        segment(L"Start", 75), segment(L"Back", 100), segment(L"Turn 3", 400, ryn::TrackSegment::LeftTurn)});
    // The new row goes in before row 2, halfway between its neighbours: (100 + 400) / 2 = 250. It
    // takes its kind from "Turn 3", and its name counts on from there.
    segments->addSegment(2);
    EXPECT_EQ(segments->rows()[2], segment(L"Turn 04", 250, ryn::TrackSegment::LeftTurn));
    // Before the first row the start of the track serves as the neighbour: (0 + 75) / 2 = 37.5,
    // cut to 37.
    segments->addSegment(0);
    EXPECT_EQ(segments->rows()[0], segment(L"Start 01", 37));
    segments->Show();
    settle();
    shoot("track_segment_editor");
    EXPECT_EQ(published, segments->rows());
}

TEST_F(TrackSegmentEditorTest, CancelAsksOnlyAfterChangesAndRestoresTheOpeningList)
{
    segments->addSegment(-1);
    {
        FixedAnswer no(wxID_NO);
        segments->reject();
    }
    EXPECT_EQ(segments->rows().size(), 1u);
    EXPECT_TRUE(segments->IsShown() || !segments->IsModal());
    FixedAnswer yes(wxID_YES);
    // The list was empty when the editor opened, so a confirmed cancel removes the added row. The
    // empty list is reported too, otherwise the track would keep the segment.
    segments->reject();
    EXPECT_TRUE(segments->rows().empty());
    EXPECT_TRUE(published.empty());
}

// A car round a stadium, three laps and a quarter, with a lap marker each time it passes the start.
class TrackEditorCircuitTest : public TrackEditorProjectTest
{
protected:
    explicit TrackEditorCircuitTest(bool markLaps = true)
        : TrackEditorProjectTest("circuit"), m_markLaps(markLaps)
    {
    }
    void SetUp() override
    {
        // The base class generates the fixture files and loads the log, so it must run before the
        // lap file is read and markers are added.
        TrackEditorProjectTest::SetUp();
        std::ifstream in(fixtures.path("circuit.lap"));
        std::int64_t lapTime = 0;
        // The generator writes the length of one lap and the time it takes next to the log. The
        // tests measure against this length rather than a fixed number.
        ASSERT_TRUE(in >> lap >> lapTime);
        if (!m_markLaps)
            return;
        ryn::LogFile* file = project->getMainLogFile();
        std::deque<ryn::Marker> markers;
        // Markers at one, two and three lap times cut the 3.25 laps into four: three full laps and
        // the last quarter. That is why the wait below looks for 4.
        for (std::int64_t k = 1; k <= 3; ++k)
        {
            ryn::Marker marker(ryn::MarkerType::Beacon, k * lapTime);
            // The marker carries the beacon number that the log itself treats as the start of a
            // lap.
            marker.beacon = std::uint8_t(file->lapStartBeacon());
            markers.push_back(marker);
        }
        file->addMarkers(markers);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [file]
            {
                const ulvo::RCPtr<ryn::LogDataLapInfo> laps = file->lapInfo();
                return laps && laps->laps.size() == 4;
            }));
    }
    double lap = 0.0;

private:
    bool m_markLaps;
};

// The same car with no lap marker in its log.
class TrackEditorLaplessCircuitTest : public TrackEditorCircuitTest
{
protected:
    TrackEditorLaplessCircuitTest() : TrackEditorCircuitTest(false) {}
};

// With no laps to go by, the track's own return past its start tells one lap.
TEST_F(TrackEditorLaplessCircuitTest, TheSegmentsOfATrackOverTheWholeLogLieWithinItsFirstReturnToTheStart)
{
    editor->setProject(project.get());
    editor->Show();
    refresh();
    ASSERT_EQ(editor->track()->params.lapOrMode, -1);
    ASSERT_NEAR(editor->track()->length(), 3.25 * lap, 0.01 * lap);
    EXPECT_NEAR(ryn::lapLength(*editor->track()), lap, 1.0);
    editor->onEditSegments();
    ryn::TrackSegmentEditor* segments = editor->segmentEditor();
    ASSERT_NE(segments, nullptr);
    segments->generate();
    settle();
    std::vector<ulvo::String> names;
    for (const ryn::TrackSegment& row : segments->rows())
    {
        names.push_back(row.name);
        // The track covers 3.25 laps, so without the limit to one lap the list would run on past
        // Turn 2 with distances beyond the first lap.
        EXPECT_LT(row.startDistance, lap) << row.name.utf8_string();
    }
    EXPECT_EQ(names, (std::vector<ulvo::String>{L"Straight 1", L"Turn 1", L"Straight 2", L"Turn 2"}));
}

// A road that comes back past its start the other way, as from a hairpin, and an open stage,
// are no laps.
TEST(TrackLapLengthTest, OnlyAPassTheWayTheTrackLeftItsStartEndsALap)
{
    const auto trackOf = [](const std::vector<std::pair<double, double>>& corners)
    {
        ryn::Track track;
        double distance = 0;
        for (std::size_t c = 0; c + 1 < corners.size(); ++c)
        {
            const auto [x0, y0] = corners[c];
            const auto [x1, y1] = corners[c + 1];
            const double length = std::hypot(x1 - x0, y1 - y0);
            // Points lie 2 m apart. The end of a side is left out because the next side begins
            // with it, so no corner comes twice, and the last corner of the track has no point.
            for (double s = 0; s < length; s += 2.0)
            {
                ryn::TrackPoint point;
                point.x = x0 + (x1 - x0) * s / length;
                point.y = y0 + (y1 - y0) * s / length;
                point.distance = distance + s;
                track.points.push_back(point);
            }
            distance += length;
        }
        track.updateBounds();
        return track;
    };
    // Out 300 m east, 5 m north, back west past the start and on.
    const ryn::Track hairpin = trackOf({{0, 0}, {300, 0}, {300, 5}, {-200, 5}});
    // The road leaves the start eastwards and passes it westwards, 5 m to the side. Near enough,
    // but the wrong way, so the whole length counts as the lap.
    EXPECT_DOUBLE_EQ(ryn::lapLength(hairpin), hairpin.length());
    const ryn::Track stage = trackOf({{0, 0}, {400, 0}, {400, 300}});
    EXPECT_DOUBLE_EQ(ryn::lapLength(stage), stage.length());
    // A square of 200 m driven one and a half times, 4 m off the first time round.
    const ryn::Track square = trackOf({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 4}, {200, 4}, {200, 200}});
    // The first time round ends beside the start at (0, 4), after 200 + 200 + 200 + 196 = 796 m,
    // where the road turns east again. The tolerance is a little more than the 2 m between points.
    EXPECT_NEAR(ryn::lapLength(square), 796.0, 2.5);
}

// Segments lie along one lap, whether the track is built over the whole log or over a lap.
TEST_F(TrackEditorCircuitTest, TheSegmentsOfATrackOverSeveralLapsLieWithinOneLap)
{
    ryn::DataRange lapOne;
    lapOne.mode = DataRangeMode::Lap;
    lapOne.lap = 1;
    const struct
    {
        const char* name;
        ryn::DataRange range;
        std::int32_t lapOrMode;
        double laps;
    } cases[] = {{"whole log", ryn::DataRange(), -1, 3.25}, {"lap 1", lapOne, 1, 1.0}};
    editor->setProject(project.get());
    editor->Show();
    // The segment editor is opened once, before the loop changes the range, so it has to follow
    // the track as it is rebuilt.
    editor->onEditSegments();
    ryn::TrackSegmentEditor* segments = editor->segmentEditor();
    ASSERT_NE(segments, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->rangeEditor().setRange(c.range);
        // setRange changes only the control here; markDirty makes the next refresh recalculate the
        // track for the new range.
        editor->markDirty();
        refresh();
        ASSERT_EQ(editor->track()->params.lapOrMode, c.lapOrMode);
        ASSERT_NEAR(editor->track()->length(), c.laps * lap, 0.01 * lap);
        segments->generate();
        settle();
        // Each lap: the south straight, the east bend, the north straight, the west bend.
        const std::vector<ryn::TrackSegment> rows = segments->rows();
        std::vector<ulvo::String> names;
        for (const ryn::TrackSegment& row : rows)
        {
            names.push_back(row.name);
            EXPECT_LT(row.startDistance, lap) << row.name.utf8_string();
        }
        EXPECT_EQ(names, (std::vector<ulvo::String>{L"Straight 1", L"Turn 1", L"Straight 2", L"Turn 2"}));
        // Generated segments are written to the track at once, without closing the segment editor.
        EXPECT_EQ(editor->track()->params.segments, rows);

        segments->table().assign(std::vector<ryn::TrackSegment>{});
        // In an empty list the new segment goes to the middle of one lap. Over the whole log that
        // is lap / 2, not half of the 3.25 laps.
        segments->addSegment(-1);
        ASSERT_EQ(segments->rows().size(), 1u);
        EXPECT_NEAR(segments->rows()[0].startDistance, lap / 2, 2.0);
    }
    shoot("track_segments_one_lap");
}

TEST_F(TrackSegmentEditorTest, TheEditorsSegmentsButtonOpensOneEditorThatWritesTheTrack)
{
    // The fixture's own segment editor is removed first, so that the one tested is the one the
    // track editor opens by itself.
    segments->Destroy();
    editor->onEditSegments();
    ryn::TrackSegmentEditor* opened = editor->segmentEditor();
    ASSERT_NE(opened, nullptr);
    editor->onEditSegments();
    EXPECT_EQ(editor->segmentEditor(), opened);
    opened->addSegment(-1);
    ASSERT_EQ(editor->track()->params.segments.size(), 1u);
    EXPECT_EQ(editor->track()->params.segments[0].name, L"Untitled 01");
    // Left of the preview, but never off the display's left edge.
    const wxRect placed = opened->GetScreenRect();
    // With the preview at x = 600 and a window 400 wide, the place is 600 - 10 - 400 = 190. With
    // the preview at 300 it would be -110, so 0 is used.
    EXPECT_EQ(placed.x, std::max(editor->preview().GetScreenRect().x - 10 - placed.width, 0));
}

} // namespace
