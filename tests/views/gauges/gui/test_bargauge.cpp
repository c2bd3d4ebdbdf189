/*
 * Draws bar gauges into bitmaps and checks pixels, layout rectangles and measured texts, then
 * checks setters, defaults, titles and the archive round trip. TestBarGauge answers the gauge's
 * questions about its reading and alarms from plain fields, so a test sets range, value and layers
 * directly before it draws. The drawing fixture adds a measurer with fixed text metrics and a set
 * of distinct colours, so positions can be worked out by hand and a pixel's colour tells which
 * element painted it. A pass runs drawScale before drawValue, and layout getters such as barRect
 * are read after a pass because they describe the last one.
 */
#include "gauges_bargauge.h"
#include "gauges_renderer.h"
#include "gauges_valuesource.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "ulvo_archivexml.h"
#include "ulvo_gradient.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ryn::BarGauge;
using ulvo::String;

// As the gauge's value this keeps the fill out of the picture, so tests of ticks, labels and the
// zero line can count pixels without it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// No two of these colours are equal, so an exact match of a pixel names the element that painted
// it.
const wxColour kBackground(10, 20, 30);
const wxColour kText(250, 240, 230);
const wxColour kAxis(200, 0, 200);
const wxColour kMinorAxis(0, 90, 0);
const wxColour kAlarmBackground(120, 0, 0);
const wxColour kAlarmText(255, 255, 0);
const wxColour kFillStart(255, 0, 0);
const wxColour kFillEnd(0, 0, 255);

// Value source whose answers are public fields that a test may change between draws. Layer 0 is
// always there, layer 1 only while hasOverlay is set. The texts are independent of the numbers, so
// a gauge whose value is NaN still has a value text to draw.
class FakeSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return valid; }
    void getDefaultLabel(String& out) const override { out = units; }
    double getValue() const override { return value; }
    // An absent layer still yields a number; its absence is reported only through isValid, which
    // may be null.
    double getLayerValue(std::uint64_t layer, bool* isValid) const override
    {
        if (isValid)
            *isValid = hasLayer(layer);
        return layer == 1 ? overlay : value;
    }
    bool hasValue(std::uint64_t layer) const override { return hasLayer(layer); }
    // The text is written whether or not the layer exists, so the return value has to be checked
    // before the text is used.
    bool formatLayerValue(std::uint64_t layer, String& out) const override
    {
        out = layer == 1 ? overlayText : valueText;
        return hasLayer(layer);
    }
    // Both pointers must be non-null.
    void getRange(double* min, double* max) const override
    {
        *min = low;
        *max = high;
    }
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return 0; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0 || (layer == 1 && hasOverlay); }

    bool valid = true;
    String units = L"u";
    double value = 0;
    double overlay = 0;
    String valueText = L"42";
    String overlayText = L"17";
    bool hasOverlay = false;
    double low = 0;
    double high = 100;
};

// Texts are `size` pixels per character wide and twice the point size high, at the given
// resolution; what was measured is kept.
class FixedMeasurer : public ulvo::gui::IFontMeasurer
{
public:
    int verticalPixelsPerInch() const override { return ppi; }
    // Records the call before answering, so a test can see which texts were measured, at which
    // size and in which order. At 10 points "100" comes out 30 wide and 20 high.
    wxSize textExtent(const wxFont& font, const wxString& text) override
    {
        measured.push_back(text.ToStdWstring());
        sizes.push_back(font.GetPointSize());
        // With every text one pixel large, measured text cannot be what limits a fitted font,
        // which leaves the size of the rectangle to decide.
        if (tiny)
            return {1, 1};
        const int size = font.GetPointSize();
        return {static_cast<int>(text.length()) * size, 2 * size};
    }

    int ppi = 96;
    bool tiny = false;
    // Runs parallel to sizes: entry i of both comes from the same call, so the two have to be
    // cleared together.
    std::vector<std::wstring> measured;
    // The point size of each measurement.
    std::vector<int> sizes;
};

// Redirects the gauge's reading and its out-of-range checks to fields, and counts requests to
// reload the configuration dialog instead of carrying them out.
class TestBarGauge : public BarGauge
{
public:
    TestBarGauge() : BarGauge(nullptr) {}

    void refreshConfigDialog() override { ++dialogRefreshes; }

    FakeSource fake;
    // One flag for each layer, indexed directly, so the layer asked for must be 0 or 1.
    bool alarm[2] = {false, false};
    int dialogRefreshes = 0;

protected:
    const ryn::ValueSource& reading() const override { return fake; }
    bool layerOutOfRange(unsigned layer) const override { return alarm[layer]; }
};

// Exact comparison without tolerance: a pixel blended at the edge of a glyph does not match. The
// coordinates must lie inside the image.
bool sameColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

