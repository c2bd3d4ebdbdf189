/*
 * Drives a ruler of fixed size and checks what it reports and what it draws. RulerTest builds the
 * ruler on a shown frame, with 1000 content pixels showing 10 s to 20 s, and its signal handlers
 * append to values and drags. Input arrives as processed mouse events or direct calls to the drag
 * methods, in the order press then click, or start, move, finish. Drawing is checked on the image
 * from painted(), by comparing single pixels with expected columns and colours.
 */
#include "ruler_ruler.h"

#include "log_valuetexts.h"
#include "ulvo_gui_colours.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <cstdlib>
#include <vector>

namespace
{

using ryn::AxisValue;
using ryn::TimeValue;

constexpr std::int64_t kRulerSecond = 1'000'000'000;

// TimeValue is built from nanoseconds here, so rulerSeconds(10, 20) spans 10'000'000'000 to
// 20'000'000'000.
ryn::RangeVariant rulerSeconds(std::int64_t from, std::int64_t to)
{
    return ryn::TRange<TimeValue>{TimeValue(from * kRulerSecond), TimeValue(to * kRulerSecond)};
}

class RulerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below size frame and make it the ruler's
        // parent.
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
        frame->SetClientSize(1200, 200);
        ruler = new ryn::Ruler(frame);
        ruler->SetSize(0, 0, 1077, 32);
        // 1077 less the margins of 60 and 17 leaves 1000 content pixels: content pixel 0 is client
        // x 60 and content pixel 999 is client x 1059. Changing a size or margin moves the columns
        // the tests expect.
        ruler->setMargins(60, 17);
        // The second range is the one laid over the pixels. The first is wider, so 30 s lies
        // inside it and is still not on show.
        ruler->setRanges(rulerSeconds(0, 100), rulerSeconds(10, 20));
        ruler->valueChanged.connect([this](const AxisValue& v) { values.push_back(v); });
        ruler->dragged.connect([this](int dx, int dy, int x, int y) { drags.push_back({dx, dy, x, y}); });
    }

    // The bitmap is sized to match the ruler before paint() draws into it. ConvertToImage() makes
    // a separate image, so a later call leaves an earlier result unchanged.
    wxImage painted()
    {
        image.ensureSize(1077, 32, 24);
        ruler->paint(image);
        return image.bitmap().ConvertToImage();
    }

    ryn::Ruler* ruler = nullptr;
    ulvo::gui::wx::OffscreenBitmap image;
    std::vector<AxisValue> values;
    std::vector<std::array<int, 4>> drags;
};

TEST_F(RulerTest, APressNamesTheValueUnderThePointer)
{
    EXPECT_EQ(ruler->contentWidth(), 1000);
    // 1000 pixels make 999 steps, so the last pixel is exactly 20 s and one step is about 10 ms.
    EXPECT_EQ(ruler->valueAtPixel(999), AxisValue(TimeValue(20 * kRulerSecond)));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(60, 10));
    press.SetEventObject(ruler);
    ruler->GetEventHandler()->ProcessEvent(press);
    // The drag info is left as constructed; x 60, the first content pixel, is given by the press
    // event. Press and click together must report one value, not two.
    ulvo::gui::wx::DragInfo info;
    ruler->clicked(info);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], AxisValue(TimeValue(10 * kRulerSecond)));
}

TEST_F(RulerTest, DragsReportMovesFromTheLastPositionAndHoldThePointerOnScreen)
{
    ulvo::gui::wx::DragInfo info;
    info.start = ruler->ClientToScreen(wxPoint(300, 10));
    ruler->dragStarted(info);
    EXPECT_TRUE(ruler->isDragging());
    wxRect area = wxDisplay(0u).GetClientArea();
    // The band is 10 pixels shorter than the client area at the top and at the bottom; the
    // positions below are taken from this smaller band.
    area.y += 10;
    area.height -= 20;
    // Midpoint of the band's first and last rows. For y 10 and height 1060 it is (20 + 1059) / 2 =
    // 539.
    const int centre = (area.y * 2 + area.height - 1) / 2;
    info.current = wxPoint(info.start.x + 5, centre + 100);
    ruler->dragMoved(info);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0][0], 5);
    // The vertical move is 100 from the centre, not from info.start.y, while the horizontal one is
    // still 5 from the start.
    EXPECT_EQ(drags[0][1], 100);
    // Content x, without the left margin: 300 + 5 - 60 = 245.
    EXPECT_EQ(drags[0][2], 245);
    // Past the bottom of the display the next move is measured from the centre again.
    info.current = wxPoint(info.start.x + 5, area.GetBottom() + 50);
    ruler->dragMoved(info);
    // This centre is y + height / 2, which is one row lower than the midpoint above when the
    // height is even: 540 against 539 for y 10 and height 1060. The expected 7 counts from here.
    info.current = wxPoint(info.start.x + 5, area.y + area.height / 2 + 7);
    ruler->dragMoved(info);
    EXPECT_EQ(drags.back()[1], 7);
    ruler->finished(true, info);
    EXPECT_FALSE(ruler->isDragging());
}

