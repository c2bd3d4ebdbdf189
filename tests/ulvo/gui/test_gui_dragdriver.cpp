/*
 * Drives the drag driver with hand-made mouse, key and capture-lost events and checks what it
 * tells the handler, the drag source and the windows under the pointer. A typical test presses on
 * the left panel, lets sendMouse deliver motion and release to the window that holds the drag, and
 * compares the recorded callbacks with an expected list, order included. Time and pointer position
 * are read from fixture members, so delays and distances are exact. The driver is a single shared
 * instance, so the fixture must end a running drag and take its own callbacks out before the next
 * test.
 */
#include "ulvo_gui_wx_dragdriver.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_namelistdata.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::DragDropEvent;
using ulvo::gui::wx::DragEventHandler;
using ulvo::gui::wx::DragInfo;
using ulvo::gui::wx::IDragHandler;
using ulvo::gui::wx::IDragSource;
using Calls = std::vector<std::string>;

// Writes the callbacks into one list of words, so a comparison covers both their kind and their
// order. startsAtOnce leaves no word there, because it answers a question and is no step of the
// drag.
class RecordingDragHandler : public IDragHandler
{
public:
    void dragStarted(DragInfo&) override { calls.push_back("started"); }
    void dragMoved(DragInfo& info) override
    {
        calls.push_back("moved");
        // Overwritten at each move, so it tells about the latest one.
        sawMouseEvent = info.mouseEvent != nullptr;
    }
    bool drop(bool cancelled, DragInfo&) override
    {
        calls.push_back(cancelled ? "drop cancelled" : "drop");
        // A cancelled drop is refused even when acceptDrop is set, which is why "drop cancelled"
        // is followed by "finished nothing" in the expected lists.
        return acceptDrop && !cancelled;
    }
    void finished(bool nothingDropped, DragInfo&) override
    {
        calls.push_back(nothingDropped ? "finished nothing" : "finished dropped");
    }
    bool startsAtOnce(DragInfo&) override { return atOnce; }
    void clicked(DragInfo&) override { calls.push_back("clicked"); }

    Calls calls;
    bool atOnce = false;
    bool acceptDrop = true;
    bool sawMouseEvent = false;
};

// Collects the outcomes in a list, so a test also sees that the end was reported once: {true}
// after a click, {false} after an accepted drop.
class RecordingDragSource : public IDragSource
{
public:
    void dragDone(bool nothingDropped) override { done.push_back(nothingDropped); }
    // Gives out a pointer to a member, so the source has to live as long as the drag that uses it.
    wxDataObject* dataObject() override { return &data; }

    std::vector<bool> done;
    ulvo::gui::wx::NameListClipboardData data{std::vector<String>{"Throttle"}};
};

// Toolkit assertions are counted instead of shown: a dialog would hang the suite.
int g_dragAssertions = 0;
// An assertion handler is a plain function pointer and cannot carry a fixture, hence the global
// counter.
void countDragAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_dragAssertions;
}