// Text for failure messages, for example 10,20,30 for a background pixel.
std::string colourAt(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

// Holds a gauge with fixed metrics, colours and a 10-point font, so expected rectangles follow
// from 10 pixels a character and 20 a line. Only the platform's standard spacing has to be asked
// for.
class BarGaugeDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The gauge measures through the fixture's own object, so what a draw measures can be read
        // back from measurer.measured.
        gauge.setTextMeasurer(&measurer);
        gauge.backgroundColour().setColour(kBackground);
        gauge.textColour().setColour(kText);
        gauge.axisColour().setColour(kAxis);
        gauge.minorAxisColour().setColour(kMinorAxis);
        gauge.alarmBackgroundColour().setColour(kAlarmBackground);
        gauge.alarmTextColour().setColour(kAlarmText);
        using Stop = ulvo::gui::wx::Gradient::Stop;
        // The gradient goes from pure red to pure blue. The two share no channel, so the red or
        // blue part of a pixel alone tells how near it is to either end.
        gauge.fillGradient().setGradient(
            ulvo::gui::wx::Gradient(Stop(ulvo::gui::wx::SmartColour(kFillStart), 0.5),
                                    Stop(ulvo::gui::wx::SmartColour(kFillEnd), 0.5)));
        // Without a fixed size the font is fitted to the rectangle, and the expected text sizes
        // would change with every size drawn.
        gauge.setFixedFontSize(true);
        gauge.setFontSize(10);
    }

    // Both passes at (0, 0, width, height).
    wxImage draw(int width, int height)
    {
        // The bitmap is new for each call while the gauge keeps its state between calls. The scale
        // is drawn unconditionally here, whatever needsRerender says; paintInside is the variant
        // that asks first.
        wxBitmap target(width, height, 24);
        gauge.drawScale(target, wxRect(0, 0, width, height), ryn::GaugeDrawFlags{});
        gauge.drawValue(target);
        return target.ConvertToImage();
    }
    // Turns off the ticks, labels and value text, which would take room from the bar area or
    // colour pixels in it. The border stays on, so a test that wants it gone switches it off
    // itself.
    void plainBar()
    {
        gauge.setShowBgTicks(false);
        gauge.setShowLabels(false);
        gauge.setShowTicks(false);
        gauge.setDisplayValue(false);
    }
    // The bar area's pixels that the fill reached, by row (vertical) or column (horizontal).
    std::vector<bool> filled(const wxImage& image, bool vertical, int across)
    {
        // Uses the bar area of the last draw. Flags count from its top or left edge, and a pixel
        // that is not exactly the background counts as filled, whatever painted it.
        const wxRect b = gauge.barRect();
        std::vector<bool> out;
        const int count = vertical ? b.height : b.width;
        for (int i = 0; i < count; ++i)
        {
            const int x = vertical ? across : b.x + i;
            const int y = vertical ? b.y + i : across;
            out.push_back(!sameColour(image, x, y, kBackground));
        }
        return out;
    }

    TestBarGauge gauge;
    FixedMeasurer measurer;
};

// The filled run of a row of flags: first index and length; length 0 when none.
std::pair<int, int> filledRun(const std::vector<bool>& flags)
{
    int first = -1;
    // Counts every set flag without looking for gaps, so it is the length of the run only when the
    // flags form a single one: 0, 1, 1, 0, 1 gives first 1 and count 3.
    int count = 0;
    for (int i = 0; i < static_cast<int>(flags.size()); ++i)
        if (flags[i])
        {
            if (first < 0)
                first = i;
            ++count;
        }
    return {first < 0 ? 0 : first, count};
}