TEST_F(RulerTest, PennantsStandOnTheBottomInTheMarkersColour)
{
    // Two markers are visible, at the end and in the middle of the shown range. The two green ones
    // must both be dropped, so any green pixel means that a marker got through.
    ruler->setMarkerProvider(
        [](ryn::RulerBase&, std::vector<ryn::RulerMarker>& markers)
        {
            markers.push_back({0, AxisValue(TimeValue(20 * kRulerSecond)), {255, 0, 0, 255}});
            markers.push_back({1, AxisValue(TimeValue(15 * kRulerSecond)), {0, 0, 255, 255}});
            markers.push_back({2, AxisValue(TimeValue(30 * kRulerSecond)), {0, 255, 0, 255}});
            markers.push_back({3, AxisValue(ryn::Metres(15.0)), {0, 255, 0, 255}});
        });
    const wxImage shot = painted();
    // The marker at the range's end stands on the last content pixel, 1059.
    const wxColour red = pixel(shot, 1059, 20);
    // The margin of 40 keeps neutral colours from counting as red: a grey of 240 fails 240 > 280,
    // a pure red passes 255 > 40.
    EXPECT_GT(red.Red(), red.Blue() + 40) << pixelText(shot, 1059, 20);
    // Pennants are 28 of 32 pixels high and 9 wide.
    const wxColour above = pixel(shot, 1059, 2);
    // Standing on the bottom, 28 rows of 32 are rows 4 to 31, so row 2 is clear.
    EXPECT_FALSE(above.Red() > above.Blue() + 40) << pixelText(shot, 1059, 2);
    // Nine columns centred on 1059 are 1055 to 1063, so 1063 is the last red one and 1065 is past
    // the edge.
    const wxColour edge = pixel(shot, 1063, 10);
    EXPECT_GT(edge.Red(), edge.Blue() + 40) << pixelText(shot, 1063, 10);
    const wxColour beyond = pixel(shot, 1065, 10);
    EXPECT_FALSE(beyond.Red() > beyond.Blue() + 40) << pixelText(shot, 1065, 10);
    // 15 s falls at 499.5 of the 999 steps, between two pixels, so the ruler is asked for the
    // column instead of writing it down.
    const int blueX = ruler->clientPixelOf(TimeValue(15 * kRulerSecond));
    const wxColour blue = pixel(shot, blueX, 20);
    EXPECT_GT(blue.Blue(), blue.Red() + 40);
    // Nothing green: one marker is outside the range, one of the other kind.
    for (int x = 0; x < 1077; ++x)
    {
        const wxColour c = pixel(shot, x, 25);
        EXPECT_FALSE(c.Green() > c.Red() + 40 && c.Green() > c.Blue() + 40) << x;
    }
    // The assertion ends the test on an empty answer, before the next line dereferences it.
    ASSERT_TRUE(ruler->markerAt(wxPoint(1060, 10)));
    EXPECT_EQ(ruler->markerAt(wxPoint(1060, 10))->index, 0);
    EXPECT_FALSE(ruler->markerAt(wxPoint(700, 10)));
}

TEST_F(RulerTest, OverlappingPennantsAnswerTheLaterMarker)
{
    ruler->setMarkerProvider(
        [](ryn::RulerBase&, std::vector<ryn::RulerMarker>& markers)
        {
            markers.push_back({4, AxisValue(TimeValue(15 * kRulerSecond)), {255, 0, 0, 255}});
            // 2 ms is about a fifth of a pixel, so the two pennants overlap almost entirely and
            // the hit has to be settled by order.
            markers.push_back({9, AxisValue(TimeValue(15 * kRulerSecond + 2'000'000)), {0, 0, 255, 255}});
        });
    painted();
    const int x = ruler->clientPixelOf(TimeValue(15 * kRulerSecond));
    ASSERT_TRUE(ruler->markerAt(wxPoint(x, 5)));
    EXPECT_EQ(ruler->markerAt(wxPoint(x, 5))->index, 9);
}