// A frame with two panels side by side, a clock the test sets and a pointer it places.
class DragDriverTest : public ::testing::Test
{
protected:
    DragDriverTest()
    {
        // Installed before the first window is made, so assertions during the set-up count too.
        m_previousAssertHandler = wxSetAssertHandler(countDragAssertion);
        g_dragAssertions = 0;
        m_frame = makeFrame(wxPoint(40, 40));
        m_left = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(150, 200));
        m_right = new wxPanel(m_frame, wxID_ANY, wxPoint(150, 0), wxSize(150, 200));
        // Both lambdas read the members at the time of the call, so a test moves the clock or the
        // pointer by plain assignment. They hold this fixture, so they must not stay in the driver
        // after it.
        driver().setTimeSource([this] { return m_now; });
        driver().setPointerSource([this] { return m_pointer; });
    }
    ~DragDriverTest() override
    {
        // The order matters: the drag ends while its handler and windows still exist, then the
        // driver lets go of the lambdas, and the frame goes last.
        driver().endDrag(false);
        driver().setTimeSource({});
        driver().setPointerSource({});
        // Null when a test has deleted the frame itself.
        if (m_frame)
            m_frame->Destroy();
        // A top-level window is deleted later than its Destroy call, so pending events run here
        // and assertions raised on the way still reach the counter.
        wxYield();
        EXPECT_EQ(g_dragAssertions, 0);
        wxSetAssertHandler(m_previousAssertHandler);
    }

    static DragEventHandler& driver() { return DragEventHandler::instance(); }

    // Pending events are handled before the frame is returned, because the tests convert between
    // its client and screen coordinates right away.
    static wxFrame* makeFrame(const wxPoint& position)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", position, wxSize(300, 200));
        frame->Show();
        wxYield();
        return frame;
    }

    // Screen coordinates, as beginDrag takes them; sendMouse converts back to client coordinates
    // for the event it builds.
    wxPoint leftPoint() const { return m_left->ClientToScreen(wxPoint(20, 20)); }
    wxPoint rightPoint() const { return m_right->ClientToScreen(wxPoint(20, 20)); }
    // The system's drag distance, but at least 4 pixels. A metric the platform does not know is
    // reported as -1, which becomes 1 and then 4.
    static int dragX() { return std::max(std::abs(wxSystemSettings::GetMetric(wxSYS_DRAG_X)), 4); }

    // Tells the driver of the press directly, without a mouse event. Distances in the tests count
    // from leftPoint, where this press takes place.
    void press(IDragHandler& handler, int button = 1, IDragSource* source = nullptr)
    {
        driver().beginDrag(&handler, button, leftPoint(), source, m_left);
    }

    // Picks the receiver as a capture would: the window that holds the drag, or the frame when
    // there is none. The target is looked up once, before the event is processed, because a
    // release clears the capture window on the way. ProcessEvent works at once, so expectations
    // can follow directly.
    void sendMouse(wxEventType type, const wxPoint& screen)
    {
        wxWindow* target = driver().captureWindow() ? driver().captureWindow() : m_frame;
        wxMouseEvent event(type);
        event.SetEventObject(target);
        event.SetPosition(target->ScreenToClient(screen));
        target->GetEventHandler()->ProcessEvent(event);
    }
    void moveTo(const wxPoint& screen) { sendMouse(wxEVT_MOTION, screen); }

    // Goes through the frame's topmost event handler, which is the driver while it is pushed
    // there.
    void sendKeyUp(int key)
    {
        wxKeyEvent event(wxEVT_KEY_UP);
        event.m_keyCode = key;
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    // Outlive the fixture's destructor, which ends any drag a failed test left running.
    RecordingDragHandler& newHandler()
    {
        // Separate allocations keep earlier references valid when the vector grows; several tests
        // use two or three handlers.
        return *m_handlers.emplace_back(std::make_unique<RecordingDragHandler>());
    }

    std::vector<std::unique_ptr<RecordingDragHandler>> m_handlers;
    RecordingDragSource m_source;
    wxAssertHandler_t m_previousAssertHandler = nullptr;
    std::int64_t m_now = 1000;
    wxPoint m_pointer;
    wxFrame* m_frame = nullptr;
    wxPanel* m_left = nullptr;
    wxPanel* m_right = nullptr;
};

TEST_F(DragDriverTest, PressAndReleaseIsAClick)
{
    RecordingDragHandler& handler = newHandler();
    RecordingDragSource& source = m_source;
    press(handler, 1, &source);
    EXPECT_TRUE(driver().isActiveHandler(&handler));
    EXPECT_EQ(driver().captureWindow(), m_frame);
    EXPECT_EQ(wxWindow::GetCapture(), m_frame);
    // The driver sits on top of the frame's event handlers during the press; at the end the frame
    // has to be its own handler again.
    EXPECT_EQ(m_frame->GetEventHandler(), &driver());
    EXPECT_TRUE(driver().isTimerRunning());

    // No time has passed and the pointer has not moved, so the drag has not started: the release
    // gives a click and no drop call. For the source that still means nothing was dropped.
    sendMouse(wxEVT_LEFT_UP, leftPoint());
    EXPECT_EQ(handler.calls, (Calls{"clicked", "finished nothing"}));
    EXPECT_EQ(source.done, std::vector<bool>{true});
    EXPECT_EQ(driver().handler(), nullptr);
    EXPECT_FALSE(driver().isTimerRunning());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(m_frame->GetEventHandler(), m_frame);
}

