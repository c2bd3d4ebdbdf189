// The logs of a project closed from the project explorer's menu, as a user does: no view keeps
// showing what the closed log held.
#include "shell_frame_fixture.h"

#include "explorer_projectexplorer.h"
#include "gauges_barview.h"
#include "gauges_numberview.h"
#include "gauges_tachoview.h"
#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_xyplotpanel.h"
#include "graphs_xyplotview.h"
#include "tools_layerspanel.h"
#include "trackmap_panel.h"
#include "trackmap_view.h"
#include "workspace_addview.h"

#include "dock_dockedwindow.h"
#include "project_appproject.h"
#include "project_itemlog.h"

#include "log_file.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_track.h"

#include "../../../fixtures/fixture_folder.h"
#include "menu_walk.h"
#include "x_test_pointer.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_gui_wx_windowcapture.h"
#include "ulvo_shutdowncheck.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{

wxImage captured(wxWindow* window)
{
    wxBitmap bitmap;
    ulvo::gui::wx::captureWindow(window, bitmap);
    return bitmap.ConvertToImage();
}

// Pixels of the window drawn in the colour, as the plots draw their data.
int pixelsOf(wxWindow* window, const wxColour& colour)
{
    // Captured once, so the count belongs to a single picture. A pixel counts only when all three
    // channels match exactly; edges blended with the background do not.
    const wxImage image = captured(window);
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                             image.GetBlue(x, y) == colour.Blue()
                         ? 1
                         : 0;
    return count;
}

// What a gauge view shows is what it draws afresh.
bool showsAfresh(ryn::GaugeView& view)
{
    // Taken before the view is marked stale: afterwards the fresh drawing would be compared with
    // itself, and leftovers of a closed log would go unnoticed.
    const wxImage shown = captured(&view);
    view.markBackgroundStale();
    view.redrawAll();
    const wxImage fresh = captured(&view);
    // The sizes are compared first, as std::equal reads as many bytes of the second picture as the
    // first one has, three to a pixel.
    return shown.GetSize() == fresh.GetSize() &&
           std::equal(shown.GetData(), shown.GetData() + shown.GetWidth() * shown.GetHeight() * 3,
                      fresh.GetData());
}

// Three pure colours, one for each plot, given to the panels in SetUp. The tests wait for their
// pixel counts to reach zero, so nothing else in those panels may be drawn in them.
const wxColour kBars(255, 0, 0);
const wxColour kSpectrum(0, 255, 0);
const wxColour kPoints(255, 0, 255);

// One way of closing the log through the menu: `name` ends the test's name and `entry` is the menu
// label to choose.
struct Road
{
    const char* name;
    const char* entry;
};

// Found by GoogleTest through the argument's namespace; without it a failing parameter is printed
// as raw bytes.
void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

// Both entries leave the project empty, because SetUp ends with a single log open.
const Road kRoads[] = {{"All", "Close All Logs"}, {"One", "Close Log"}};

// Serves a TEST_P and a TEST_F alike. The TEST_F has no parameter, so GetParam() may be called in
// the TEST_P's body but not in the fixture's set-up or helpers.
class CloseLogsTest : public shelltest::MainFrameFixture, public ::testing::WithParamInterface<Road>
{
protected:
    CloseLogsTest()
    {
        // The base fixture's sandbox is in place by now, and the path is set before the frame
        // starts up.
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        frame->startup();
    }

