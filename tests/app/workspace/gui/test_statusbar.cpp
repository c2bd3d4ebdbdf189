/*
 * Drives the status bar and the lap strip in a real frame against a project with loaded logs, and
 * reads back what the widgets show. The fixtures build the widget, the tests attach the project,
 * and openLog() supplies the log. Loads and project events arrive through the GUI event loop, so
 * the tests pump until a state appears, or settle before checking that nothing changed. A strip
 * attached after the load stays empty until update() or a further event.
 */
#include "workspace_gui_support.h"

#include "../../project/gui/project_test_frame.h"
#include "workspace_lapstrip.h"
#include "workspace_statusbar.h"
#include "workspace_taskstatuspane.h"

#include "log_distancesettings.h"
#include "log_file.h"
#include "log_layer.h"
#include "log_taskprogress.h"
#include "log_valuetexts.h"
#include "ruler_segmentstrip.h"

#include "ulvo_gui_wx_label.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>

#include <cmath>
#include <fstream>

namespace
{

using ryn::TimeValue;

// A project with one loaded log and its view set.
bool openLog(AppProject& project, const projecttest::LogFolder& logs)
{
    // openLogFile() only starts the load; the view's end rising above zero is the sign that the
    // log has arrived. This needs a project whose view is still empty, as an earlier view would
    // satisfy the wait at once.
    return logs.ok() && project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())) &&
           ulvo::testing::pumpGuiUntil([&] { return project.ranges().getViewTime().end.count() > 0; });
}

class StatusBarTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        bar = new StatusBar(frame);
        frame->SetStatusBar(bar);
        frame->Layout();
    }
    ulvo::String field(int index) const
    {
        // Only for fields that hold a label: field 1 is the gauge and field 7 the busy indicator,
        // and for those the cast gives null.
        return dynamic_cast<ulvo::gui::wx::Label*>(bar->fieldWindow(index))->GetLabel();
    }

    StatusBar* bar = nullptr;
};

TEST(StatusBarTexts, TheSelectionLengthKeepsWholeMillisecondsAndTheDistanceItsSignificantDecimals)
{
    // 1234.5678 ms is cut to 1234 ms, not rounded up to 1235.
    EXPECT_EQ(StatusBar::deltaTimeText(TimeValue(1234567800)),
              L"\u0394T " + ryn::formatLogTime(TimeValue(1234000000), -1));
    struct Case
    {
        double value;
        const wchar_t* text;
    };
    for (const Case& c : {Case{9.0, L"\u0394D 9.00 [m]"}, Case{9.5, L"\u0394D 9.5 [m]"},
                          Case{99.5, L"\u0394D 99.5 [m]"}, Case{100.2, L"\u0394D 100 [m]"}})
        EXPECT_EQ(StatusBar::deltaDistanceText(c.value, L"m"), c.text) << c.value;
}

TEST_F(StatusBarTest, AnEmptySelectionShowsTheViewInTheDefaultUnit)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(openLog(project, logs));
    bar->setProject(&project);
    bar->update();
    const ryn::TRange<TimeValue> view = project.ranges().getViewTime();
    EXPECT_EQ(field(2), StatusBar::deltaTimeText(view.end - view.start));
    EXPECT_TRUE(field(5).EndsWith(L"[m]")) << field(5);
    EXPECT_EQ(field(6), L"Project Mode");
    // Every field's window sits over its native field.
    for (int i = 0; i < StatusBar::kFieldCount; ++i)
    {
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(i, rect));
        EXPECT_EQ(bar->fieldWindow(i)->GetPosition(), wxPoint(rect.x + 3, rect.y + 1)) << i;
    }
}

