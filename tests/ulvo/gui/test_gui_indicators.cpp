/*
 * Checks the throbber's colours, frames and redraw rate, the balloon tip's place and lifetime, and
 * the splash frame's minimum display time. Pictures are judged by single pixels at computed
 * positions. Time never has to pass for real: the throbber and the splash frame read a clock
 * supplied by the test, and onTick() is called by hand. Windows that close themselves are watched
 * through weak references, which turn null once the posted deletion has run.
 */
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_balloontip.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_splashframe.h"
#include "ulvo_gui_wx_throbber.h"

#include "app_beside_suite.h"
#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include <cmath>
#include <optional>

namespace
{

namespace uw = ulvo::gui::wx;

wxColour at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(ThrobberColour, HalfwayToTheContrastingExtreme)
{
    // Each channel ends midway between the colour and the extreme, rounded down: 255 gives 127
    // towards black, and 40 gives (40 + 255) / 2 = 147 towards white. Alpha moves halfway to
    // opaque in the same way, so 0 becomes 127 and 255 stays.
    EXPECT_EQ(uw::throbberIndicatorColour(*wxWHITE), wxColour(127, 127, 127, 255));
    EXPECT_EQ(uw::throbberIndicatorColour(*wxBLACK), wxColour(127, 127, 127, 255));
    EXPECT_EQ(uw::throbberIndicatorColour(wxColour(40, 40, 40)), wxColour(147, 147, 147, 255));
    EXPECT_EQ(uw::throbberIndicatorColour(wxColour(200, 200, 200, 0)), wxColour(100, 100, 100, 127));
}

TEST(ThrobberFrames, PixelsAtKnownAngles)
{
    const wxSize size(41, 41);
    const wxColour white = *wxWHITE;
    const wxColour ink(0, 0, 255);
    const int c = 20;
    // Stroke width 4.1, radius 18.45: the ring runs through (c + 18, c).
    const int ring = 18;

    // The plain ring has no visible rotation, so the arbitrary phases 0.3 and 0.6 must still leave
    // ink at all four compass points.
    const wxImage plain = uw::renderThrobber(size, white, ink, uw::ThrobberStyle::Ring, 0.3, 0.6);
    for (const auto& [x, y] : {std::pair{c + ring, c}, {c - ring, c}, {c, c + ring}, {c, c - ring}})
        EXPECT_EQ(at(plain, x, y), ink) << x << "," << y;
    EXPECT_EQ(at(plain, c, c), white);

    // At rotation 0 the gradient ring is brightest on the right and clear on the left.
    const wxImage gradient = uw::renderThrobber(size, white, ink, uw::ThrobberStyle::GradientRing, 0.0, 0.0);
    // White has red 255 and the ink has red 0, so the red channel measures coverage: a low value
    // means much ink. The margins of 30 allow for the gradient not being at its very end on the
    // probed pixel.
    EXPECT_LT(at(gradient, c + ring, c).Red(), 30);
    EXPECT_GT(at(gradient, c - ring, c).Red(), 225);
    // A quarter turn later the bright end stands at the top (counter-clockwise on screen).
    const wxImage turned = uw::renderThrobber(size, white, ink, uw::ThrobberStyle::GradientRing, 0.25, 0.0);
    EXPECT_LT(at(turned, c, c - ring).Red(), 30);
    EXPECT_GT(at(turned, c, c + ring).Red(), 225);

    // Phases 0: the arc covers 286..360 degrees clockwise from the right, so the upper right.
    const wxImage arc = uw::renderThrobber(size, white, ink, uw::ThrobberStyle::Arc, 0.0, 0.0);
    // The probe lies on the diagonal, 315 degrees clockwise and so inside the arc: 18 * 0.7071
    // rounds to 13, which gives the pixel (33, 7).
    const int d = static_cast<int>(std::lround(ring * std::sqrt(0.5)));
    EXPECT_EQ(at(arc, c + d, c - d), ink);
    EXPECT_EQ(at(arc, c, c + ring), white);
    EXPECT_EQ(at(arc, c - ring, c), white);

    // Dots at rotation 0: the top one is invisible, the one before it (upper left) the darkest.
    const wxImage dots =
        uw::renderThrobber(size, white, wxColour(0, 0, 0), uw::ThrobberStyle::Dots, 0.0, 0.0);
    const double r0 = 20.0;
    // The dots' centres lie inside the outer radius by 0.3 of the spacing between neighbours: 20 -
    // 15.71 * 0.3 is about 15.3.
    const double orbit = r0 - r0 * 2 * 3.14159265358979 / 8 * 0.3;
    auto dot = [&](int j)
    {
        // Dots are counted in eighths of a turn clockwise from the top, so 2 is on the right and 7
        // at the upper left.
        const double angle = 2 * 3.14159265358979 * j / 8;
        return at(dots, static_cast<int>(c + std::sin(angle) * orbit),
                  static_cast<int>(c - std::cos(angle) * orbit));
    };
    EXPECT_EQ(dot(0), white);
    EXPECT_LT(dot(7).Red(), dot(1).Red());
    EXPECT_LT(dot(1).Red(), 255);
}

class IndicatorTest : public ShownFrameFixture
{
};

TEST_F(IndicatorTest, ThrobberRedrawsAtMostEveryQuarterSecondBeforeTheFirstIdle)
{
    auto* throbber = new uw::Throbber(frame);
    std::uint32_t now = 0xFFFFFF00u;
    // The clock reads the local variable by reference, so each change to now takes effect at the
    // next tick.
    throbber->setClock([&now] { return now; });
    EXPECT_EQ(throbber->GetSize(), wxSize(16, 16));
    const wxImage stopped = throbber->frame();
    // Centre and near-corner show the same colour, so a stopped throbber has no indicator at
    // either place.
    EXPECT_EQ(at(stopped, 8, 8), at(stopped, 1, 1));

    throbber->setRunning(true);
    // The count after starting is the baseline, because starting may itself redraw. Setting the
    // running state again must add nothing.
    const int afterStart = throbber->redraws();
    throbber->setRunning(true);
    EXPECT_EQ(throbber->redraws(), afterStart);
    // The first tick draws at once; the quarter second is counted from this redraw. At 100 ms the
    // next tick is refused, at 100 + 150 = 250 ms it is accepted.
    throbber->onTick();
    EXPECT_EQ(throbber->redraws(), afterStart + 1);
    now += 100;
    throbber->onTick();
    EXPECT_EQ(throbber->redraws(), afterStart + 1);
    // 250 ms later across the counter's wrap.
    now += 150;
    throbber->onTick();
    EXPECT_EQ(throbber->redraws(), afterStart + 2);
    // Once an idle event has arrived the limit no longer holds, and a tick only 1 ms later
    // redraws.
    wxIdleEvent idle;
    throbber->ProcessWindowEvent(idle);
    now += 1;
    throbber->onTick();
    EXPECT_EQ(throbber->redraws(), afterStart + 3);
    throbber->setRunning(false);
    throbber->onTick();
    // Stopping costs exactly one more redraw, counted over setRunning(false) and the tick after it
    // together.
    EXPECT_EQ(throbber->redraws(), afterStart + 4);
}

class BalloonTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.emplace();
    }
    void TearDown() override
    {
        // Posted deletions must run while the frame and the application object still exist. The
        // application goes last, in the reverse of the order in SetUp().
        runPosted();
        ShownFrameFixture::TearDown();
        app.reset();
    }
    // Optional so that it can be created after the frame and destroyed at a chosen point in
    // TearDown(), instead of living as long as the fixture.
    std::optional<AppBesideSuite<uw::App>> app;
};

