// A page of gauges and a track map played back: after the steps its picture is that of a page
// built afresh at the cursor the playback ended on, so no view keeps showing a value of before.
#include "gauges_barview.h"
#include "gauges_bitview.h"
#include "gauges_labelview.h"
#include "gauges_numberview.h"
#include "gauges_radarview.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_statuslightview.h"
#include "gauges_tachoview.h"
#include "playback_clock.h"
#include "playback_handler.h"
#include "track_creation.h"
#include "trackmap_view.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_programresources.h"

#include <wx/imagpng.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

namespace
{

using ulvo::String;

// The handler's clock, moved on by one display frame of log time a step.
class SteppedClock : public LogPlaybackClock
{
public:
    // Time is in microseconds and moves only through step(), so where the playback ends does not
    // depend on how fast the machine runs.
    std::int64_t now() override { return m_at; }
    // The rate is ignored: the test decides how far each step goes.
    void start(std::int64_t from, double) override { m_at = from; }
    void stop(std::int64_t at) override { m_at = at; }
    void step(std::int64_t us) { m_at += us; }

private:
    std::int64_t m_at = 0;
};

// A project over a car going round a circle of 150 m at 10 records a second, its speed swinging
// and its gear stepping, with its GPS track.
class PlaybackPageTest : public ShownFrameFixture
{
protected:
    PlaybackPageTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The hook is shared by all projects, so it is set before this one is made and cleared
        // again in TearDown.
        AppProject::hooks().trackComputation = &ryn::buildTrack;
        project = std::make_unique<AppProject>();
        ASSERT_TRUE(folder.generate("drive", {}, "make_wnlog.py"));
        ASSERT_TRUE(project->openLogFile(ulvo::String::FromUTF8(folder.path("drive.wnlog"))));
        // Loading goes on after openLogFile returns. The track defaults below are taken from the
        // main log file, so it has to be there first.
        ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
        ryn::Track track;
        track.name = L"Circle";
        track.params.applyDefaults(project->getMainLogFile());
        // Set after applyDefaults, which could otherwise overwrite it.
        track.params.useGpsTrackMapping = true;
        track.setSourceLogFile(project->getMainLogFile());
        project->logFileModel().setTrack(track);
        project->logFileModel().recalculateTrack();
        // The track is not ready when recalculateTrack returns, so the event loop runs until it
        // has points to draw.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::TrackPtr made = project->getTrack();
                return made && made->hasPoints();
            }));
        // A fixed client area gives both pages the same room, which the byte comparison of their
        // pictures needs.
        frame->SetClientSize(wxSize(1000, 420));
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        settle();
    }
    void TearDown() override
    {
        // The views let go of the project while both still exist. The frame's teardown comes next,
        // then the model's threads stop, and only then is the track hook cleared.
        for (AppPanel* view : views)
            view->setProject(nullptr);
        ShownFrameFixture::TearDown();
        project->logFileModel().stopThreads();
        AppProject::hooks().trackComputation = nullptr;
    }

    // A page of one view of each gauge kind that follows the cursor and a track map, side by side
    // in the frame.
    wxPanel* buildPage()
    {
        auto* page = new wxPanel(frame);
        // Two rows of four cells for exactly eight views. A page that fills the 1000 by 420 client
        // area gives each view 250 by 210.
        auto* grid = new wxGridSizer(2, 4, 0, 0);
        const auto add = [&](AppPanel* view)
        {
            grid->Add(view, 1, wxEXPAND);
            view->setProject(project.get());
            // The list gathers the views of every page built, so TearDown also detaches those of a
            // hidden page.
            views.push_back(view);
        };
        auto* tacho = new ryn::TachoView(page);
        tacho->setChannel(L"Speed");
        tacho->gauge().renderer().setMinimum(0);
        tacho->gauge().renderer().setMaximum(150);
        add(tacho);
        auto* bar = new ryn::BarView(page);
        bar->setChannel(L"Speed");
        add(bar);
        auto* number = new ryn::NumberView(page);
        number->setChannel(L"Gear");
        add(number);
        auto* radar = new ryn::RadarView(page);
        ryn::RadarGaugeChannelTuple point;
        point.x = ryn::ChannelName(L"Speed");
        point.y = ryn::ChannelName(L"Gear");
        point.z = ryn::ChannelName(L"Speed");
        radar->gauge().setChannels({point});
        radar->gauge().setValueRange(120);
        add(radar);
        auto* bits = new ryn::BitView(page);
        bits->gauge().setChannelNames({L"Gear"});
        add(bits);
        auto* lamp = new ryn::StatusLightView(page);
        lamp->setChannel(L"Speed");
        lamp->gauge().renderer().setMaxThreshold(85);
        lamp->gauge().renderer().setMaxThresholdEnabled(true);
        add(lamp);
        auto* label = new ryn::LabelView(page);
        label->gauge().setText(L"Lap");
        add(label);
        auto* track = new ryn::TrackView(page);
        add(track);
        // Track maps are listed separately because settledPicture() has to wait for their images.
        tracks.push_back(track);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(grid, 1, wxEXPAND);
        page->SetSizer(row);
        frame->GetSizer()->Add(page, 1, wxEXPAND);
        frame->Layout();
        return page;
    }

    // The page once every view has drawn what it was asked to.
    wxImage settledPicture(wxPanel* page)
    {
        // A track map's image can arrive later than the other drawing, and a picture taken before
        // that would lack the map.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                for (ryn::TrackView* track : tracks)
                    if (!track->panel().hasImage())
                        return false;
                return true;
            }));
        settle();
        // Update() carries out pending paints at once, so the capture does not show an older
        // state.
        page->Update();
        return capture(page);
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    ulvo::testing::FixtureFolder folder;
    // Declared after the folder and so destroyed before it: the generated log outlives the project
    // that has it open.
    std::unique_ptr<AppProject> project;
    std::vector<AppPanel*> views;
    std::vector<ryn::TrackView*> tracks;
};