// The figures belong to the open logs: closing the last one empties them, opening one brings them.
TEST_F(StatusBarTest, TheFiguresAreEmptyWhileNoLogIsOpen)
{
    projecttest::LogFolder logs;
    bar->setProject(&project);
    bar->update();
    const auto figures = [&]
    {
        // Fields 2 to 5 are the length in time and distance, then the cursor in time and distance.
        // Field 6, the mode, is left out because it keeps its text without a log.
        std::vector<std::string> texts;
        for (int i = 2; i <= 5; ++i)
            texts.push_back(field(i).utf8_string());
        return texts;
    };
    const std::vector<std::string> empty(4);
    EXPECT_EQ(figures(), empty) << "a project without logs";
    ASSERT_TRUE(openLog(project, logs));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return field(2) != ulvo::String(); }));
    EXPECT_EQ(field(4), StatusBar::cursorTimeText(project.logFileModel().getCursor().time));

    project.closeAllLogFiles();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logFileCount() == 0; }));
    EXPECT_EQ(figures(), empty);
    // Sets a view of 104.857 s with no log open; a bar that looked only at the view would print
    // that length.
    project.setViewTimeRange({TimeValue(0), TimeValue(104857000000)});
    EXPECT_EQ(figures(), empty) << "the view left behind measures nothing";
    EXPECT_EQ(field(6), L"Project Mode");

    // A log that fails to open is no log to measure either.
    const std::string bad = logs.path("bad.wnlog");
    std::ofstream(bad) << "not a log";
    // The open is accepted although the content is no log; the failure shows only later, when the
    // entry stops loading. The emptiness test comes first because entries()[0] needs an entry.
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(bad.c_str())));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] {
            return !project.projectModel().entries().empty() && !project.projectModel().entries()[0]->loading;
        }));
    // Lets events still queued by the failed load reach the bar; otherwise the fields could be
    // empty merely because it had not heard yet.
    settle();
    EXPECT_EQ(figures(), empty) << "after a failed open";
}

// The view's ranges come on their own, after the log (as a project's saved view does once its log
// has loaded): the selection's length, which stands for the view, follows them.
TEST_F(StatusBarTest, TheLengthFollowsTheViewAsItArrives)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(openLog(project, logs));
    bar->setProject(&project);
    bar->update();
    // Half of the full view, so that the text already shown by update() does not satisfy the wait
    // below.
    const ryn::TRange<TimeValue> half{TimeValue(0),
                                      TimeValue(project.ranges().getViewTime().end.count() / 2)};
    project.setViewTimeRange(half);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return field(2) == StatusBar::deltaTimeText(half.end - half.start); }))
        << field(2);
}

TEST_F(StatusBarTest, EveryFieldHoldsItsWidestTextInAnEightHundredPixelFrame)
{
    frame->SetSize(800, 600);
    settle();
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    const auto fieldWidth = [&](int field)
    {
        wxRect rect;
        bar->GetFieldRect(field, rect);
        return rect.width;
    };
    const ryn::TimeValue widest(864088888888000);
    // Indexed by field number, so the order must match the bar's fields. Entry 1 is blank because
    // that field holds the gauge, and the loop skips it.
    const ulvo::String texts[] = {
        ulvo::translate(L"Ready"),         {},
        StatusBar::deltaTimeText(widest),  StatusBar::deltaDistanceText(99999.9, L"mmm"),
        StatusBar::cursorTimeText(widest), StatusBar::cursorDistanceText(99999.9, L"mmm"),
        ulvo::translate(L"Project Mode")};
    for (int i : {0, 2, 3, 4, 5, 6})
        EXPECT_LE(dc.GetTextExtent(texts[i]).x, fieldWidth(i)) << i;
    EXPECT_LE(fieldWidth(1), 0) << "the idle gauge takes no room";
    bar->setProgress(0.3);
    EXPECT_GE(fieldWidth(1), bar->fieldWindow(1)->GetSize().x);
    bar->hideProgress();
    EXPECT_LE(fieldWidth(1), 0);
}

TEST_F(StatusBarTest, TheGaugeShowsOnlyWhileAnOperationIsUnderWay)
{
    auto* gauge = dynamic_cast<wxGauge*>(bar->fieldWindow(1));
    ASSERT_NE(gauge, nullptr);
    struct Case
    {
        double fraction;
        bool shown;
    };
    // The gauge shows from 0 up to but not including 1. NaN fails every ordered comparison, so a
    // check for "below 0 or at least 1" would let it through. The order matters too: 1.0, 0.0 and
    // NaN each have to reverse the state left by the case before.
    for (const Case& c :
         {Case{0.5, true}, Case{1.0, false}, Case{0.0, true}, Case{std::nan(""), false}, Case{-0.1, false}})
    {
        bar->setProgress(c.fraction);
        EXPECT_EQ(gauge->IsShown(), c.shown) << c.fraction;
    }
    bar->setProgress(0.5);
    EXPECT_EQ(gauge->GetValue(), 50);
}