TEST_F(BalloonTest, SitsUnderItsTargetAndGoesWhenTheProgramIsDeactivated)
{
    // The tip starts at the target's left edge and just below it, then moves by the offset: 100 -
    // 10 = 90 across, 50 + 20 - 4 = 66 down.
    EXPECT_EQ(uw::balloonPosition(wxRect(100, 50, 80, 20), wxPoint(-10, -4)), wxPoint(90, 66));
    auto* target = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(80, 20));
    wxWeakRef<uw::BalloonTip> tip(
        uw::BalloonTip::show(target, "Items were populated with autofill", "Notes Modified", wxPoint(5, 0)));
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->shown());
    EXPECT_EQ(tip->titleLabel()->GetLabel(), "Notes Modified");
    EXPECT_EQ(tip->GetPosition(),
              uw::balloonPosition(wxRect(target->GetScreenPosition(), target->GetSize()), wxPoint(5, 0)));
    (*app)->activeChanged(true);
    EXPECT_TRUE(tip);
    (*app)->activeChanged(false);
    // Deactivation closes the tip by way of posted work, so the reference is tested only after
    // that work has run.
    runPosted();
    EXPECT_FALSE(tip);
}

TEST_F(IndicatorTest, SplashStaysTwoSecondsUnlessClosedDirectly)
{
    wxBitmap picture(60, 40, 32);
    picture.UseAlpha();
    {
        wxImage clear(60, 40);
        clear.InitAlpha();
        // A wholly transparent picture makes any opacity in the result the work of the text
        // drawing: alpha must be 255 in the middle and still 0 in the corner.
        std::fill_n(clear.GetAlpha(), 60 * 40, 0);
        picture = wxBitmap(clear, 32);
    }
    uw::SplashCanvas canvas(picture);
    canvas.drawCentredText(wxRect(0, 0, 60, 40), "3.2");
    // The unique_ptr takes over the bitmap that finish() returns as a raw pointer.
    std::unique_ptr<wxBitmap> finished(canvas.finish());
    const wxImage composed = finished->ConvertToImage();
    ASSERT_TRUE(composed.HasAlpha());
    EXPECT_EQ(composed.GetAlpha(30, 20), 255);
    EXPECT_EQ(composed.GetAlpha(0, 0), 0);

    std::int64_t now = 0;
    const wxRect area(0, 0, 40, 30);
    // The 60 x 40 picture exceeds the 40 x 30 area, giving (40 - 60) / 2 = -10 and (30 - 40) / 2 =
    // -5.
    auto* splash = new uw::SplashFrame(*finished, area, [&now] { return now; });
    // Larger than the work area: centred with negative offsets.
    EXPECT_EQ(splash->GetPosition(), wxPoint(-10, -5));
    int closed = 0;
    splash->closed.connect([&closed] { ++closed; });
    wxWeakRef<uw::SplashFrame> alive(splash);
    now = 500000;
    // The clock counts microseconds, so this is half a second in: Destroy() is refused and the
    // frame lives on.
    EXPECT_FALSE(splash->Destroy());
    splash->onTick();
    EXPECT_TRUE(alive);
    now = 1999999;
    splash->onTick();
    EXPECT_TRUE(alive);
    // The limit is inclusive: one microsecond earlier the frame stayed. The closed signal comes
    // during the tick, the deletion only with the posted work.
    now = 2000000;
    splash->onTick();
    EXPECT_EQ(closed, 1);
    runPosted();
    EXPECT_FALSE(alive);

    // This clock stands still at 0, so the two seconds can't have passed when close() succeeds.
    auto* direct = new uw::SplashFrame(*finished, area, [] { return std::int64_t(0); });
    wxWeakRef<uw::SplashFrame> second(direct);
    direct->fade(true);
    EXPECT_TRUE(direct->close());
    runPosted();
    EXPECT_FALSE(second);
}

} // namespace