// Samples one line of pixels along the bar and compares the filled part with fractions of the bar
// area's extent, so the cases do not depend on the layout's actual size.
TEST_F(BarGaugeDrawing, TheBarRunsFromTheZeroPositionByTheValueShareOfTheBarArea)
{
    struct Case
    {
        const char* name;
        BarGauge::Orientation orientation;
        double low;
        double high;
        double value;
        // Start and length of the bar in units of the bar area's extent, from the low end.
        double start;
        double share;
    };
    // For -50..50 zero lies at 50 / 100 = 0.5 and the value -25 at 25 / 100 = 0.25, so the bar
    // covers 0.25 to 0.5. The range 10..20 does not hold zero, so its bar starts at the low end
    // and 15 gives (15 - 10) / 10 = 0.5. A value above the range is cut to the full area, while
    // one below it, NaN or an unusable range leaves the area empty.
    const Case cases[] = {
        {"0..100 at 50 fills the lower half", BarGauge::Orientation::Vertical, 0, 100, 50, 0, 0.5},
        {"-50..50 at -25 runs a quarter left of the middle", BarGauge::Orientation::Horizontal, -50, 50, -25,
         0.25, 0.25},
        {"-50..50 at 25 a quarter up from the middle", BarGauge::Orientation::Vertical, -50, 50, 25, 0.5,
         0.25},
        {"10..20 at 15 starts at the low end", BarGauge::Orientation::Vertical, 10, 20, 15, 0, 0.5},
        {"10..20 at 15 horizontally", BarGauge::Orientation::Horizontal, 10, 20, 15, 0, 0.5},
        {"above the maximum fills the area", BarGauge::Orientation::Vertical, 0, 100, 250, 0, 1},
        {"infinity fills the area", BarGauge::Orientation::Horizontal, 0, 100, kInf, 0, 1},
        {"below the minimum draws none", BarGauge::Orientation::Vertical, 0, 100, -1, 0, 0},
        {"NaN draws none", BarGauge::Orientation::Horizontal, 0, 100, kNaN, 0, 0},
        {"a range of width 0 draws none", BarGauge::Orientation::Vertical, 5, 5, 5, 0, 0},
        {"a range of width 0 horizontally", BarGauge::Orientation::Horizontal, 5, 5, 7, 0, 0},
        {"a NaN range draws none", BarGauge::Orientation::Vertical, kNaN, 100, 50, 0, 0},
    };
    plainBar();
    gauge.setShowBorder(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The setter takes a number instead of the enumerator: 0 is vertical and 1 horizontal, the
        // form the later tests write directly.
        gauge.setOrientation(static_cast<int>(c.orientation));
        gauge.fake.low = c.low;
        gauge.fake.high = c.high;
        gauge.fake.value = c.value;
        const wxImage image = draw(200, 240);
        const wxRect b = gauge.barRect();
        const bool vertical = c.orientation == BarGauge::Orientation::Vertical;
        const int extent = vertical ? b.height : b.width;
        // Rows count from the top; the low end of a vertical bar is at the bottom.
        std::vector<bool> run = filled(image, vertical, vertical ? b.x + 3 : b.y + 3);
        // Reversing the rows puts index 0 at the low end for both orientations, so one start
        // fraction serves both.
        if (vertical)
            std::reverse(run.begin(), run.end());
        const auto [first, length] = filledRun(run);
        const int expectedLength = static_cast<int>(std::lround(c.share * extent));
        EXPECT_EQ(length, expectedLength);
        // An empty bar has no start to compare. For a drawn one the start may be a pixel off
        // through rounding, whereas the length above has to match exactly.
        if (expectedLength > 0)
        {
            EXPECT_NEAR(first, c.start * extent, 1.0);
        }
    }
}

TEST_F(BarGaugeDrawing, TheGradientGrowsFromTheZeroPositionOutwards)
{
    plainBar();
    gauge.setShowBorder(false);
    gauge.fake.low = -50;
    gauge.fake.high = 50;
    gauge.setOrientation(1);
    // At the minimum the bar fills the whole half left of zero, so both ends of the gradient are
    // visible.
    gauge.fake.value = -50;
    wxImage image = draw(200, 100);
    wxRect b = gauge.barRect();
    // Zero is the middle of -50..50. The colour checks below ask for more than 240 instead of 255,
    // because the outermost columns may already be slightly blended.
    const int zero = b.width / 2;
    const int row = b.y + 2;
    // Leftwards from the zero position: the start colour beside it, the end colour at the edge.
    EXPECT_GT(image.GetRed(b.x + zero - 1, row), 240) << colourAt(image, b.x + zero - 1, row);
    EXPECT_GT(image.GetBlue(b.x, row), 240) << colourAt(image, b.x, row);

    // In 0..100 zero is the low end, so a value of 100 spreads the gradient over the full height
    // from bottom to top.
    gauge.setOrientation(0);
    gauge.fake.low = 0;
    gauge.fake.high = 100;
    gauge.fake.value = 100;
    image = draw(100, 200);
    b = gauge.barRect();
    EXPECT_GT(image.GetRed(b.x + 2, b.GetBottom()), 240) << "upwards from the bottom";
    EXPECT_GT(image.GetBlue(b.x + 2, b.y), 240);
    // Row by row the colour only moves from the start to the end.
    for (int y = b.GetBottom(); y > b.y; --y)
        ASSERT_LE(image.GetRed(b.x + 2, y - 1), image.GetRed(b.x + 2, y)) << y;
}

TEST_F(BarGaugeDrawing, TheZeroLineCrossesTheBarAreaOnlyWhenTheRangeHoldsZero)
{
    plainBar();
    gauge.setShowBorder(false);
    gauge.fake.value = kNaN;
    // Zero has to lie strictly inside the range: in 0..100 it coincides with the low end, and no
    // line is expected there.
    for (const auto& [low, high, expected] :
         {std::tuple{-50.0, 50.0, true}, std::tuple{10.0, 20.0, false}, std::tuple{0.0, 100.0, false}})
    {
        SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
        gauge.fake.low = low;
        gauge.fake.high = high;
        const wxImage image = draw(100, 200);
        const wxRect b = gauge.barRect();
        // Counts inside the bar area only, so axis colour used elsewhere in the gauge does not
        // matter.
        int axisPixels = 0;
        for (int y = b.y; y <= b.GetBottom(); ++y)
            for (int x = b.x; x <= b.GetRight(); ++x)
                axisPixels += sameColour(image, x, y, kAxis) ? 1 : 0;
        EXPECT_EQ(axisPixels > 0, expected);
    }
}