TEST_F(RulerTest, MarkerToolTipsNameTypeTimeTitleStampAndMessage)
{
    ryn::Marker plain(ryn::MarkerType::Hand, 1'500'000'000);
    const ulvo::String time = ryn::formatLogTime(TimeValue(1'500'000'000), -1);
    const ulvo::String type = ryn::markerTypeNames().nameOf(ryn::MarkerType::Hand);
    // Without a title, stamp or message the text still ends in a line break after the time.
    EXPECT_EQ(ryn::RulerBase::markerText(plain), type + L"\n" + time + L"\n");
    ryn::Marker full = plain;
    full.title = L"Pit";
    full.message = L"fuel";
    full.rtcDate = 2451545; // 1 January 2000
    // 13:04:05 plus 600'000'000 ns, which the text shows as the single decimal .6.
    full.rtcTimeOfDay = (13 * 3600 + 4 * 60 + 5) * kRulerSecond + 600'000'000;
    EXPECT_EQ(ryn::RulerBase::markerText(full), type + L"\n" + time + L" - Pit\n01/01/00 13:04:05.6\n\nfuel");
}

TEST_F(RulerTest, TicksLabelsAndTheAxisLabelAreDrawn)
{
    ruler->setLabel(L"Time");
    const wxImage shot = painted();
    // Saves the image for viewing only when the variable is set; the checks below don't depend on
    // it.
    if (const char* path = std::getenv("RYN_RULER_PNG"))
    {
        wxInitAllImageHandlers();
        shot.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    const wxColour background = ulvo::gui::wx::SystemColour(5);
    int inkInMargin = 0;
    int fullHeightTicks = 0;
    for (int x = 0; x < 1077; ++x)
    {
        // Columns below 58 lie in the left margin, so ink there comes from the axis label and not
        // from ticks.
        if (x < 58 && pixel(shot, x, 8) != background)
            ++inkInMargin;
        // Ink in both row 2 and row 28 of one column is taken as a tick of full height.
        if (x > 61 && x < 1059 && pixel(shot, x, 2) != background && pixel(shot, x, 28) != background)
            ++fullHeightTicks;
    }
    EXPECT_GT(inkInMargin, 3);
    EXPECT_GT(fullHeightTicks, 2);
    EXPECT_GT(ruler->minorTickSpacing(), 0.0);
    // On screen the canvas shows the same image.
    ruler->Refresh();
    // Refresh() only marks the window for repainting, so the capture must come after settle().
    settle();
    const wxImage screen = capture(ruler);
    ASSERT_GE(screen.GetWidth(), 1077);
    for (int x : {10, 62, 500, 1059})
        EXPECT_EQ(pixelText(screen, x, 28), pixelText(shot, x, 28)) << x;
}

// Minor ticks stand in the tick colour and major ones in the text colour, each in a column of its
// own: a tick drawn with the other's pen, or over its neighbour, shows.
TEST_F(RulerTest, EachTickStandsInItsOwnColumnAndColour)
{
    const wxImage shot = painted();
    const wxColour background = ulvo::gui::wx::SystemColour(5);
    const wxColour text = ulvo::gui::wx::SystemColour(8);
    // Halfway between the two colours with the fraction cut off: 0 and 255 give 127.
    const auto blend = [&](unsigned char t, unsigned char b)
    { return static_cast<unsigned char>(t + (static_cast<int>(b) - t) * 0.5); };
    const wxColour tick(blend(text.Red(), background.Red()), blend(text.Green(), background.Green()),
                        blend(text.Blue(), background.Blue()));
    // If the two colours were equal, the counts below could not tell minor ticks from major ones.
    ASSERT_NE(tick, text);
    int minor = 0;
    int major = 0;
    // Row 30 crosses every tick and nothing else between the margins' separator lines.
    for (int x = 61; x < 1077 - 17 - 1; ++x)
    {
        const wxColour at = pixel(shot, x, 30);
        if (at == background)
            continue;
        EXPECT_TRUE(at == tick || at == text) << x << " is " << pixelText(shot, x, 30).ToStdString();
        // The same colour in two adjacent columns would mean a tick that is too wide or two ticks
        // side by side.
        EXPECT_NE(pixel(shot, x - 1, 30), at) << "ticks at " << x - 1 << " and " << x;
        minor += at == tick ? 1 : 0;
        major += at == text ? 1 : 0;
    }
    EXPECT_GT(minor, 10);
    EXPECT_GT(major, 2);
}

} // namespace
