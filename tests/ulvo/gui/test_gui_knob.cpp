/*
 * Checks the knob's drawing, its mapping between value and position, its change signals and its
 * mouse handling. The fixture puts a 40 x 20 knob on a white panel and records what its signals
 * announce. Drawing tests paint the canvas into a bitmap and probe pixels found by angle and
 * distance. Mouse tests send made-up events straight to the knob, where they are handled before
 * the call returns, so the state can be checked on the next line. A press must come before a
 * motion for the knob to turn.
 */
#include "ulvo_gui_wx_knob.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cmath>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr double kDegree = 3.14159265358979323846 / 180;

const wxColour kKnobTrack(77, 77, 77);
const wxColour kKnobValue(255, 51, 51);

class KnobTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        parent = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        // White is the reference for pixels the knob leaves unpainted.
        parent->SetBackgroundColour(*wxWHITE);
        knob = new uw::Knob(parent);
        knob->SetSize(100, 60, 40, 20);
        knob->valueChanged.connect([this](double value) { announced.push_back(value); });
        knob->dragStarted.connect([this] { ++started; });
        knob->dragEnded.connect([this] { ++ended; });
        settle();
    }
    void TearDown() override
    {
        // A test that stops in the middle of a drag leaves the capture set, and wxWidgets does not
        // allow a window to be destroyed while holding it. The knob pointer must not be null here.
        if (knob->HasCapture())
            knob->ReleaseMouse();
        ShownFrameFixture::TearDown();
    }

    wxImage rendered()
    {
        const wxSize size = knob->GetClientSize();
        wxBitmap screen(size, 24);
        {
            wxMemoryDC dc(screen);
            // Without this a picture kept from an earlier position could be painted again.
            knob->canvas().invalidate();
            knob->canvas().paint(dc, false);
        }
        return screen.ConvertToImage();
    }

    void mouse(wxEventType type, wxPoint at, bool control = false, bool shift = false)
    {
        // Positions are in the knob's client coordinates and may lie outside it, as they do when a
        // captured pointer leaves the window.
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        event.SetEventObject(knob);
        knob->GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* parent = nullptr;
    uw::Knob* knob = nullptr;
    std::vector<double> announced;
    int started = 0;
    int ended = 0;
};

// The pixel holding the point at `angle` degrees from straight down, clockwise on screen, and
// `distance` from the centre of the 40 x 20 knob.
wxPoint knobPixel(double angle, double distance)
{
    // Sine is subtracted because clockwise from straight down leads to the left first: 90 degrees
    // at distance 6.75 is the point (13.25, 10), in pixel (13, 10).
    return wxPoint(static_cast<int>(std::floor(20 - distance * std::sin(angle * kDegree))),
                   static_cast<int>(std::floor(10 + distance * std::cos(angle * kDegree))));
}