// Rebuilds the expected layout step by step from the measurer's metrics, in the order in which the
// parts take room from the rectangle, and compares it with what the gauge reports and paints.
TEST_F(BarGaugeDrawing, TicksSitOnTheScaleRowsAndTheBarAreaMakesRoomForLabelsAndValue)
{
    gauge.setShowBgTicks(false);
    gauge.fake.value = kNaN;
    const int width = 160;
    const int height = 300;
    const wxImage image = draw(width, height);

    const int size = 10;
    const int textH = 2 * size;
    const int maxLabelW = 3 * size; // "100"
    const int spacing = ulvo::gui::wx::StandardSpacing();
    wxRect r(0, 0, width, height);
    r.Inflate(-spacing);
    // The value line takes its height and a gap of 5, here 25 rows, from the bottom. Its anchor is
    // in the last column, inside the strip given up.
    r.height -= textH + 5;
    const wxPoint anchor(r.x + r.width - 1, r.y + r.height + 4);
    // Half a text height stays free above and below, so a label centred on the first or last scale
    // row still fits.
    r.Inflate(0, -textH / 2);
    const int start = r.y;
    const int end = r.y + r.height - 1;
    // The widest label and two gaps of 5 take 30 + 5 + 5 = 40 pixels on the right. The bar area is
    // what remains, less one pixel on each side.
    r.width -= maxLabelW + 5 + 5;
    const int barRight = r.x + r.width - 1;
    wxRect bar = r;
    bar.Deflate(1);
    EXPECT_EQ(gauge.barRect(), bar);
    EXPECT_EQ(gauge.valueTextAnchor(), anchor);
    for (int i = 0; i <= 10; ++i)
    {
        // Mark 0 falls on the last row and mark 10 on the first, with mark 5 half of end - start
        // below the first. Rows that do not come out whole are rounded down.
        const int y = static_cast<int>(std::floor(start + (end - start) * (100.0 - i * 10.0) / 100.0));
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameColour(image, barRight + 3, y, kAxis)) << colourAt(image, barRight + 3, y);
        // Two rows further down the column is background again, which tells separate tick lines
        // from one solid strip. The bottom tick is left out of this check.
        if (i > 0)
        {
            EXPECT_TRUE(sameColour(image, barRight + 3, y + 2, kBackground));
        }
    }
}

TEST_F(BarGaugeDrawing, WithoutLabelsAndTicksTheBarTakesTheWidthLessTheValueLine)
{
    gauge.setShowLabels(false);
    gauge.setShowTicks(false);
    draw(160, 300);
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // The value line measures the placeholder "00.00".
    const int textH = 20;
    // The value line takes 20 + 5 rows below the bar. With no labels there is no half text height
    // to keep free, so beyond the spacing only one pixel on each side goes.
    EXPECT_EQ(gauge.barRect(),
              wxRect(spacing + 1, spacing + 1, 160 - 2 * spacing - 2, 300 - 2 * spacing - textH - 5 - 2));
    // A horizontal gauge has its value line above the bar, so the 25 rows move the top edge down
    // as well as reducing the height.
    gauge.setOrientation(1);
    draw(300, 100);
    EXPECT_EQ(gauge.barRect(), wxRect(spacing + 1, spacing + textH + 5 + 1, 300 - 2 * spacing - 2,
                                      100 - 2 * spacing - textH - 5 - 2));
}

TEST_F(BarGaugeDrawing, LabelsShowTheRoundedScaleInTenEqualSteps)
{
    gauge.fake.low = 0.0001234;
    gauge.fake.high = 0.0009876;
    draw(200, 300);
    // Ten steps have eleven marks, and their labels are the first texts measured in a draw, from
    // the low end upwards.
    ASSERT_GE(measurer.measured.size(), 11u);
    const std::vector<std::wstring> first(measurer.measured.begin(), measurer.measured.begin() + 11);
    // The ends show three significant digits: 0.0001234 becomes 0.000123 and 0.0009876 becomes
    // 0.000988. The middle label is (0.000123 + 0.000988) / 2 = 0.0005555 and keeps its fourth
    // digit.
    EXPECT_EQ(first.front(), L"0.000123");
    EXPECT_EQ(first.back(), L"0.000988");
    EXPECT_EQ(first[5], L"0.0005555");
}

TEST_F(BarGaugeDrawing, WithoutAChannelNoLabelsNorValueTextAreDrawn)
{
    gauge.setShowBgTicks(false);
    gauge.fake.value = kNaN;
    // Counts the pixels from column fromX to the right edge, over the full height, that are not
    // exactly background.
    const auto inkRight = [&](const wxImage& image, int fromX)
    {
        int ink = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = fromX; x < image.GetWidth(); ++x)
                ink += sameColour(image, x, y, kBackground) ? 0 : 1;
        return ink;
    };
    wxImage image = draw(200, 300);
    // Columns from here on lie to the right of the bar area and its ticks, so they stay background
    // unless text is drawn.
    const int labelsFrom = gauge.barRect().GetRight() + 1 + 1 + 5 + 1;
    EXPECT_GT(inkRight(image, labelsFrom), 0) << "labels with a channel";
    // Only the validity changes. The source still delivers a range and texts, so it is up to the
    // gauge to leave them out.
    gauge.fake.valid = false;
    image = draw(200, 300);
    EXPECT_EQ(inkRight(image, labelsFrom), 0);
    int valueLine = 0;
    // The columns left of the labels are checked only below the bar, where the value line goes;
    // higher up the border and the ticks still colour pixels.
    for (int y = gauge.barRect().GetBottom() + 2; y < 300; ++y)
        for (int x = 0; x < labelsFrom; ++x)
            valueLine += sameColour(image, x, y, kBackground) ? 0 : 1;
    EXPECT_EQ(valueLine, 0);
}

