// Which gauge views a cursor move repaints: a view whose shown values stayed as they were paints
// nothing, and a move that changes one view's value repaints that view alone.
#include "gauges_barview.h"
#include "gauges_bitview.h"
#include "gauges_labelview.h"
#include "gauges_numberview.h"
#include "gauges_radarview.h"
#include "gauges_statuslightview.h"
#include "gauges_tachoview.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_programresources.h"

#include <wx/sizer.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using ulvo::String;

// Paint events as the toolkit delivers them, by window.
class PaintCounter : public wxEventFilter
{
public:
    PaintCounter() { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            ++counts[event.GetEventObject()];
        return Event_Skip;
    }
    std::map<wxObject*, int> counts;
};

struct Kind
{
    const char* name;
    std::function<ryn::GaugeView*(wxWindow*)> make;
    // Binds the view to one channel; empty for a kind that reads none.
    std::function<void(ryn::GaugeView*, const String&)> bind;
};

template<class View>
Kind singleChannel(const char* name)
{
    return {name, [](wxWindow* parent) { return new View(parent); },
            [](ryn::GaugeView* view, const String& channel) { view->setChannel(channel); }};
}

const Kind kKinds[] = {
    singleChannel<ryn::TachoView>("tacho"),
    singleChannel<ryn::BarView>("bar"),
    singleChannel<ryn::NumberView>("number"),
    singleChannel<ryn::StatusLightView>("status light"),
    {"radar", [](wxWindow* parent) { return new ryn::RadarView(parent); },
     [](ryn::GaugeView* view, const String& channel)
     {
         ryn::RadarGaugeChannelTuple point;
         point.x = point.y = point.z = ryn::ChannelName(channel);
         static_cast<ryn::RadarView*>(view)->gauge().setChannels({point});
     }},
    {"bit", [](wxWindow* parent) { return new ryn::BitView(parent); },
     [](ryn::GaugeView* view, const String& channel)
     { static_cast<ryn::BitView*>(view)->gauge().setChannelNames({channel}); }},
    {"label", [](wxWindow* parent) { return new ryn::LabelView(parent); }, {}},
};

// One view of each kind side by side on a project of the signal log, whose "Step" holds 0 for its
// first second while "Ramp" rises every millisecond.
class GaugeCursorPaintsTest : public ShownFrameFixture
{
protected:
    GaugeCursorPaintsTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(logs.generate("wnlog", {}, "make_wnlog.py"));
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.path("little.wnlog").c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        frame->SetSize(wxSize(1050, 220));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (const Kind& kind : kKinds)
        {
            ryn::GaugeView* view = kind.make(frame);
            sizer->Add(view, 1, wxEXPAND);
            view->setProject(&project);
            if (kind.bind)
                kind.bind(view, L"Step");
            views.push_back(view);
        }
        frame->SetSizer(sizer);
        frame->Layout();
        moveTo(100);
    }
    void TearDown() override
    {
        for (ryn::GaugeView* view : views)
            view->setProject(nullptr);
        ShownFrameFixture::TearDown();
        project.logFileModel().stopThreads();
    }

    // Moves the cursor to `ms` into the log and waits for its values and the paints they ask for.
    void moveTo(int ms)
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(static_cast<std::int64_t>(ms) * 1000000);
        project.getLogFileModel()->setCursorWithoutFlag(cursor);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::CursorRecord* record = project.getLogFileModel()->getLayerCursorRecord(0);
                return record != nullptr && record->time == cursor.time;
            }));
        settle();
    }

    // The paints of each view over cursor moves to the given times.
    std::vector<int> paintsOver(std::initializer_list<int> times)
    {
        PaintCounter paints;
        for (int ms : times)
            moveTo(ms);
        std::vector<int> counts;
        for (ryn::GaugeView* view : views)
            counts.push_back(paints.counts[view]);
        return counts;
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    ulvo::testing::FixtureFolder logs;
    AppProject project;
    std::vector<ryn::GaugeView*> views;
};

TEST_F(GaugeCursorPaintsTest, MovesThatLeaveEveryShownValueAsItWasPaintNothing)
{
    const std::vector<int> paints = paintsOver({200, 350, 500, 750});
    for (std::size_t k = 0; k < views.size(); ++k)
        EXPECT_EQ(paints[k], 0) << kKinds[k].name;
}

TEST_F(GaugeCursorPaintsTest, AMoveThatChangesOneViewsValueRepaintsThatViewAlone)
{
    for (std::size_t changed = 0; changed < views.size(); ++changed)
    {
        if (!kKinds[changed].bind)
            continue;
        kKinds[changed].bind(views[changed], L"Ramp");
        moveTo(100);
        const std::vector<int> paints = paintsOver({200, 350, 500});
        for (std::size_t k = 0; k < views.size(); ++k)
            EXPECT_EQ(paints[k] > 0, k == changed) << kKinds[changed].name << " changed, " << kKinds[k].name
                                                   << " painted " << paints[k] << " times";
        EXPECT_LE(paints[changed], 3) << kKinds[changed].name << ": at most a paint a move";
        kKinds[changed].bind(views[changed], L"Step");
        moveTo(100);
    }
}

TEST_F(GaugeCursorPaintsTest, AValueThatChangesBackAndForthIsDrawnAtEveryChange)
{
    // "Step" is 0 in the first second of the log and 7.25 in the second.
    const struct
    {
        int ms;
        bool changes;
    } moves[] = {{1500, true}, {1600, false}, {400, true}, {1200, true}};
    for (const auto& move : moves)
    {
        const std::vector<int> paints = paintsOver({move.ms});
        for (std::size_t k = 0; k < views.size(); ++k)
            EXPECT_EQ(paints[k] > 0, move.changes && kKinds[k].bind)
                << kKinds[k].name << " at " << move.ms << " ms";
    }
}

} // namespace