TEST_F(StatusBarTest, TheBusyIndicatorTurnsExactlyWhileABackgroundTaskIsRegistered)
{
    auto* pane = dynamic_cast<TaskStatusPane*>(bar->fieldWindow(7));
    ASSERT_NE(pane, nullptr);
    settle();
    EXPECT_FALSE(pane->isRunning());
    // The registry is one shared instance that outlives the test, so a task left in it could keep
    // a later test's indicator turning.
    ryn::TaskProgressHandler& tasks = ryn::TaskProgressHandler::instance();
    const ryn::TaskProgressInfoPtr task = tasks.addTask(L"reading");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return pane->isRunning(); }));
    tasks.removeTask(task);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !pane->isRunning(); }));
}

// Each frame repaints the whole bar, and a loading log brings idle events far faster than the
// animation's rate.
TEST_F(StatusBarTest, IdleEventsWhileATaskRunsDrawNoFramesOfTheBusyIndicator)
{
    auto* pane = dynamic_cast<TaskStatusPane*>(bar->fieldWindow(7));
    ASSERT_NE(pane, nullptr);
    ryn::TaskProgressHandler& tasks = ryn::TaskProgressHandler::instance();
    const ryn::TaskProgressInfoPtr task = tasks.addTask(L"reading");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return pane->isRunning(); }));
    const int before = pane->redraws();
    // The idle events go straight to the pane with no turn of the event loop between them. No
    // timer event can arrive meanwhile, so a redraw counted here would come from an idle event.
    for (int i = 0; i < 20; ++i)
    {
        wxIdleEvent idle;
        pane->ProcessWindowEvent(idle);
    }
    EXPECT_EQ(pane->redraws(), before);
    tasks.removeTask(task);
    // One idle event is enough to stop the animation, with no pumping.
    wxIdleEvent idle;
    pane->ProcessWindowEvent(idle);
    EXPECT_FALSE(pane->isRunning()) << "an idle event still follows the registry";
}

// A strip across the frame over a project whose log is cut into three laps at 10 and 25 ms; its
// "Index" channel (the record number, one every 0.1 ms) is the distance.
class LapStripTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        strip = new LapStrip(frame);
        strip->SetSize(0, 0, 600, strip->GetBestSize().y);
    }
    void TearDown() override
    {
        strip->setProject(nullptr);
        WorkspaceFixture::TearDown();
    }

    ryn::LogFile* openLapLog()
    {
        ryn::DistanceChannelSettings distance;
        distance.distanceChannels = {L"Index"};
        project.setDistanceConfig(distance);
        if (!openLog(project, logs))
            return nullptr;
        ryn::LogFile* log = project.getLayers().getMainLogFile();
        std::deque<ryn::Marker> markers;
        // Marker times are in nanoseconds, so 10 ms is 10000000. Two beacons give three laps:
        // start to 10 ms, 10 to 25 ms, and 25 ms to the end.
        for (std::int64_t ms : {10, 25})
        {
            ryn::Marker marker(ryn::MarkerType::Beacon, ms * 1000000);
            marker.beacon = 32;
            markers.push_back(marker);
        }
        log->addMarkers(markers);
        if (!ulvo::testing::pumpGuiUntil([&] { return log->getLapCount() == 3; }))
            return nullptr;
        return log;
    }
    // Collects the spans in lap order. A RangeVariant holds either times or metres, and ranges of
    // different kinds are never equal, so comparing the vectors also checks the axis.
    std::vector<ryn::RangeVariant> lapRanges() const
    {
        std::vector<ryn::RangeVariant> ranges;
        for (const ryn::SegmentStrip::Item& item : strip->strip()->lapItems())
            ranges.push_back(item.range);
        return ranges;
    }

    projecttest::LogFolder logs;
    LapStrip* strip = nullptr;
};