TEST_F(BarGaugeDrawing, AnOverlayLayerSplitsTheBarAndDimsItsHalf)
{
    plainBar();
    gauge.setShowBorder(false);
    gauge.fake.hasOverlay = true;
    // Both layers are full, so the bottom row holds the start of the gradient in either half and
    // the halves can be compared there.
    gauge.fake.value = 100;
    gauge.fake.overlay = 100;
    const wxImage image = draw(100, 200);
    const wxRect b = gauge.barRect();
    const int half = b.width / 2;
    const int y = b.GetBottom();
    EXPECT_TRUE(sameColour(image, b.x + 1, y, kFillStart)) << colourAt(image, b.x + 1, y);
    // Every channel of the overlay image at 159/256.
    const wxImage overlay = gauge.overlayImage().ConvertToImage();
    ASSERT_TRUE(overlay.HasAlpha());
    const wxImage fill = gauge.fillImage().ConvertToImage();
    // The first and last pixel of the bottom row are compared with the main fill image at the same
    // place. The colour channels are scaled as well as the alpha, which starts from a full 255.
    for (int x : {0, overlay.GetWidth() - 1})
    {
        const int row = overlay.GetHeight() - 1;
        EXPECT_EQ(overlay.GetRed(x, row), BarGauge::overlayChannel(fill.GetRed(x, row)));
        EXPECT_EQ(overlay.GetBlue(x, row), BarGauge::overlayChannel(fill.GetBlue(x, row)));
        EXPECT_EQ(overlay.GetAlpha(x, row), BarGauge::overlayChannel(255));
    }
    // The result is rounded down: 255 * 159 / 256 = 158.4 gives 158 and 100 * 159 / 256 = 62.1
    // gives 62.
    EXPECT_EQ(BarGauge::overlayChannel(255), 158);
    EXPECT_EQ(BarGauge::overlayChannel(100), 62);
    // The overlay half is dimmer than the main half, over the same background.
    const int overlayRed = image.GetRed(b.x + half + 1, y);
    // Both bounds are needed: staying below 250 shows the dimming, and exceeding the background's
    // red of 10 shows that the half was drawn at all.
    EXPECT_LT(overlayRed, 250);
    EXPECT_GT(overlayRed, kBackground.Red());

    // The layer still exists, but the main bar now takes the full width, so the pixel that was
    // dimmed has the plain start colour.
    gauge.setSplitOverlay(false);
    const wxImage single = draw(100, 200);
    EXPECT_TRUE(sameColour(single, b.x + half + 1, y, kFillStart)) << "one bar without the split";
}

TEST_F(BarGaugeDrawing, AnAlarmSwitchesToTheAlarmColoursAndTheOverlayTextMixesThem)
{
    gauge.setShowBgTicks(false);
    // Only exact matches are counted, so the digits have to be large enough for strokes with
    // unblended pixels in the middle.
    gauge.setFontSize(24);
    gauge.fake.hasOverlay = true;
    gauge.fake.valueText = L"8888";
    gauge.fake.overlayText = L"8888";
    gauge.fake.value = kNaN;
    gauge.alarm[0] = true;
    // Horizontal puts the value line above the bar, which is why the rows scanned below end at the
    // top of the bar area.
    gauge.setOrientation(1);
    const wxImage image = draw(400, 200);
    EXPECT_TRUE(sameColour(image, 1, 1, kAlarmBackground));
    // Midpoint of alarm text and alarm background in each channel with whole-number division: 375
    // / 2 = 187, 255 / 2 = 127 and 0.
    const wxColour halfway((255 + 120) / 2, (255 + 0) / 2, 0);
    int alarmText = 0;
    int mixed = 0;
    for (int y = 0; y < gauge.barRect().y; ++y)
        for (int x = 0; x < 400; ++x)
        {
            alarmText += sameColour(image, x, y, kAlarmText) ? 1 : 0;
            mixed += sameColour(image, x, y, halfway) ? 1 : 0;
        }
    EXPECT_GT(alarmText, 0);
    EXPECT_GT(mixed, 0);
}

TEST_F(BarGaugeDrawing, TheFittedFontFollowsTheMeasurersResolution)
{
    gauge.setFixedFontSize(false);
    measurer.tiny = true;
    // The font height is a twelfth of the inner height in whole pixels, turned into points at 72
    // to the inch. An inner height of 384 would give 32 pixels, which are 24 points at 96 pixels
    // per inch and 48 points at 48.
    for (const int ppi : {96, 48})
    {
        measurer.ppi = ppi;
        // Both passes draw at the same size. Setting another rectangle in between keeps the second
        // pass from meeting the rectangle of the first with a font already fitted to it.
        gauge.setRect(wxRect(0, 0, 1, 1));
        draw(200, 400);
        wxRect r(0, 0, 200, 400);
        r.Inflate(-ulvo::gui::wx::StandardSpacing());
        EXPECT_EQ(gauge.labelDrawingFont().GetPointSize(), r.height / 12 * 72 / ppi) << ppi;
    }
}

