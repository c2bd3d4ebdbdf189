// A channel dragged out of the channel list with the real pointer lands on a log view's lane.
#include "channels_test_fixture.h"

#include <algorithm>

#include "logwindow_view.h"
#include "x_test_pointer.h"

#include "log_layers.h"
#include "plot_logtrace.h"
#include "theme_palettedefaults.h"
#include "tracegraph_loglane.h"
#include "tracegraph_tracepanel.h"

#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_gridviewport.h"

namespace
{

// Where the toolkit last delivered the real pointer, in screen coordinates.
class MotionWatch : public wxEventFilter
{
public:
    MotionWatch() { wxEvtHandler::AddFilter(this); }
    ~MotionWatch() override { wxEvtHandler::RemoveFilter(this); }
    MotionWatch(const MotionWatch&) = delete;
    MotionWatch& operator=(const MotionWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEFT_DOWN)
        {
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
                pointer = window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
            leftPresses += type == wxEVT_LEFT_DOWN ? 1 : 0;
        }
        return Event_Skip;
    }

    wxPoint pointer{-1, -1};
    int leftPresses = 0;
};

class ChannelDragTest : public ChannelsViewTest
{
protected:
    void SetUp() override
    {
        ChannelsViewTest::SetUp();
        ASSERT_TRUE(ulvo::testing::XTestPointer::available());
        ryn::setPaletteDefaults([] { return ryn::defaultPaletteColours(false); });
        frame->SetSize(wxSize(900, 420));
        logView = new LogView(frame);
        auto* sizer = static_cast<wxBoxSizer*>(frame->GetSizer());
        sizer->SetOrientation(wxHORIZONTAL);
        sizer->Add(logView, 2, wxEXPAND);
        frame->Layout();
        openLog();
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return project.getLayers().getMainLogFile() != nullptr; }));
        logView->setProject(&project);
        view->setShowAll(false);
        view->setChannelList({L"Index", L"TimeLow"});
        settle();
        // The display outlives the process: the pointer may rest where the last test left it.
        const wxPoint outside = frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20);
        ASSERT_TRUE(wxRect(wxGetDisplaySize()).Contains(outside));
        ulvo::testing::XTestPointer::moveTo(outside.x, outside.y);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == outside; }));
    }
    void TearDown() override
    {
        if (logView != nullptr)
            logView->setProject(nullptr);
        ChannelsViewTest::TearDown();
    }

    // Waits until the program has seen the pointer there.
    void moveTo(const wxPoint& screen)
    {
        ulvo::testing::XTestPointer::moveTo(screen.x, screen.y);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.pointer == screen; }))
            << screen.x << "," << screen.y;
    }
    // The toolkit may fold motions that follow each other; only the server's pointer is waited for.
    static void passThrough(const wxPoint& screen)
    {
        ulvo::testing::XTestPointer::moveTo(screen.x, screen.y);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == screen; }));
    }

    wxPoint rowCentre(int row)
    {
        const wxRect cell = view->grid()->cellRect(row, 0);
        return view->grid()->viewport()->ClientToScreen(cell.GetTopLeft() + wxPoint(20, cell.height / 2));
    }
    wxPoint laneCentre(std::size_t lane)
    {
        const wxRect rect = logView->lane(lane)->outerRect();
        return logView->engine().tracePanel()->ClientToScreen(rect.GetPosition() +
                                                              wxPoint(rect.width / 2, rect.height / 2));
    }

    // Away from where the drag presses, so the toolkit does not take the two presses for a double
    // click.
    void selectByClick(int row)
    {
        moveTo(rowCentre(row) + wxPoint(60, 0));
        const int presses = watch.leftPresses;
        ulvo::testing::XTestPointer::press(1);
        ulvo::testing::XTestPointer::release(1);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.leftPresses > presses; }));
        settle();
    }

    // Clicks the row first unless it is selected, then drags it onto the lane.
    void dragRowTo(int row, std::size_t lane)
    {
        const std::vector<int> selected = view->selectedRows();
        if (std::find(selected.begin(), selected.end(), row) == selected.end())
            selectByClick(row);
        dragThrough(rowCentre(row), {}, lane);
    }

    // Presses at `start`, moves in small steps through each of `via`, each step seen by the
    // program as a hand's would be, then onto the lane, waits there until the lane offers to take
    // the drop and lets go.
    void dragThrough(const wxPoint& start, const std::vector<wxPoint>& via, std::size_t lane)
    {
        const wxPoint target = laneCentre(lane);
        moveTo(start);
        const int presses = watch.leftPresses;
        ulvo::testing::XTestPointer::press(1);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.leftPresses > presses; }));
        wxPoint from = start;
        for (const wxPoint& to : via)
        {
            for (int step = 1; step <= 8; ++step)
                moveTo(from + (to - from) * step / 8);
            from = to;
        }
        for (int step = 1; step <= 8; ++step)
            passThrough(from + (target - from) * step / 8);
        ulvo::gui::wx::DragEventHandler& driver = ulvo::gui::wx::DragEventHandler::instance();
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return driver.isDragging(); }));
        passThrough(target + wxPoint(1, 0));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return logView->lane(lane)->dropHighlight(); }));
        ulvo::testing::XTestPointer::release(1);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !driver.handler(); }));
        settle();
    }

    std::vector<std::string> traceNames(std::size_t lane)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < logView->lane(lane)->traceCount(); ++i)
            names.push_back(logView->lane(lane)->trace(i)->info().channelName.utf8_string());
        return names;
    }

    MotionWatch watch;
    LogView* logView = nullptr;
};