TEST_F(LapStripTest, TheLapsSpanTheTimeAxisOrTheDistanceAxisOfThePlotMode)
{
    ryn::LogFile* log = openLapLog();
    ASSERT_NE(log, nullptr);
    strip->setProject(&project);
    strip->update();
    std::vector<ryn::RangeVariant> time;
    for (int lap = 0; lap < 3; ++lap)
    {
        const ryn::TimeRange range = log->getLapRange(lap);
        time.emplace_back(ryn::TRange<TimeValue>{TimeValue(range.first), TimeValue(range.second)});
    }
    EXPECT_EQ(lapRanges(), time);

    project.getLogFileModel()->setPlotMode(1);
    // The distance extent is read on the log's loader and reaches the strip with its own event.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // Before it is read the extent may be empty, and a strip mapped to the same empty
            // range would match it, so the end must also lie beyond the start.
            const ryn::TRange<ryn::Metres> extent = project.getDistanceExtent();
            return extent.end > extent.start && strip->strip()->mappedRange() == ryn::RangeVariant(extent);
        }));
    std::vector<ryn::RangeVariant> distance;
    for (int lap = 0; lap < 3; ++lap)
    {
        const ryn::TimeRange range = log->getLapRange(lap);
        distance.emplace_back(ryn::TRange<ryn::Metres>{project.distanceAtTime(TimeValue(range.first)),
                                                       project.distanceAtTime(TimeValue(range.second))});
    }
    EXPECT_EQ(lapRanges(), distance);
    EXPECT_NEAR(std::get<1>(distance[1]).start, 100.0, 1.0) << "the record at 10 ms";
    // The view box follows the view in metres.
    strip->strip()->Refresh();
    settle();
    EXPECT_GT(strip->strip()->viewBox().width, 0);
}

TEST_F(LapStripTest, InDistanceModeTheStripSpansTheExtentThatArrivesAfterTheLoad)
{
    // The reverse order of the test above: strip and plot mode come first and update() is not
    // called, so the extent has to reach the strip through the project's events.
    strip->setProject(&project);
    project.getLogFileModel()->setPlotMode(1);
    ASSERT_NE(openLapLog(), nullptr);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            const ryn::TRange<ryn::Metres> extent = project.getDistanceExtent();
            return extent.end > extent.start && strip->strip()->mappedRange() == ryn::RangeVariant(extent);
        }))
        << "the strip spans " << std::get<1>(strip->strip()->mappedRange()).end << " m of "
        << project.getDistanceExtent().end;
}

TEST_F(LapStripTest, AClickedLapZoomsTheProjectAndADoubleClickedOneBecomesTheMainLayer)
{
    ASSERT_NE(openLapLog(), nullptr);
    strip->setProject(&project);
    strip->update();
    const ryn::RangeVariant second = lapRanges().at(1);
    // Called directly in place of a mouse click. The zoom is waited for, while lapRequested()
    // below has set the lap index by the time it returns.
    strip->strip()->rangeRequested(second);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.ranges().getView(0) == second; }));
    EXPECT_EQ(project.getLayers().getLayer(0)->getLapIndex(), -1) << "a single click only zooms";
    strip->strip()->lapRequested(1);
    EXPECT_EQ(project.getLayers().getLayer(0)->getLapIndex(), 1);
}

TEST_F(LapStripTest, WithoutAProjectClicksChangeNothingAndAReplacedProjectIsNoLongerHeard)
{
    ASSERT_NE(openLapLog(), nullptr);
    const ryn::TRange<TimeValue> view = project.ranges().getViewTime();
    strip->strip()->rangeRequested(ryn::TRange<TimeValue>{TimeValue(0), TimeValue(1000)});
    strip->strip()->lapRequested(1);
    settle();
    EXPECT_EQ(project.ranges().getViewTime(), view);
    EXPECT_EQ(project.getLayers().getLayer(0)->getLapIndex(), -1);

    strip->setProject(&project);
    EXPECT_EQ(strip->strip()->lapItems().size(), 0u) << "no span before the project's events";
    strip->update();
    EXPECT_EQ(strip->strip()->lapItems().size(), 3u);
    // The reference for the swap: setProject(&other) drops the laps at once but leaves the mapped
    // range alone until the new project sends an event.
    const ryn::RangeVariant span = strip->strip()->mappedRange();
    AppProject other;
    strip->setProject(&other);
    EXPECT_EQ(strip->strip()->logContext(), &other);
    EXPECT_TRUE(strip->strip()->lapItems().empty()) << "the other project has no log";
    // The events are raised by hand, first on the replaced project, which must leave the range at
    // span, then on the new one, which must move it to that project's extent.
    project.handleEvent(ryn::events::LayersChanged{});
    EXPECT_EQ(strip->strip()->mappedRange(), span);
    other.handleEvent(ryn::events::LayersChanged{});
    EXPECT_EQ(strip->strip()->mappedRange(), other.dataExtent());
    // The local project goes away before TearDown() runs, so the strip has to be detached here.
    strip->setProject(nullptr);
}

} // namespace