// Both pages show the same project at the same cursor. They differ only in history: one lived
// through the playback, the other was built afterwards.
TEST_F(PlaybackPageTest, AfterThreeHundredStepsThePageIsThePageBuiltAtTheLastCursor)
{
    wxPanel* played = buildPage();
    ryn::LogCursor start;
    start.flags = 1;
    start.time = ryn::TimeValue(12 * 1000000000ll);
    project->logFileModel().setCursor(start, true);
    // The picture itself is not used. The call makes the page draw its values at 12 s, so there is
    // old content that could wrongly stay on screen.
    settledPicture(played);
    SteppedClock clock;
    LogPlaybackHandler& handler = LogPlaybackHandler::of(*project);
    handler.setClock(&clock);
    // The cursor counts nanoseconds and the clock microseconds: 12,000,000,000 becomes 12,000,000.
    clock.start(start.time.count() / 1000, 1.0);
    for (int i = 0; i < 300; ++i)
    {
        // At rate 1, a 60 Hz display frame of log time each.
        clock.step(16667);
        handler.onTick();
        // Waits until the cursor record of layer 0 has caught up with the cursor, so that each
        // step takes full effect before the next one.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::CursorRecord* record = project->getLogFileModel()->getLayerCursorRecord(0);
                return record != nullptr && record->time == project->logFileModel().getCursor().time;
            }));
        // Lets pending paints run, so the views really draw the states in between and not just the
        // last one.
        wxYield();
    }
    // The handler holds a pointer to a local clock, so it must be given up before the test
    // returns.
    handler.setClock(nullptr);
    const std::int64_t ended = project->logFileModel().getCursor().time.count();
    // 300 steps of 16,667 µs make 5.0001 s. The limit of 4.9 s leaves about 0.1 s of slack, the
    // spacing of records at 10 a second.
    EXPECT_GT(ended, start.time.count() + 4900000000ll) << "five seconds of log played";
    const wxImage afterPlayback = settledPicture(played);

    // Sizers skip hidden windows, so the new page gets the whole frame. With both shown they would
    // share its width and the picture sizes would differ.
    played->Hide();
    wxPanel* fresh = buildPage();
    const wxImage builtThere = settledPicture(fresh);
    // Equal sizes are asserted because the loop below walks both buffers with a length taken from
    // the first.
    ASSERT_EQ(afterPlayback.GetSize(), builtThere.GetSize());
    long differing = 0;
    const unsigned char* a = afterPlayback.GetData();
    const unsigned char* b = builtThere.GetData();
    // wxImage keeps three bytes per pixel, so a picture of 1000 by 420 means 1,260,000
    // comparisons.
    for (long i = 0; i < long(afterPlayback.GetWidth()) * afterPlayback.GetHeight() * 3; ++i)
        differing += a[i] != b[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "colour bytes that differ; played back to " << ended << " ns";
    // On a mismatch both pictures go to the working directory, where they can be compared by eye.
    if (differing != 0)
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        afterPlayback.SaveFile("playback-page-played.png", wxBITMAP_TYPE_PNG);
        builtThere.SaveFile("playback-page-fresh.png", wxBITMAP_TYPE_PNG);
    }
}

} // namespace