TEST_F(ChannelDragTest, ARowDroppedOnALaneBecomesItsTrace)
{
    ASSERT_EQ(logView->laneCount(), 1u);
    // Dragged from the selected row, then from a row the user clicks first.
    const int timeLow = rowOf(L"TimeLow");
    selectRows({timeLow});
    dragRowTo(timeLow, 0);
    EXPECT_EQ(traceNames(0), std::vector<std::string>{"TimeLow"});
    EXPECT_EQ(view->selectedRows(), std::vector<int>{timeLow});

    const int index = rowOf(L"Index");
    dragRowTo(index, 0);
    EXPECT_EQ(traceNames(0), (std::vector<std::string>{"TimeLow", "Index"}));
    EXPECT_EQ(view->selectedRows(), std::vector<int>{index});
    EXPECT_EQ(logView->laneCount(), 1u);
}

// Several rows may be selected; pressing on one of them drags them all.
TEST_F(ChannelDragTest, SeveralSelectedRowsDropTogether)
{
    const int index = rowOf(L"Index");
    const int timeLow = rowOf(L"TimeLow");
    selectRows({index, timeLow});
    dragRowTo(timeLow, 0);
    std::vector<std::string> names = traceNames(0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Index", "TimeLow"}));
}

// A drag that starts down the list, over the rows below the pressed one, carries the rows selected
// when it started: the pressed row when it was not selected (a press selects it), else the
// selection it belongs to. The rows passed over join neither the drag nor the selection.
TEST_F(ChannelDragTest, ADragStartedDownTheListCarriesOnlyTheRowsSelectedAtItsStart)
{
    view->setChannelList({L"Index", L"TimeLow", L"TimeHigh"});
    settle();
    const int top = view->model().firstChannelRow();
    ASSERT_EQ(view->model().rowCount(), top + 3);
    const auto name = [&](int row) { return view->model().channelNameAt(row).utf8_string(); };
    const struct
    {
        std::vector<int> selected;
        std::vector<std::string> dropped;
        std::vector<int> after;
    } cases[] = {
        {{}, {name(top)}, {top}},
        {{top}, {name(top)}, {top}},
        {{top, top + 1}, {name(top), name(top + 1)}, {top, top + 1}},
    };
    // Each press a little right of the last, so the toolkit takes none for a double click.
    wxPoint shift(0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected.size());
        shift.x += 16;
        ulvo::ModelSelection selection;
        for (int row : c.selected)
            selection.add(ulvo::ModelIndex(row, 0));
        selection.toRows();
        view->grid()->setSelection(selection);
        logView->lane(0)->removeAllTraces();
        dragThrough(rowCentre(top) + shift, {rowCentre(top + 1) + shift, rowCentre(top + 2) + shift}, 0);
        std::vector<std::string> names = traceNames(0);
        std::sort(names.begin(), names.end());
        std::vector<std::string> dropped = c.dropped;
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(names, dropped);
        EXPECT_EQ(view->selectedRows(), c.after);
    }
}

// A click whose pointer shakes by less than a drag on one of several selected rows selects that
// row alone, as a still click does.
TEST_F(ChannelDragTest, AShakyClickOnOneOfTheSelectedRowsSelectsItAlone)
{
    view->setChannelList({L"Index", L"TimeLow", L"TimeHigh"});
    settle();
    const int top = view->model().firstChannelRow();
    selectRows({top, top + 1});
    const wxPoint start = rowCentre(top + 1);
    moveTo(start);
    const int presses = watch.leftPresses;
    ulvo::testing::XTestPointer::press(1);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.leftPresses > presses; }));
    moveTo(start + wxPoint(1, 1));
    ulvo::testing::XTestPointer::release(1);
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return !ulvo::gui::wx::DragEventHandler::instance().handler(); }));
    settle();
    EXPECT_EQ(view->selectedRows(), std::vector<int>{top + 1});
    EXPECT_EQ(traceNames(0), std::vector<std::string>{});
}

// The grid lets go of the mouse when the drag takes it, so the next click lands where it is made.
TEST_F(ChannelDragTest, AClickAfterTheDropReachesTheGraph)
{
    dragRowTo(rowOf(L"TimeLow"), 0);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    ryn::LogTracePanel* panel = logView->engine().tracePanel();
    const wxPoint click = laneCentre(0) - wxPoint(100, 0);
    moveTo(click);
    const int presses = watch.leftPresses;
    ulvo::testing::XTestPointer::press(1);
    ulvo::testing::XTestPointer::release(1);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.leftPresses > presses; }));
    settle();
    EXPECT_EQ(logView->engine().cursorPixel(), panel->ScreenToClient(click).x - panel->margin());
}

} // namespace