TEST_F(BarGaugeDrawing, ARectangleTooSmallForTheAxisKeepsThePreviousLayout)
{
    draw(100, 200);
    const wxRect before = gauge.barRect();
    // Twelve rows cannot hold even one line of text, which is 20 high here, so no axis can be laid
    // out.
    wxBitmap tiny(12, 12, 24);
    gauge.drawScale(tiny, wxRect(0, 0, 12, 12), ryn::GaugeDrawFlags{});
    // The kept layout comes from the 100 by 200 drawing and is larger than this bitmap, and
    // drawing the value has to cope with that.
    gauge.drawValue(tiny);
    EXPECT_EQ(gauge.barRect(), before);
}

// Painted as the bar view paints it, at `area` inside a larger image: the scale when the gauge
// asks for it, then the value. What lies outside the area stays as it was.
wxImage paintInside(TestBarGauge& gauge, wxBitmap& target, const wxRect& area)
{
    // The fill image is tested as well, so the first call draws the scale even if the gauge has
    // not asked for it. Later calls may draw only the value over what the target already holds.
    if (gauge.needsRerender() || !gauge.fillImage().IsOk())
        gauge.drawScale(target, area, ryn::GaugeDrawFlags{});
    gauge.drawValue(target);
    return target.ConvertToImage();
}

// Pixels outside the area that no longer have the colour the image was filled with.
int pixelsDrawnOutside(const wxImage& image, const wxRect& area, const wxColour& fill)
{
    // A pixel painted in exactly the fill colour goes unnoticed, so the fill has to be a colour
    // the gauge does not use.
    int outside = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!area.Contains(x, y) && !sameColour(image, x, y, fill))
                ++outside;
    return outside;
}

// Every value text lies inside the gauge, in the fonts the view draws with: at the view's size and
// resized, with long values, and after a layer that appeared once the scale was drawn.
TEST_F(BarGaugeDrawing, EveryValueTextLiesInsideTheGauge)
{
    struct Case
    {
        int orientation;
        wxSize size;
        const wchar_t* value;
    };
    const wxColour fill(1, 2, 3);
    for (const Case& c : {Case{0, {100, 300}, L"658000000"}, Case{0, {200, 600}, L"658000000"},
                          Case{0, {60, 80}, L"658000000"}, Case{0, {400, 150}, L"42"},
                          Case{1, {300, 100}, L"658000000"}, Case{1, {100, 300}, L"658000000"}})
    {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.size.x << "x" << c.size.y);
        // A new gauge for each case, without the fixture's measurer: real font metrics decide here
        // whether a text fits, and no layout carries over from the case before.
        TestBarGauge drawn;
        drawn.setOrientation(c.orientation);
        // A large maximum makes the scale labels long too, so they compete with the bar for the
        // width.
        drawn.fake.high = 1e9;
        drawn.fake.valueText = drawn.fake.overlayText = c.value;
        drawn.fake.units = L"m";
        // The area starts 40 pixels in and the bitmap is 80 larger in each direction, which leaves
        // a margin of 40 on every side where text that runs over would show.
        const wxRect area(wxPoint(40, 40), c.size);
        wxBitmap target(c.size.x + 80, c.size.y + 80, 24);
        {
            // The device context has to be gone before the gauge draws, because a bitmap can be
            // selected into only one memory context at a time.
            wxMemoryDC dc(target);
            dc.SetBackground(wxBrush(fill));
            dc.Clear();
        }
        EXPECT_EQ(pixelsDrawnOutside(paintInside(drawn, target, area), area, fill), 0) << "one layer";
        drawn.fake.hasOverlay = true;
        // The second layer appears after the scale was laid out for one value text. Whether the
        // scale is drawn again is left to the gauge, as paintInside asks needsRerender.
        drawn.refreshValues();
        EXPECT_EQ(pixelsDrawnOutside(paintInside(drawn, target, area), area, fill), 0) << "a layer added";
    }
}

