/*
 * Feeds mouse events to a handle window and checks how the drag value controller changes a numeric
 * target window. A press captures the mouse and starts a drag, vertical motion is turned into
 * steps within the target's range while the pointer is put back to the press point, and a release,
 * a lost capture or the end of the controller finishes it. Starts and finishes are counted through
 * signals shared by all controllers, so the tests can check that the two stay in balance.
 */
#include "ulvo_gui_wx_dragvaluecontroller.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// A numeric window with the range 0 to 100 in steps of 1 that records what it is given.
class NumberWindow : public wxWindow, public uw::Buddyable
{
public:
    explicit NumberWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}

    double value() const override { return number; }
    void setValue(double value) override
    {
        // Both the value and the call are recorded, so a repeated set of the same value would show
        // up in given.
        number = value;
        given.push_back(value);
    }
    uw::BuddyRange range() const override { return {0, 100, 1}; }

    double number = 10;
    std::vector<double> given;
};

class DragValueControllerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        handle = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(60, 20));
        target = new NumberWindow(frame);
        target->SetSize(100, 10, 60, 20);
        controller = std::make_unique<uw::DragValueController>(handle);
        ASSERT_TRUE(controller->attach(target));
        // The signals are static and outlive the test, so the connections are tied to receiver, a
        // member of the fixture.
        uw::DragValueController::dragStarted().connect(&receiver, [this] { ++started; });
        uw::DragValueController::dragFinished().connect(&receiver, [this] { ++finished; });
        settle();
    }
    void TearDown() override
    {
        // The controller goes first, while the base class has not yet torn anything down.
        controller.reset();
        ShownFrameFixture::TearDown();
    }

    // The position is in the handle's client coordinates. The left button reads as down for a
    // press and a motion and as up for the release, as in a real drag.
    void mouse(wxEventType type, wxPoint at, bool control = false, bool shift = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
        event.SetEventObject(handle);
        handle->GetEventHandler()->ProcessEvent(event);
    }

    // Slots die with the fixture, not with the process-wide signals.
    struct Receiver : ulvo::GuardedObject
    {
    } receiver;
    wxPanel* handle = nullptr;
    NumberWindow* target = nullptr;
    std::unique_ptr<uw::DragValueController> controller;
    int started = 0;
    int finished = 0;
};

TEST_F(DragValueControllerTest, OneMotionStepsByTheRangeStepTimesTheModifierRate)
{
    // Upward travel raises the value. A pixel is worth 1 step plain, 10 with shift, 0.1 with
    // control and 100 with both: 3 down from 10 gives 7, or -20 with shift, held at 0. The start
    // value is not clamped first, since -5 plus 100 gives 95. A value that is no number counts as
    // 0, so 4 up gives 4.
    const struct
    {
        bool control, shift;
        int travel; // pixels, down is positive
        double start, result;
    } cases[] = {
        {false, false, 3, 10, 7},
        {false, true, 3, 10, 0},
        {true, false, 3, 10, 9.7},
        {true, true, -1, 10, 100},
        {true, true, -1, -5, 95},
        {false, false, -2, 99, 100},
        {false, false, -4, std::numeric_limits<double>::quiet_NaN(), 4},
    };
    const wxPoint start(30, 10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "control " << c.control << " shift " << c.shift << " travel "
                                        << c.travel << " from " << c.start);
        target->number = c.start;
        target->given.clear();
        mouse(wxEVT_LEFT_DOWN, start, c.control, c.shift);
        EXPECT_TRUE(handle->HasCapture());
        // The 5 pixels sideways must not change the result.
        mouse(wxEVT_MOTION, start + wxPoint(5, c.travel), c.control, c.shift);
        EXPECT_EQ(target->given, (std::vector<double>{c.result}));
        // With the pointer back at the start, the next motion is measured from there again and the
        // screen edge does not end the travel.
        EXPECT_EQ(wxGetMousePosition(), handle->ClientToScreen(start)) << "the pointer is held at the start";
        mouse(wxEVT_LEFT_UP, start);
        EXPECT_FALSE(handle->HasCapture());
    }
    EXPECT_EQ(started, static_cast<int>(std::size(cases)));
    EXPECT_EQ(finished, started);
}