// On a busy machine the release is queued before the capture is taken and goes to the pressed
// window: it ends the press all the same, and that window still hears it.
TEST_F(DragDriverTest, AReleaseThePressedWindowGetsEndsThePress)
{
    RecordingDragHandler& handler = newHandler();
    press(handler);
    int heard = 0;
    // This lambda does not skip the event, and it is bound after the press, so among the panel's
    // own bindings it comes first. The press ends all the same, so the driver has to see the
    // release before it.
    m_left->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { ++heard; });
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(m_left);
    // Sent by hand, since sendMouse would choose the frame that holds the capture.
    m_left->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(handler.calls, (Calls{"clicked", "finished nothing"}));
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(heard, 1);
}

// A source that captured the mouse at its press (a grid's viewport) does not get the capture back
// when the drag driver lets go, however the press ends: no window keeps the mouse after it.
TEST_F(DragDriverTest, TheSourcesOwnCaptureIsNotHandedBackAtTheEnd)
{
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"release", [&] { sendMouse(wxEVT_LEFT_UP, leftPoint()); }},
        {"Escape", [&] { sendKeyUp(WXK_ESCAPE); }},
        {"ended", [&] { driver().endDrag(); }},
    };
    for (const auto& [name, end] : endings)
    {
        SCOPED_TRACE(name);
        RecordingDragHandler& handler = newHandler();
        // wxWidgets stacks captures: when a window releases the mouse, the window that held it
        // before normally gets it back. Capturing the panel before the press sets up just that
        // case.
        m_left->CaptureMouse();
        press(handler);
        EXPECT_EQ(wxWindow::GetCapture(), m_frame);
        end();
        EXPECT_EQ(driver().handler(), nullptr);
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
        EXPECT_FALSE(m_left->HasCapture());
    }
}

TEST_F(DragDriverTest, MotionStartsTheDragOnlyPastTimeAndDistance)
{
    // A drag needs 200 ms and dragX() pixels along either axis, both limits included. So 199 ms
    // fails at 100 pixels where 200 ms starts, and at 500 ms one pixel less than dragX() fails.
    // Travel to the left counts by its size.
    const struct
    {
        int elapsed;
        int dx, dy;
        bool starts;
    } cases[] = {
        {199, 100, 0, false},         {200, 100, 0, true},     {500, 0, 100, true},
        {500, dragX() - 1, 0, false}, {500, dragX(), 0, true}, {500, -dragX(), 0, true},
    };
    for (const auto& c : cases)
    {
        RecordingDragHandler& handler = newHandler();
        // Puts the press at 1000 again for each case, so the first motion comes at 1199 and the
        // second at 1200.
        m_now = 1000;
        press(handler);
        m_now += c.elapsed;
        moveTo(leftPoint() + wxPoint(c.dx, c.dy));
        EXPECT_EQ(driver().isDragging(), c.starts) << c.elapsed << " ms, " << c.dx << ", " << c.dy;
        // Without this the next press would be ignored, since a start during a running press or
        // drag has no effect.
        driver().endDrag();
    }
}