// A value too wide for the view is drawn at the largest size that fits, found in a few
// measurements: the value is drawn again at every move of the cursor.
TEST_F(BarGaugeDrawing, ALongValueTakesTheLargestFittingSizeInAFewMeasurements)
{
    gauge.setShowLabels(false);
    // At 60 points the line of 11 characters would be 660 pixels wide, more than either
    // orientation offers, so a smaller size has to be searched for.
    gauge.setFontSize(60);
    gauge.fake.valueText = L"658000000";
    gauge.fake.units = L"m";
    const std::wstring line = L"658000000 m";
    for (const int orientation : {0, 1})
    {
        SCOPED_TRACE(orientation);
        gauge.setOrientation(orientation);
        const wxSize size = orientation == 0 ? wxSize(200, 600) : wxSize(600, 200);
        wxBitmap target(size.x, size.y, 24);
        gauge.drawScale(target, wxRect(wxPoint(0, 0), size), ryn::GaugeDrawFlags{});
        // Measurements made for the scale are dropped, so the counts below belong to drawValue
        // alone.
        measurer.measured.clear();
        measurer.sizes.clear();
        gauge.drawValue(target);
        std::vector<int> lineSizes;
        for (std::size_t i = 0; i < measurer.measured.size(); ++i)
            if (measurer.measured[i] == line)
                lineSizes.push_back(measurer.sizes[i]);
        ASSERT_FALSE(lineSizes.empty());
        // A character is as many pixels wide as the font has points, so the best size is the room
        // divided by 11, rounded down. A room of 184 gives 16, a line of 176 pixels, where 17
        // would need 187. The last measurement of the line has to be at that size.
        const int room = size.x - 2 * ulvo::gui::wx::StandardSpacing();
        EXPECT_EQ(lineSizes.back(), room / static_cast<int>(line.size()));
        // Stepping down point by point from 60 to 16 would take 45 measurements, so the limit
        // rules out such a search in the narrow case.
        EXPECT_LE(lineSizes.size(), 10u);
    }
}