TEST_F(DragValueControllerTest, AValueAtItsLimitIsNotSetAgain)
{
    target->number = 100;
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    // 5 up from 100 would be 105, held at 100. That equals the current value, so nothing is set.
    mouse(wxEVT_MOTION, {30, 5});
    // Back at the press point, so the travel is zero.
    mouse(wxEVT_MOTION, {30, 10});
    EXPECT_TRUE(target->given.empty());
    EXPECT_EQ(wxGetMousePosition(), handle->ClientToScreen(wxPoint(30, 10)));
}

TEST_F(DragValueControllerTest, TheBuddysOwnRangeProviderWins)
{
    // The 4 pixels up are worth 4 times 0.5, so 999 becomes 1001, held at 1000. The window's own
    // range would have given 100.
    target->rangeProvider = [] { return uw::BuddyRange{0, 1000, 0.5}; };
    target->number = 999;
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    mouse(wxEVT_MOTION, {30, 6});
    EXPECT_EQ(target->given, (std::vector<double>{1000}));
}

TEST_F(DragValueControllerTest, ADragEndsOnceWhateverEndsIt)
{
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    wxMouseCaptureLostEvent lost(handle->GetId());
    lost.SetEventObject(handle);
    handle->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(controller->dragging());
    EXPECT_EQ(finished, 1);
    mouse(wxEVT_MOTION, {30, 0});
    EXPECT_TRUE(target->given.empty()) << "no drag goes on after the capture was lost";
    mouse(wxEVT_LEFT_UP, {30, 10});
    EXPECT_EQ(finished, 1) << "a release without a drag does nothing";

    mouse(wxEVT_LEFT_DOWN, {30, 10});
    ASSERT_TRUE(handle->HasCapture());
    // Destroying the controller during a drag has to release the capture and report the finish.
    controller.reset();
    EXPECT_FALSE(handle->HasCapture());
    EXPECT_EQ(started, 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(DragValueControllerTest, AnUnusableTargetStartsNoDrag)
{
    target->Disable();
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    EXPECT_FALSE(controller->dragging());
    EXPECT_FALSE(handle->HasCapture());
    EXPECT_EQ(started, 0);

    target->Enable();
    // With the target gone the controller reads 0 and ignores a new value, and a press starts
    // nothing.
    target->Destroy();
    runPosted();
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    EXPECT_FALSE(controller->dragging());
    EXPECT_EQ(controller->value(), 0);
    controller->setValue(5);
    EXPECT_EQ(started, 0);
}

TEST_F(DragValueControllerTest, ATargetThatGoesMidDragStillLetsTheReleaseEndIt)
{
    mouse(wxEVT_LEFT_DOWN, {30, 10});
    target->Destroy();
    runPosted();
    // The handle still holds the capture, so the release has to end the drag without a target to
    // write to.
    mouse(wxEVT_LEFT_UP, {30, 10});
    EXPECT_FALSE(handle->HasCapture());
    EXPECT_EQ(finished, 1);
}

TEST_F(DragValueControllerTest, AttachingNeedsANumericWindowAndTheControllerDiesWithItsHandle)
{
    auto* plain = new wxWindow(frame, wxID_ANY);
    // A plain wxWindow is not Buddyable and so has no value to change.
    EXPECT_FALSE(controller->attach(plain));

    auto* label = new wxPanel(frame, wxID_ANY, wxPoint(10, 40), wxSize(60, 20));
    // The refused attachment must leave no controller on the label; otherwise the press below
    // would be counted twice.
    uw::attachDragValueController(label, plain);
    uw::attachDragValueController(label, new NumberWindow(frame));
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition({5, 5});
    label->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(started, 1) << "one controller, on the numeric window";
    EXPECT_TRUE(label->HasCapture());
    // Nobody here holds the controller, so it has to end with its handle, finishing the running
    // drag on the way.
    label->Destroy();
    runPosted();
    EXPECT_EQ(finished, 1);
}

} // namespace