TEST_F(DragDriverTest, EarlyMotionWaitsAndTheNextMotionStarts)
{
    RecordingDragHandler& handler = newHandler();
    RecordingDragSource& source = m_source;
    press(handler, 1, &source);
    m_now += 50;
    // Far enough at 60 pixels, but only 50 ms after the press, so it stays a press.
    moveTo(leftPoint() + wxPoint(60, 0));
    EXPECT_FALSE(driver().isDragging());
    m_now += 200;
    // Now 250 ms after the press. This motion is logged as "started" alone; the single "moved" in
    // the list below comes from the motion to the right panel.
    moveTo(leftPoint() + wxPoint(61, 0));
    EXPECT_TRUE(driver().isDragging());
    moveTo(rightPoint());
    EXPECT_TRUE(handler.sawMouseEvent);
    sendMouse(wxEVT_LEFT_UP, rightPoint());
    EXPECT_EQ(handler.calls, (Calls{"started", "moved", "drop", "finished dropped"}));
    EXPECT_EQ(source.done, std::vector<bool>{false});
}

TEST_F(DragDriverTest, TimerStartsTheDragWhenThePointerIsAlreadyFar)
{
    RecordingDragHandler& handler = newHandler();
    press(handler);
    // No motion event follows: the driver's timer has to find the pointer 50 pixels away by asking
    // the pointer source.
    m_pointer = leftPoint() + wxPoint(0, 50);
    m_now += 250;
    wxStopWatch watch;
    // The stopwatch runs in real time, unlike m_now, and ends the wait after five seconds if the
    // timer never stops.
    while (driver().isTimerRunning() && watch.Time() < 5000)
    {
        // Timer events arrive only while events are being processed.
        wxYield();
        wxMilliSleep(5);
    }
    EXPECT_FALSE(driver().isTimerRunning());
    EXPECT_TRUE(driver().isDragging());
    EXPECT_EQ(handler.calls, Calls{"started"});
}

TEST_F(DragDriverTest, StartingAtOnceNeedsNoTimer)
{
    RecordingDragHandler& handler = newHandler();
    handler.atOnce = true;
    press(handler);
    EXPECT_FALSE(driver().isTimerRunning());
    // One pixel and no elapsed time: neither limit holds for a handler that starts at once.
    moveTo(leftPoint() + wxPoint(1, 0));
    EXPECT_TRUE(driver().isDragging());
}

TEST_F(DragDriverTest, EscapeCancelsAndOtherButtonsAreIgnored)
{
    RecordingDragHandler& handler = newHandler();
    handler.atOnce = true;
    press(handler, 1);
    moveTo(rightPoint());
    // The press was made with button 1, the left one, so the release of the right button must
    // leave the drag running, as must a key other than Escape.
    sendMouse(wxEVT_RIGHT_UP, rightPoint());
    sendKeyUp('A');
    EXPECT_TRUE(driver().isDragging());
    sendKeyUp(WXK_ESCAPE);
    EXPECT_EQ(handler.calls, (Calls{"started", "drop cancelled", "finished nothing"}));
    EXPECT_EQ(driver().handler(), nullptr);

    // Escape before the drag started is no click.
    RecordingDragHandler& pressed = newHandler();
    press(pressed, 0);
    sendKeyUp(WXK_ESCAPE);
    EXPECT_EQ(pressed.calls, Calls{"finished nothing"});

    // Any button ends a drag of button 0.
    RecordingDragHandler& anyButton = newHandler();
    press(anyButton, 0);
    sendMouse(wxEVT_MIDDLE_UP, leftPoint());
    EXPECT_EQ(anyButton.calls, (Calls{"clicked", "finished nothing"}));
}

TEST_F(DragDriverTest, CaptureLossCancelsAndCaptureElsewhereEnds)
{
    RecordingDragHandler& lost = newHandler();
    lost.atOnce = true;
    press(lost);
    moveTo(rightPoint());
    // Handled like Escape: the handler gets a drop call with cancelled set, then the end.
    wxMouseCaptureLostEvent event;
    m_frame->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(lost.calls, (Calls{"started", "drop cancelled", "finished nothing"}));

    RecordingDragHandler& taken = newHandler();
    taken.atOnce = true;
    press(taken);
    moveTo(rightPoint());
    // Here the capture passes to another window without a capture-lost event being sent by the
    // test. After the next motion the log shows an ordinary drop that the handler accepts, not a
    // cancelled one.
    m_frame->ReleaseMouse();
    m_right->CaptureMouse();
    moveTo(leftPoint());
    m_right->ReleaseMouse();
    EXPECT_EQ(taken.calls, (Calls{"started", "drop", "finished dropped"}));
    EXPECT_EQ(m_frame->GetEventHandler(), m_frame);
}