// What each setter reports: the project marked modified, the dialog asked to reload, the
// static image invalidated.
TEST(BarGaugeSetters, EachSetterHasItsSideEffects)
{
    projecttest::RecordingFrame frame;
    struct Case
    {
        const char* name;
        std::function<void(TestBarGauge&)> change;
        bool modified;
        bool refreshed;
        bool invalidated;
    };
    // Differs from a default selection, so setting it counts as a change of the label font.
    ulvo::gui::wx::FontSelection bold;
    bold.defaultStyle = false;
    bold.weight = wxFONTWEIGHT_BOLD;
    // The flags stand for modified, refreshed and invalidated, in that order. The unchanged cases
    // rely on what a new gauge starts with, such as orientation 0, labels shown and limits of 0
    // and 1. Changing one of those defaults means changing its case here, or the setter will
    // report a real change.
    const Case cases[] = {
        {"orientation", [](TestBarGauge& g) { g.setOrientation(1); }, false, false, true},
        {"orientation unchanged", [](TestBarGauge& g) { g.setOrientation(0); }, false, false, false},
        {"display value", [](TestBarGauge& g) { g.setDisplayValue(false); }, true, false, true},
        {"show labels", [](TestBarGauge& g) { g.setShowLabels(false); }, true, true, true},
        {"show labels unchanged", [](TestBarGauge& g) { g.setShowLabels(true); }, false, false, false},
        {"show ticks", [](TestBarGauge& g) { g.setShowTicks(false); }, true, true, true},
        {"background ticks", [](TestBarGauge& g) { g.setShowBgTicks(false); }, true, true, true},
        {"border", [](TestBarGauge& g) { g.setShowBorder(false); }, true, true, true},
        {"background", [](TestBarGauge& g) { g.setShowBg(false); }, true, true, true},
        {"padding", [](TestBarGauge& g) { g.setHasPadding(false); }, true, true, true},
        {"split overlay", [](TestBarGauge& g) { g.setSplitOverlay(false); }, true, true, true},
        {"overlay value", [](TestBarGauge& g) { g.setShowOverlayValue(false); }, true, true, true},
        {"user minimum on", [](TestBarGauge& g) { g.setHasUserMin(true); }, true, true, true},
        {"user minimum", [](TestBarGauge& g) { g.setUserMin(5); }, true, true, true},
        {"user minimum unchanged", [](TestBarGauge& g) { g.setUserMin(0); }, false, false, false},
        {"user minimum NaN stores again",
         [](TestBarGauge& g)
         {
             // NaN is unequal even to itself, so comparing it with the stored value cannot find it
             // unchanged. The flags are checked once, after both calls.
             g.setUserMin(kNaN);
             g.setUserMin(kNaN);
         },
         true, true, true},
        {"user maximum unchanged", [](TestBarGauge& g) { g.setUserMax(1); }, false, false, false},
        {"user maximum on", [](TestBarGauge& g) { g.setHasUserMax(true); }, true, true, true},
        {"label font", [bold](TestBarGauge& g) { g.setLabelFont(bold); }, true, true, true},
        {"label font unchanged", [](TestBarGauge& g) { g.setLabelFont(ulvo::gui::wx::FontSelection()); },
         false, false, false},
        {"fixed size unchanged still stores", [](TestBarGauge& g) { g.setFixedFontSize(false); }, true, true,
         true},
        {"font size unchanged still stores", [](TestBarGauge& g) { g.setFontSize(8); }, true, true, true},
        {"font stretch", [](TestBarGauge& g) { g.setFontStretch(1); }, true, true, true},
        {"channel", [](TestBarGauge& g) { g.setChannel(L"Speed"); }, true, true, true},
        {"same channel", [](TestBarGauge& g) { g.setChannel(L""); }, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestBarGauge gauge;
        // A new gauge may already be waiting for its first drawing. Without clearing that, the
        // unchanged cases could not show that they invalidate nothing.
        gauge.clearRerender();
        frame.calls.clear();
        c.change(gauge);
        // Only whether something was reported is compared, not how often.
        EXPECT_EQ(frame.count("modified") > 0, c.modified);
        EXPECT_EQ(gauge.dialogRefreshes > 0, c.refreshed);
        EXPECT_EQ(gauge.needsRerender(), c.invalidated);
    }
}

TEST(BarGaugeSetters, ANewGaugeStartsAsTheUserExpects)
{
    TestBarGauge gauge;
    EXPECT_EQ(gauge.orientation(), BarGauge::Orientation::Vertical);
    EXPECT_TRUE(gauge.getDisplayValue() && gauge.getShowLabels() && gauge.getShowTicks() &&
                gauge.getShowBgTicks() && gauge.getShowBorder() && gauge.getShowBg() &&
                gauge.getHasPadding() && gauge.getSplitOverlay() && gauge.getShowOverlayValue());
    BarGauge plain(nullptr);
    // Start values outside the expected result, so an output left unwritten would fail the checks.
    double min = -1;
    double max = -1;
    plain.valueRange(min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 1.0);
    gauge.fake.low = 0;
    gauge.fake.high = 10;
    // A user limit replaces only its own end: minimum 5 with the source's maximum 10 gives 5..10.
    // Switching it off brings back the source's 0.
    gauge.setHasUserMin(true);
    gauge.setUserMin(5);
    gauge.valueRange(min, max);
    EXPECT_EQ(min, 5.0);
    EXPECT_EQ(max, 10.0);
    gauge.setHasUserMin(false);
    gauge.valueRange(min, max);
    EXPECT_EQ(min, 0.0);
}

TEST(BarGaugeSetters, AFixedFontSizeIsTruncatedToWholePoints)
{
    TestBarGauge gauge;
    gauge.setFontSize(12.7);
    gauge.setFixedFontSize(true);
    EXPECT_EQ(gauge.labelDrawingFont().GetPointSize(), 12);
    // Set while the fixed size is already on, so the font has to follow the setter without a
    // drawing in between. 9.9 gives 9, where rounding would give 10.
    gauge.setFontSize(9.9);
    EXPECT_EQ(gauge.labelDrawingFont().GetPointSize(), 9);
}

TEST(BarGaugeSetters, TheTitleFollowsTheChannelOnlyWhileItWasTheChannelsName)
{
    TestBarGauge gauge;
    gauge.setChannel(L"A");
    EXPECT_EQ(gauge.title(), L"A");
    gauge.onChannelRenamed(ryn::ChannelName(L"A"), ryn::ChannelName(L"B"));
    EXPECT_EQ(gauge.source().channelName(), L"B");
    EXPECT_EQ(gauge.title(), L"B");
    // From here on the title differs from the channel's name B, so the change to C leaves it
    // alone.
    gauge.setTitle(L"Mine");
    gauge.setChannel(L"C");
    EXPECT_EQ(gauge.title(), L"Mine");
    std::vector<String> names{L"D", L"E"};
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    EXPECT_EQ(gauge.dropChannels(names, event, 3), 3);
    EXPECT_EQ(gauge.source().channelName(), L"D") << "only the first dropped name";
}

// A chosen size of 12 must come back: the stored default is the size a new gauge starts with.
TEST(BarGaugeSetters, PropertiesComeBackThroughAnArchive)
{
    TestBarGauge saved;
    // Orientation, ticks and the user maximum are moved away from their starting values, so a
    // property missing from the archive would show up after loading.
    saved.setFontSize(12);
    saved.setFontStretch(2.5);
    saved.setOrientation(1);
    saved.setShowTicks(false);
    saved.setUserMax(7.5);
    saved.setChannel(L"Speed");
    // Different from the channel's name, so loading has to restore it separately and must not let
    // the channel replace it.
    saved.setTitle(L"My bar");
    ulvo::ArchiveXml writer(ulvo::Archive::kSaving);
    // The gauge writes into the element that is current, so the saving and the loading side both
    // enter the same element before they call serialize.
    writer.enterChild(L"gauge");
    saved.serialize(writer);
    writer.leaveChild();
    String text;
    writer.toString(text, false);

    TestBarGauge loaded;
    ulvo::ArchiveXml reader(ulvo::Archive::kLoading);
    reader.fromString(text);
    ASSERT_TRUE(reader.enterChild(L"gauge"));
    loaded.serialize(reader);
    reader.leaveChild();
    EXPECT_EQ(loaded.getFontSize(), 12.0) << text.utf8_string();
    EXPECT_EQ(loaded.getFontStretch(), 2.5);
    EXPECT_EQ(loaded.orientation(), BarGauge::Orientation::Horizontal);
    EXPECT_FALSE(loaded.getShowTicks());
    EXPECT_EQ(loaded.getUserMax(), 7.5);
    EXPECT_EQ(loaded.source().channelName(), L"Speed");
    EXPECT_EQ(loaded.title(), L"My bar");
}

} // namespace