TEST_F(KnobTest, TrackValueArcAndPointerFollowThePosition)
{
    // 40 x 20: centre (20, 10), outer radius 9, track 4.5 wide on radius 6.75.
    const double arcRadius = 6.75;
    // The value arc ends at 30 + position * 300 degrees, so 0.5 ends at 180 and 0.6 at 210. The
    // sample angles keep at least 30 degrees away from there, since the pointer is drawn over the
    // arc at that angle.
    const struct
    {
        double position;
        std::vector<double> valueAngles, trackAngles;
    } cases[] = {
        {0, {}, {60, 120, 180, 240, 300}},
        {0.5, {60, 120, 150}, {210, 240, 300}},
        {0.6, {60, 120, 180}, {240, 270, 300}},
        {1, {60, 120, 180, 240, 300}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        knob->setPosition(c.position);
        const wxImage image = rendered();
        for (double angle : c.valueAngles)
        {
            const wxPoint at = knobPixel(angle, arcRadius);
            EXPECT_EQ(pixel(image, at.x, at.y), kKnobValue)
                << angle << " degrees, " << pixelText(image, at.x, at.y);
        }
        for (double angle : c.trackAngles)
        {
            const wxPoint at = knobPixel(angle, arcRadius);
            EXPECT_EQ(pixel(image, at.x, at.y), kKnobTrack)
                << angle << " degrees, " << pixelText(image, at.x, at.y);
        }
        // The track is open at the bottom; the pointer crosses the empty middle.
        EXPECT_EQ(pixel(image, 20, 16), *wxWHITE);
        // Distance 3 is inside the track's inner edge at 6.75 - 2.25 = 4.5, so only the pointer
        // can darken this pixel. At a slant it may be covered in part, hence a limit rather than
        // exact black.
        const wxPoint pointer = knobPixel(30 + c.position * 300, 3);
        EXPECT_LT(image.GetRed(pointer.x, pointer.y), 128) << pixelText(image, pointer.x, pointer.y);
        // The point opposite must be white: the pointer reaches from the centre to one side only.
        const wxPoint away = knobPixel(30 + c.position * 300 + 180, 3);
        EXPECT_EQ(pixel(image, away.x, away.y), *wxWHITE);
    }
    // Straight up, the pointer's two pixel columns are covered whole, over the arc too.
    knob->setPosition(0.5);
    const wxImage up = rendered();
    // A line two pixels wide around x = 20 fills columns 19 and 20 exactly. Row 2 lies on the arc,
    // rows 5 and 8 lead towards the centre.
    for (int y : {2, 5, 8})
        for (int x : {19, 20})
            EXPECT_EQ(pixel(up, x, y), *wxBLACK) << x << ", " << y;
}

TEST_F(KnobTest, AKnobTooNarrowShowsItsBackgroundOnly)
{
    // The outer radius of the usual knob is 9, half its shorter side less one; for a width of 2
    // the same sum leaves 0, so there is nothing to draw.
    knob->SetSize(2, 40);
    knob->setPosition(0.5);
    const wxImage image = rendered();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(pixel(image, x, y), *wxWHITE) << x << ", " << y;
}

TEST_F(KnobTest, ValuesMapOntoTheLimitsAndAnnounceRealChangesOnce)
{
    knob->setLimits(10, 30);
    // Values outside the limits are clamped: 5 becomes 10 and 50 becomes 30. Inside them the
    // position is (25 - 10) / 20 = 0.75.
    knob->setValue(5);
    EXPECT_EQ(knob->position(), 0);
    EXPECT_TRUE(announced.empty()) << "already at the minimum";
    knob->setValue(50);
    EXPECT_EQ(knob->position(), 1);
    knob->setValue(25);
    EXPECT_EQ(knob->position(), 0.75);
    EXPECT_EQ(announced, (std::vector<double>{30, 25}));
    knob->setValue(25);
    EXPECT_EQ(announced.size(), 2u) << "the current value again announces nothing";

    knob->setPosition(0);
    announced.clear();
    // A step is 1/256 of the travel. One step down from the minimum moves nothing and so announces
    // nothing.
    knob->step(-1);
    EXPECT_TRUE(announced.empty());
    knob->step(2);
    EXPECT_DOUBLE_EQ(knob->value(), 10 + 20 * 2.0 / 256);

    // A width of zero and equal limits would leave no scale to divide by; both calls are ignored
    // and the earlier range stays.
    knob->setRange(0);
    knob->setLimits(4, 4);
    EXPECT_EQ(knob->range(), (uw::BuddyRange{10, 30, 20.0 / 256}));
}

TEST_F(KnobTest, HeldNotificationsSilenceOwnMovesButNotACoupledControl)
{
    // Holds are counted and the call returns the new count. A release without a hold stays at 0
    // instead of going negative.
    EXPECT_EQ(knob->holdNotifications(false), 0);
    EXPECT_EQ(knob->holdNotifications(true), 1);
    knob->setPosition(0.25);
    mouse(wxEVT_LEFT_DOWN, {20, 10});
    // 64 pixels up is 64 / 256 = 0.25 of the travel, added to the starting 0.25.
    mouse(wxEVT_MOTION, {20, 10 - 64});
    mouse(wxEVT_LEFT_UP, {20, 10});
    EXPECT_EQ(knob->position(), 0.5);
    EXPECT_TRUE(announced.empty());

    // The hold is still in force here, yet setValue() announces: it is the way in for a coupled
    // control, whose change others must hear of.
    knob->setValue(0.75);
    EXPECT_EQ(announced, (std::vector<double>{0.75}));
    EXPECT_EQ(knob->holdNotifications(false), 0);
}

TEST_F(KnobTest, DraggingTurnsAtTheRateOfTheControlKey)
{
    const struct
    {
        bool control, shift;
        int travel; // pixels, up is negative
        // Full travel takes 256 pixels, so 128 gives 0.5; Control makes it a tenth, 0.05, and
        // Shift changes nothing. 300 pixels stop at 1, and dragging down from 0 stays there.
        double position;
    } cases[] = {
        {false, false, -128, 0.5}, {true, false, -128, 0.05}, {false, true, -128, 0.5},
        {false, false, -300, 1.0}, {false, false, 40, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "control " << c.control << " shift " << c.shift << " travel " << c.travel);
        knob->setPosition(0);
        announced.clear();
        started = ended = 0;
        const wxPoint start(20, 10);
        mouse(wxEVT_LEFT_DOWN, start, c.control, c.shift);
        EXPECT_TRUE(knob->dragging());
        EXPECT_TRUE(knob->HasCapture());
        // The 3 pixels sideways must not count; only vertical travel turns the knob.
        mouse(wxEVT_MOTION, start + wxPoint(3, c.travel), c.control, c.shift);
        EXPECT_DOUBLE_EQ(knob->position(), c.position);
        EXPECT_EQ(announced.size(), c.position > 0 ? 1u : 0u);
        // Putting the pointer back after the motion keeps the travel from being cut short by the
        // edge of the screen.
        EXPECT_EQ(wxGetMousePosition(), knob->ClientToScreen(start)) << "the pointer is held at the start";
        mouse(wxEVT_LEFT_UP, start);
        EXPECT_FALSE(knob->dragging());
        EXPECT_FALSE(knob->HasCapture());
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(KnobTest, LosingTheCaptureEndsTheDrag)
{
    mouse(wxEVT_LEFT_DOWN, {20, 10});
    ASSERT_TRUE(knob->dragging());
    wxMouseCaptureLostEvent lost(knob->GetId());
    lost.SetEventObject(knob);
    // The event is made up, so the knob really does still hold the capture when it arrives and has
    // to let it go itself.
    knob->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(knob->dragging());
    EXPECT_FALSE(knob->HasCapture());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(knob->hovering());

    mouse(wxEVT_MOTION, {20, -100});
    EXPECT_EQ(knob->position(), 0) << "no drag goes on";
}

TEST_F(KnobTest, RightButtonIsLeftToTheParentsAndDoubleClicksAreAnnounced)
{
    mouse(wxEVT_RIGHT_DOWN, {20, 10});
    EXPECT_FALSE(knob->dragging());
    EXPECT_EQ(started, 0);

    std::vector<int> doubleClicks;
    knob->doubleClicked.connect([&](int button) { doubleClicks.push_back(button); });
    // The middle double click may begin a drag as a press does; after the release the number of
    // starts and ends must match.
    mouse(wxEVT_MIDDLE_DCLICK, {20, 10});
    EXPECT_EQ(doubleClicks, (std::vector<int>{wxMOUSE_BTN_MIDDLE}));
    mouse(wxEVT_MIDDLE_UP, {20, 10});
    EXPECT_EQ(started, ended);
}

TEST_F(KnobTest, DestroyingTheKnobMidDragGivesThePointerBack)
{
    mouse(wxEVT_LEFT_DOWN, {20, 10});
    ASSERT_TRUE(knob->HasCapture());
    // The destructor has to release the capture and announce the end of the drag, as no later
    // mouse event can reach the knob.
    delete knob;
    knob = nullptr;
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    knob = new uw::Knob(parent); // for the tear-down
}

} // namespace