TEST_F(DragDriverTest, EnterAndLeaveFollowThePointer)
{
    Calls events;
    for (auto [panel, name] : {std::pair{m_left, "left"}, std::pair{m_right, "right"}})
    {
        // The name is copied into the lambda, which stays bound to the panel after the loop has
        // moved on.
        panel->Bind(ulvoEVT_DRAG_ENTER, [&events, name = std::string(name)](DragDropEvent&)
                    { events.push_back("enter " + name); });
        panel->Bind(ulvoEVT_DRAG_LEAVE, [&events, name = std::string(name)](DragDropEvent&)
                    { events.push_back("leave " + name); });
    }
    RecordingDragHandler& handler = newHandler();
    handler.atOnce = true;
    press(handler);
    moveTo(leftPoint() + wxPoint(1, 1));
    EXPECT_EQ(driver().hoverWindow(), m_left);
    // A second motion within the same panel adds no second enter.
    moveTo(leftPoint() + wxPoint(5, 5));
    moveTo(rightPoint());
    EXPECT_EQ(driver().hoverWindow(), m_right);
    // The release also takes the drag out of the last window, hence the closing "leave right" and
    // the null hover window.
    sendMouse(wxEVT_LEFT_UP, rightPoint());
    EXPECT_EQ(events, (Calls{"enter left", "leave left", "enter right", "leave right"}));
    EXPECT_EQ(driver().hoverWindow(), nullptr);
}

TEST_F(DragDriverTest, DestroyedHoverWindowHearsNoLeave)
{
    int leaves = 0;
    m_right->Bind(ulvoEVT_DRAG_LEAVE, [&leaves](DragDropEvent&) { ++leaves; });
    RecordingDragHandler& handler = newHandler();
    handler.atOnce = true;
    press(handler);
    moveTo(rightPoint());
    // Without the right panel as hover window the rest would prove nothing, so the test stops here
    // on a mismatch.
    ASSERT_EQ(driver().hoverWindow(), m_right);
    // The hover window dies while the driver refers to it; hoverWindow has to turn null and must
    // not keep the old address.
    delete m_right;
    m_right = nullptr;
    EXPECT_EQ(driver().hoverWindow(), nullptr);
    // 170 pixels down in the left panel, away from where the deleted panel was.
    sendMouse(wxEVT_LEFT_UP, leftPoint() + wxPoint(0, 150));
    EXPECT_EQ(leaves, 0);
}

// The window holding the drag goes away mid-drag: the drag still ends, cancelled, and the next
// one starts.
TEST_F(DragDriverTest, DestroyedCaptureWindowEndsTheDrag)
{
    RecordingDragHandler& handler = newHandler();
    RecordingDragSource& source = m_source;
    handler.atOnce = true;
    press(handler, 1, &source);
    moveTo(rightPoint());
    ASSERT_TRUE(driver().isDragging());
    // Deleted directly, because Destroy would put the deletion off and the drag would still run at
    // the checks below.
    delete m_frame;
    m_frame = nullptr;
    EXPECT_EQ(handler.calls, (Calls{"started", "drop cancelled", "finished nothing"}));
    EXPECT_EQ(source.done, std::vector<bool>{true});
    EXPECT_EQ(driver().handler(), nullptr);
    EXPECT_EQ(driver().captureWindow(), nullptr);
    // wxWidgets asserts when a window dies with a pushed event handler or the capture still on it,
    // so zero shows the driver let go in time.
    EXPECT_EQ(g_dragAssertions, 0);

    m_frame = makeFrame(wxPoint(60, 60));
    m_left = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(150, 200));
    RecordingDragHandler& next = newHandler();
    press(next);
    EXPECT_TRUE(driver().isActiveHandler(&next));
    EXPECT_EQ(driver().captureWindow(), m_frame);
}