    // As the user had it: a project's views over one log, then the log replaced by another
    // that has the channels the views show.
    void SetUp() override
    {
        ASSERT_TRUE(logs.generate("drive", {}, "make_wnlog.py"));
        ASSERT_TRUE(logs.generate("gps", {}, "make_wnlog.py"));
        ASSERT_TRUE(frame->openLogFile(ulvo::fromUtf8(logs.path("drive.wnlog").c_str())));
        ASSERT_TRUE(awaitLoaded(1));
        // A loaded log is not yet the main one, and the track below is built from the main log, so
        // this is a second wait.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project().getMainLogFile() != nullptr; }));
        ryn::LogFile* log = project().getMainLogFile();
        // Gives the project a track, so that the map has points to lose; the tests wait for them
        // before closing anything.
        ryn::Track track;
        track.params.lapOrMode = -1;
        track.params.applyDefaults(log);
        track.setSourceLogFile(log);
        project().logFileModel().setTrack(track);
        project().logFileModel().recalculateTrack();

        // The views get their channels while the first log is open and are not touched again, so
        // what they show later comes from the replacing log by channel name.
        histogram = add<ryn::HistogramView>(L"HistogramView");
        histogram->setXChannel(ryn::ChannelName(L"Speed"));
        histogram->panel().setBarFillColour(ulvo::gui::wx::SmartColour(kBars));
        fft = add<ryn::FFTView>(L"FFTView");
        fft->panel().setChannel(L"GPS Latitude");
        fft->panel().setLineColour(ulvo::gui::wx::SmartColour(kSpectrum));
        xy = add<ryn::XYPlotView>(L"XYPlotView");
        xy->panel().setAxisChannel(ryn::XYPlotPanel::kX, L"GPS Longitude");
        xy->panel().setAxisChannel(ryn::XYPlotPanel::kY, L"GPS Latitude");
        // The points are drawn in one solid colour, which pixelsOf can count; colours varying with
        // the data would not match kPoints.
        xy->panel().setColourMode(0);
        xy->panel().setSolidColour(ulvo::gui::wx::SmartColour(kPoints));
        for (const wchar_t* kind : {L"TachoView", L"BarView", L"NumberView"})
        {
            gauges.push_back(add<ryn::GaugeView>(kind));
            gauges.back()->setChannel(L"Speed");
        }
        trackView = add<ryn::TrackView>(L"TrackView");
        // Both panels must be up before a test runs: chooseOnTheLogRow reaches the explorer, and
        // the first test the layers panel, through instance().
        frame->displayProjectExplorer();
        frame->displayLayersPanel();
        settle();
        ASSERT_TRUE(frame->openLogFileReplaceF(ulvo::fromUtf8(logs.path("gps.wnlog").c_str())));
        // The main log is fetched anew at each pass, since it changes during the replacement and
        // may be null in between; a pointer taken before the replacement must not be used after
        // it.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                ryn::LogFile* main = project().getMainLogFile();
                return main && main->isLoaded() && main->getFileName().EndsWith(L"gps.wnlog");
            }));
    }

    AppProject& project() { return *frame->project(); }

    // Builds a view of the given kind, docks it into the current work page and returns it as
    // `View`. The view comes back through the out parameter, and a kind that is not a `View` gives
    // null.
    template<class View>
    View* add(const wchar_t* kind)
    {
        AppPanel* view = nullptr;
        DockedWindow* docked = buildDockedView(kind, &project(), currentWorkPage(), {}, &view);
        dockIntoWorkPage(currentWorkPage(), docked);
        return dynamic_cast<View*>(view);
    }

    // Right-clicks the log's row in the project explorer (the main log's without one) and
    // chooses the entry, which leaves the project with `left` logs.
    void chooseOnTheLogRow(const std::string& entry, unsigned left = 0, ryn::LogFile* log = nullptr)
    {
        ProjectExplorer* explorer = ProjectExplorer::instance();
        ASSERT_NE(explorer, nullptr);
        ProjectTreeGrid& tree = *explorer->treeGrid();
        if (!log)
            log = project().getMainLogFile();
        // Rows of other item types are passed over even when they refer to the same log. The row
        // count as the result means the log was not found.
        int row = 0;
        while (row < tree.rowCount() &&
               !(dynamic_cast<ProjectItemLog*>(tree.itemAtGridIndex(tree.cellIndex(row, 0))) &&
                 tree.itemAtGridIndex(tree.cellIndex(row, 0))->logFile() == log))
            ++row;
        ASSERT_LT(row, tree.rowCount());
        // The cell's rectangle counts from the top of the scrolled contents, the click from the
        // viewport's corner. A cell at y 40 and 20 high, scrolled by 30, moves to y 10 and is
        // clicked at y 20.
        wxRect cell = tree.cellRect(row, 0);
        cell.Offset(-tree.scrollPosition());
        // The click is a real pointer event and lands on whichever window is on top, so the frame
        // is raised and given time to get there.
        frame->Raise();
        settle();
        ulvo::testing::clickAt(tree.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
        // Another row may be current already: the menu acts on the clicked one once it is.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                AbstractProjectItem* current = explorer->currentItem();
                return dynamic_cast<ProjectItemLog*>(current) && current->logFile() == log;
            }));
        // Set up before the right button goes down, to be ready when the menu opens. The press
        // needs no position, as the pointer still rests on the row clicked above.
        ulvo::testing::MenuWalk walk({entry}, false);
        ulvo::testing::XTestPointer::press(3);
        ulvo::testing::XTestPointer::release(3);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project().logFileCount() == left; }))
            << ::testing::PrintToString(walk.menus);
    }

    ulvo::testing::FixtureFolder logs;
    ryn::HistogramView* histogram = nullptr;
    ryn::FFTView* fft = nullptr;
    ryn::XYPlotView* xy = nullptr;
    std::vector<ryn::GaugeView*> gauges;
    ryn::TrackView* trackView = nullptr;
};

