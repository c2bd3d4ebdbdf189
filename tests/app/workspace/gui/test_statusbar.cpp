#include "workspace_gui_support.h"

#include "../../project/gui/project_test_frame.h"
#include "workspace_lapstrip.h"
#include "workspace_statusbar.h"

#include "log_valuetexts.h"
#include "ruler_segmentstrip.h"

#include "ulvo_gui_wx_label.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>

#include <cmath>

namespace
{

using ryn::TimeValue;

// A project with one loaded log and its view set.
bool openLog(AppProject& project, const projecttest::LogFolder& logs)
{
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
        return dynamic_cast<ulvo::gui::wx::Label*>(bar->fieldWindow(index))->GetLabel();
    }

    StatusBar* bar = nullptr;
};

TEST(StatusBarTexts, TheSelectionLengthKeepsWholeMillisecondsAndTheDistanceItsSignificantDecimals)
{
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

TEST_F(StatusBarTest, TheGaugeShowsOnlyWhileAnOperationIsUnderWay)
{
    auto* gauge = dynamic_cast<wxGauge*>(bar->fieldWindow(1));
    ASSERT_NE(gauge, nullptr);
    struct Case
    {
        double fraction;
        bool shown;
    };
    for (const Case& c :
         {Case{0.5, true}, Case{1.0, false}, Case{0.0, true}, Case{std::nan(""), false}, Case{-0.1, false}})
    {
        bar->setProgress(c.fraction);
        EXPECT_EQ(gauge->IsShown(), c.shown) << c.fraction;
    }
    bar->setProgress(0.5);
    EXPECT_EQ(gauge->GetValue(), 50);
}

class LapStripTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        strip = new LapStrip(frame);
    }
    LapStrip* strip = nullptr;
};

TEST_F(LapStripTest, AClickedLapZoomsTheProjectAndAReplacedProjectIsNoLongerHeard)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(openLog(project, logs));
    strip->setProject(&project);
    const TimeValue start = project.ranges().getViewTime().start;
    const TimeValue end = start + TimeValue(1000000);
    strip->strip()->rangeRequested(ryn::TRange<TimeValue>{start, end});
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.ranges().getViewTime().end == end; }));

    AppProject other;
    strip->setProject(&other);
    EXPECT_EQ(strip->strip()->logContext(), &other);
    const std::vector<ryn::SegmentStrip::Segment> marker{{ryn::TRange<TimeValue>{}, 7, L"marker"}};
    strip->strip()->setSegments(marker);
    project.handleEvent(ryn::events::LayersChanged{});
    EXPECT_EQ(strip->strip()->segments().size(), 1u);
    other.handleEvent(ryn::events::LayersChanged{});
    EXPECT_TRUE(strip->strip()->segments().empty());
    strip->setProject(nullptr);
}

} // namespace