TEST_F(DragDriverTest, CaptureGoesToTheSourcesTopLevelWindow)
{
    wxFrame* other = makeFrame(wxPoint(400, 40));
    auto* panel = new wxPanel(other);
    RecordingDragHandler& handler = newHandler();
    // Called directly, since press always names the left panel and would lead to the fixture's
    // frame.
    driver().beginDrag(&handler, 1, other->GetScreenPosition(), nullptr, panel);
    EXPECT_EQ(driver().captureWindow(), other);
    EXPECT_EQ(other->GetEventHandler(), &driver());
    // Takes the driver off the second frame's handlers before that frame is destroyed.
    driver().endDrag();
    other->Destroy();
}

TEST_F(DragDriverTest, SecondStartIsIgnoredAndAPushedDriverRefusesToStart)
{
    RecordingDragHandler& first = newHandler();
    RecordingDragHandler& second = newHandler();
    press(first);
    press(second);
    EXPECT_TRUE(driver().isActiveHandler(&first));
    driver().endDrag();

    // Pushed by hand, so the driver finds itself on the frame although no drag is running.
    m_frame->PushEventHandler(&driver());
    try
    {
        press(second);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), "Drag event handler already registered with window");
    }
    m_frame->RemoveEventHandler(&driver());
    // A refused start leaves no handler and no capture behind, and once the driver is off the
    // frame the same handler can start.
    EXPECT_EQ(driver().handler(), nullptr);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    press(second);
    EXPECT_TRUE(driver().isActiveHandler(&second));
}

TEST_F(DragDriverTest, TargetsAnswerOverAndDrop)
{
    // The result set here is what dragOverAt returns; canDropAt and dropAt are checked against the
    // same panel.
    m_right->Bind(ulvoEVT_DRAG_OVER, [](DragDropEvent& event)
                  { event.setResult(event.offersNameList() ? wxDragCopy : wxDragNone); });
    std::vector<String> dropped;
    m_right->Bind(ulvoEVT_DRAG_DROP,
                  [&dropped](DragDropEvent& event)
                  {
                      ulvo::gui::wx::NameListClipboardData names;
                      if (ulvo::gui::wx::copyDataObject(event.dataObject(), &names))
                          dropped = names.names;
                      event.setResult(dropped.empty() ? wxDragNone : wxDragCopy);
                  });
    // The left panel hears only enter and leave.
    m_left->Bind(ulvoEVT_DRAG_ENTER, [](DragDropEvent& event) { event.setResult(wxDragCopy); });

    RecordingDragSource& source = m_source;
    // The calls below are static and take what they need from this object, so no press or drag is
    // running.
    DragInfo info;
    info.source = &source;
    EXPECT_EQ(DragEventHandler::dragOverAt(info, rightPoint()), wxDragCopy);
    EXPECT_TRUE(DragEventHandler::canDropAt(info, rightPoint()));
    EXPECT_EQ(DragEventHandler::dropAt(info, rightPoint()), wxDragCopy);
    EXPECT_EQ(dropped, std::vector<String>{"Throttle"});
    // The left panel has no over or drop handler, so the answer stays at none, whatever its enter
    // handler would say.
    EXPECT_FALSE(DragEventHandler::canDropAt(info, leftPoint()));
    EXPECT_EQ(DragEventHandler::dropAt(info, leftPoint()), wxDragNone);
    // A point where no window of the test lies.
    EXPECT_EQ(DragEventHandler::dragOverAt(info, wxPoint(-5000, -5000)), wxDragNone);

    DragInfo withoutSource;
    EXPECT_EQ(DragEventHandler::dragOverAt(withoutSource, rightPoint()), wxDragNone);
}

} // namespace