// The views show the main log's data whether or not another log is open.
bool plotsShowData(ryn::HistogramView& histogram, ryn::FFTView& fft, ryn::XYPlotView& xy)
{
    return pixelsOf(&histogram.panel(), kBars) > 0 && pixelsOf(&fft.panel(), kSpectrum) > 0 &&
           pixelsOf(&xy.panel(), kPoints) > 0;
}

TEST_P(CloseLogsTest, NoViewKeepsTheClosedLogsData)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(histogram && fft && xy && trackView);
    ASSERT_EQ(gauges.size(), 3u);
    ryn::TrackPanel& map = trackView->panel();
    // Data must be on show first: a plot that never drew anything would pass the check for zero
    // pixels below.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return plotsShowData(*histogram, *fft, *xy) && map.track() && map.track()->hasPoints(); }));
    for (ryn::GaugeView* gauge : gauges)
        EXPECT_TRUE(gauge->valueSource()->hasValue(0));

    chooseOnTheLogRow(GetParam().entry);
    settle();

    EXPECT_EQ(LayersPanel::instance()->grid()->rowCount(), 0);
    // The plots may redraw some time after the log has gone, so their emptiness is waited for, and
    // the counts are printed if it never comes.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            return pixelsOf(&histogram->panel(), kBars) == 0 && pixelsOf(&fft->panel(), kSpectrum) == 0 &&
                   pixelsOf(&xy->panel(), kPoints) == 0;
        }))
        << pixelsOf(&histogram->panel(), kBars) << " " << pixelsOf(&fft->panel(), kSpectrum) << " "
        << pixelsOf(&xy->panel(), kPoints);
    for (ryn::GaugeView* gauge : gauges)
        EXPECT_TRUE(showsAfresh(*gauge)) << gauge->getTitle();
    // The map keeps a track object after the close; it is the points that must go.
    ASSERT_TRUE(map.track());
    EXPECT_FALSE(map.track()->hasPoints());
    EXPECT_EQ(map.statusText().utf8_string(), "");
}

// Closing a log that is not the main layer's leaves the main log's data on show.
TEST_F(CloseLogsTest, TheMainLogsDataStaysWhenAnotherLogCloses)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(histogram && fft && xy && trackView);
    ASSERT_TRUE(frame->openLogFile(ulvo::fromUtf8(logs.path("drive.wnlog").c_str())));
    ASSERT_TRUE(awaitLoaded(2));
    // The log opened last becomes the main one once its loading is handled, after it is loaded.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            ryn::LogFile* main = project().getMainLogFile();
            return main && main->getFileName().EndsWith(L"drive.wnlog");
        }));
    ryn::LogFile* main = project().getMainLogFile();
    // With two logs open the other one is at index 1 when the main log is at 0, and at 0
    // otherwise.
    ryn::LogFile* other = project().logFileAt(project().logFileAt(0) == main ? 1 : 0);
    ryn::TrackPanel& map = trackView->panel();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return plotsShowData(*histogram, *fft, *xy) && map.track() && map.track()->hasPoints(); }));

    // One log stays, hence `left` is 1. `other` must not be used after this call.
    chooseOnTheLogRow("Close Log", 1, other);
    ASSERT_EQ(project().getMainLogFile(), main);
    settle();
    // Pixels alone could still be those drawn before the close, so the calculations must have
    // finished as well before the data counts as kept.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            return !histogram->panel().worker().isBusy() && !xy->panel().worker().isBusy() &&
                   !fft->panel().calculating() && plotsShowData(*histogram, *fft, *xy);
        }));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return map.track() && map.track()->hasPoints(); }));
    EXPECT_EQ(map.statusText().utf8_string(), "");
    for (ryn::GaugeView* gauge : gauges)
        EXPECT_TRUE(gauge->valueSource()->hasValue(0));
}

// Applies to the TEST_P, which runs as .../All and .../One; GoogleTest allows only letters, digits
// and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Roads, CloseLogsTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info)
                         { return std::string(info.param.name); });

} // namespace
