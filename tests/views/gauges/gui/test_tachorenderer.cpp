/*
 * Tests TachoRenderer by drawing into in-memory RGBA pixels and reading alpha and colour back at
 * computed points, and by calling its tick, label, font and layout functions directly. One fixture
 * joins the renderer to a fake value source and a fake owner, whose public fields a test sets
 * before it draws, and counts change signals and the frame's "modified" entries. A second fixture
 * adds a temporary folder for image files. Tests that probe single pixels first switch off the
 * parts they don't measure, since stray ink would change the result. Points on the dial come from
 * expectedAngle, which maps a scale fraction of 0 to 1 onto the 270 degree sweep.
 */
#include "gauges_rendererowner.h"
#include "gauges_tachorenderer.h"
#include "gauges_valuesource.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "ulvo_aggsurface.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_msgbox.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using ryn::TachoColour;
using ryn::TachoFlag;
using ryn::TachoInteger;
using ryn::TachoReal;
using ryn::TachoRenderer;
using ulvo::String;
using ulvo::gui::AggSurface;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Answers the renderer from plain fields, so a test changes the source simply by assigning to them
// between calls. Layer 0 always exists; layer 1 exists only while hasSecond is set, and higher
// layers never do.
class FakeSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return true; }
    void getDefaultLabel(String& out) const override { out = label; }
    double getValue() const override { return value; }
    double getLayerValue(std::uint64_t layer, bool* valid) const override
    {
        // The flag is optional and becomes true for an existing second layer only. Layer 0 gets
        // false here although its value is still returned; hasValue is the call that answers for
        // both layers.
        if (valid)
            *valid = layer == 1 && hasSecond;
        return layer == 1 ? second : value;
    }
    // Clearing hasValues takes the value from both layers at once, while hasLayer goes on
    // reporting them as present. That is the state of a channel that is configured but has no
    // data.
    bool hasValue(std::uint64_t layer) const override { return hasValues && hasLayer(layer); }
    bool formatLayerValue(std::uint64_t, String&) const override { return false; }
    void getRange(double* min, double* max) const override
    {
        *min = low;
        *max = high;
    }
    bool isReal() const override { return real; }
    int getDecimalPlaces() const override { return decimals; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0 || (layer == 1 && hasSecond); }

    String label;
    double value = 0;
    double second = 0;
    bool hasSecond = false;
    bool hasValues = true;
    double low = 0;
    double high = 0;
    bool real = true;
    int decimals = 0;
};

// Stands in for the dialog that hosts the renderer. The project stays null until a test assigns
// one, and refreshes counts the requests to redraw the dialog.
class FakeOwner : public ryn::IGaugeRendererOwner
{
public:
    AppProject* rendererProject() const override { return project; }
    wxFont rendererBaseFont() const override { return *wxNORMAL_FONT; }
    void refreshRendererDialog() override { ++refreshes; }

    AppProject* project = nullptr;
    int refreshes = 0;
};

// Straight-alpha RGBA pixels, cleared to transparent.
struct Pixels
{
    Pixels(int w, int h) : width(w), height(h), bytes(std::size_t(w) * h * 4, 0)
    {
        // The surface draws straight into bytes, with a stride of w * 4 and no padding, which is
        // what the index in at() relies on.
        surface.attach(bytes.data(), w, h, w * 4);
    }
    // There is no bounds check, so callers must keep x within 0 to width - 1 and y within 0 to
    // height - 1.
    const std::uint8_t* at(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    // The alpha at a point given by angle and radius about a centre.
    int alphaAt(double cx, double cy, double angle, double radius) const
    {
        // The casts cut the fraction off, which picks the pixel containing the point. With centre
        // 100, angle 135 degrees and radius 50, the point (64.6, 135.4) reads pixel (64, 135).
        return alpha(static_cast<int>(cx + std::cos(angle) * radius),
                     static_cast<int>(cy + std::sin(angle) * radius));
    }

    int width;
    int height;
    // Must keep its size after construction, because the surface holds a pointer into this
    // storage.
    std::vector<std::uint8_t> bytes;
    AggSurface surface{AggSurface::Format::Rgba32};
};

// Turns a scale fraction into radians as the renderer is expected to. Since y grows downwards, 0
// gives 135 degrees at the lower left, 0.5 gives 270 degrees straight up and 1 gives 405 degrees
// at the lower right. Values above a full turn are left as they are, so compare them through
// angleDistance.
double expectedAngle(double t)
{
    return ((315.0 - 45.0) * t + 45.0 + 90.0) * std::numbers::pi / 180;
}

// The angle of the ink's centroid about the centre, between the radii.
double inkAngle(const Pixels& pixels, double cx, double cy, double inner, double outer)
{
    // Adds up unit vectors weighted by alpha instead of averaging angles, which would go wrong for
    // ink on both sides of the 0 degree line.
    double sx = 0;
    double sy = 0;
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            // Measures from the pixel's centre, hence the half; without it the angle would be
            // biased towards the top left.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy);
            if (d >= inner && d <= outer && pixels.alpha(x, y) > 0)
            {
                // d can't be 0 here as long as the inner radius is positive, so callers must not
                // pass 0 for it.
                sx += pixels.alpha(x, y) * dx / d;
                sy += pixels.alpha(x, y) * dy / d;
            }
        }
    }
    // atan2 returns -pi to pi, and negative results are moved up by a full turn. With no ink both
    // sums are 0 and so is the angle, which lies far from every angle the needle test expects, so
    // a missing needle fails there.
    double angle = std::atan2(sy, sx);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle;
}

// The shorter way round between two angles, whichever turn each is on. For 405 and 45 degrees the
// difference of 360 wraps to 0; for 359 and 1 degrees it is 358, and the other way round gives 2.
double angleDistance(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d);
}

class TachoRendererTest : public ::testing::Test
{
protected:
    // Connects the owner and the change counter before the test body runs. Setters called later by
    // a derived constructor or by a test also raise the counter, so tests compare it with a value
    // taken just before the step they check.
    TachoRendererTest()
    {
        renderer.setOwner(&owner);
        renderer.changed.connect([this] { ++changes; });
    }

    // These overloads pick the property table by the enum's type, so a test can write set(which,
    // value) for flags, reals and integers alike. They go through setTypedValue and therefore
    // announce changes as a real edit would.
    void set(TachoFlag which, bool value) { renderer.style().flagProperty(which).setTypedValue(value); }
    void set(TachoReal which, double value) { renderer.style().realProperty(which).setTypedValue(value); }
    void set(TachoInteger which, int value) { renderer.style().integerProperty(which).setTypedValue(value); }
    // Only what a test turns on again is drawn, apart from the hub.
    void drawNothingElse()
    {
        set(TachoFlag::DrawBackground, false);
        set(TachoFlag::DrawTicks, false);
        set(TachoFlag::DrawTickLabels, false);
        set(TachoFlag::ShowValue, false);
    }
    // Sets the minimum first, so for a moment the new minimum stands beside the old maximum.
    // Reversed, equal, NaN and infinite ends are passed on unchanged for the renderer to handle.
    void range(double low, double high)
    {
        renderer.setMinimum(low);
        renderer.setMaximum(high);
    }
    // The major tick labels in scale order for a fixed 400 x 400 dial, as UTF-8 so that a failed
    // comparison prints readably. Blank labels stay in the list as empty strings.
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (const ryn::TachoTick& tick : renderer.majorTicks(renderer.geometry(wxRect(0, 0, 400, 400))))
            out.push_back(tick.label.utf8_string());
        return out;
    }
    std::size_t modified() const { return frame.count("modified"); }

    // Members are destroyed in reverse order, so source and owner, whose addresses the renderer is
    // given, must be declared before it.
    projecttest::RecordingFrame frame;
    FakeSource source;
    FakeOwner owner;
    TachoRenderer renderer{&source};
    int changes = 0;
};

// The column t is the fraction of the scale where the needle must stand. A reversed scale of 100
// to 0 puts 25 at (25 - 100) / (0 - 100) = 0.75. NaN is drawn as 0, which is halfway along -100 to
// 100. Ends of 1000 and 1000.1 count as equal, so 1000.05 stays at the start and not in the
// middle.
TEST_F(TachoRendererTest, TheNeedlePointsAtTheValueClampedToTheScale)
{
    drawNothingElse();
    const struct
    {
        const char* name;
        double low, high, value, t;
    } rows[] = {
        {"start", 0, 100, 0, 0},
        {"a quarter", 0, 100, 25, 0.25},
        {"half", 0, 100, 50, 0.5},
        {"end", 0, 100, 100, 1},
        {"below", 0, 100, -50, 0},
        {"above", 0, 100, 170, 1},
        {"NaN at zero", -100, 100, kNaN, 0.5},
        {"reversed", 100, 0, 25, 0.75},
        // Empty scales keep the needle at the start.
        {"equal ends", 5, 5, 7, 0},
        {"equal after rounding", 1000, 1000.1, 1000.05, 0},
        {"NaN end", kNaN, 100, 50, 0},
        {"infinite end", 0, kInf, 50, 0},
    };
    for (const auto& row : rows)
    {
        range(row.low, row.high);
        source.value = row.value;
        // A fresh canvas for each row, since ink left by the previous needle would pull the
        // centroid away.
        Pixels pixels(200, 200);
        renderer.drawValue(pixels.surface, wxRect(0, 0, 200, 200), ryn::GaugeDrawFlags{});
        // Beyond the hub (r / 10) and short of the tip (0.9 r).
        const double angle = inkAngle(pixels, 100, 100, 25, 80);
        // One degree of tolerance absorbs the pixel grid, while the nearest two expected positions
        // are 67.5 degrees apart.
        EXPECT_LT(angleDistance(angle, expectedAngle(row.t)), std::numbers::pi / 180) << row.name;
    }
}

// The values 0 and 100 put the needles at opposite ends of the scale, 90 degrees apart, so at
// radius 50 each probe meets one needle only.
TEST_F(TachoRendererTest, TheSecondLayerNeedleIsDrawnAtHalfAlpha)
{
    drawNothingElse();
    range(0, 100);
    source.value = 0;
    source.second = 100;
    source.hasSecond = true;
    Pixels pixels(200, 200);
    renderer.drawValue(pixels.surface, wxRect(0, 0, 200, 200), ryn::GaugeDrawFlags{});
    const int main = pixels.alphaAt(100, 100, expectedAngle(0), 50);
    const int second = pixels.alphaAt(100, 100, expectedAngle(1), 50);
    ASSERT_GT(main, 0);
    // Integer division matches the expected rounding: a main needle of alpha 255 requires exactly
    // 127.
    EXPECT_EQ(second, main / 2);
}

// A channel the log does not have reads 0 from the source; the dial must not show that as a
// measurement, in either layer.
TEST_F(TachoRendererTest, AChannelWithoutAValueShowsADashAndNoNeedle)
{
    // The scale of -100 to 100 puts 0 straight up, away from both ends, so a needle wrongly drawn
    // for the value 0 would show at fraction 0.5.
    drawNothingElse();
    range(-100, 100);
    source.value = 0;
    source.second = 0;
    source.hasSecond = true;
    source.hasValues = false;
    EXPECT_EQ(renderer.valueText(renderer.layerValue(0)), L"-");
    EXPECT_EQ(renderer.valueText(renderer.layerValue(1)), L"-");
    Pixels pixels(200, 200);
    renderer.drawValue(pixels.surface, wxRect(0, 0, 200, 200), ryn::GaugeDrawFlags{});
    EXPECT_EQ(pixels.alphaAt(100, 100, expectedAngle(0.5), 50), 0) << "no needle at zero";
    // Proves that the pass drew something, so the empty probe above means a missing needle and not
    // a blank picture.
    ASSERT_GT(pixels.alpha(100, 100), 0) << "the hub is still drawn";

    // The same source value of 0 now counts as a measurement: the text changes from a dash to 0
    // and the needle appears at the very point that was empty.
    source.hasValues = true;
    EXPECT_EQ(renderer.valueText(renderer.layerValue(0)), L"0");
    Pixels measured(200, 200);
    renderer.drawValue(measured.surface, wxRect(0, 0, 200, 200), ryn::GaugeDrawFlags{});
    EXPECT_GT(measured.alphaAt(100, 100, expectedAngle(0.5), 50), 0);
}

// Probes two radii. At 0.875 r each tick must have ink and each gap none; at 0.8375 r only major
// ticks and lengthened minors still reach.
TEST_F(TachoRendererTest, TicksAreInkedOnTheirAnglesAndTheHalfWayMinorIsLongerForEvenCounts)
{
    drawNothingElse();
    set(TachoFlag::DrawTicks, true);
    range(0, 10);
    const double r = 200;
    for (int perMajor : {10, 9})
    {
        set(TachoInteger::MinorTicks, perMajor);
        Pixels pixels(400, 400);
        renderer.drawBackground(pixels.surface, wxRect(0, 0, 400, 400), {ryn::GaugeDrawFlags::kTransparent});
        // The scale of 0 to 10 has 11 majors and so 10 intervals, and the closing tick adds one.
        // That makes 101 ticks 2.7 degrees apart for 10 per major, and 91 ticks 3 degrees apart
        // for 9.
        const int minors = 10 * perMajor + 1;
        for (int i = 0; i < minors; ++i)
        {
            const double angle = expectedAngle(double(i) / (minors - 1));
            const double between = expectedAngle((i + 0.5) / (minors - 1));
            EXPECT_GT(pixels.alphaAt(200, 200, angle, 0.875 * r), 0) << perMajor << " minor " << i;
            if (i + 1 < minors)
            {
                EXPECT_EQ(pixels.alphaAt(200, 200, between, 0.875 * r), 0) << perMajor << " between " << i;
            }
            const bool major = i % perMajor == 0;
            // Only an even count has a tick exactly halfway: with 10 per major these are ticks 5,
            // 15, 25 and so on. With 9 no tick lies in the middle, so none is lengthened.
            const bool longer = perMajor % 2 == 0 && i % perMajor == perMajor / 2;
            EXPECT_EQ(pixels.alphaAt(200, 200, angle, 0.8375 * r) > 0, major || longer)
                << perMajor << " " << i;
        }
    }
}

// Minor counts follow (majors - 1) * per major + 1, so 11 majors with 10 each give 101. The
// automatic row divides 100 by 11, gets 9.09 and takes the next 1-2-5 step, 10, which gives 11
// majors. Majors stop at 1000. With 1000 majors the huge minor setting comes down to 10 each, 999
// * 10 + 1 = 9991. Scales with equal or NaN ends have no ticks.
TEST_F(TachoRendererTest, MajorTickCountsFollowTheSettingWithinTheirBounds)
{
    const struct
    {
        const char* name;
        double low, high;
        int major, minor;
        std::size_t majors, minors;
    } rows[] = {
        {"eleven", 0, 10, 11, 10, 11, 101},
        {"automatic: 1-2-5 step above an eleventh", 0, 100, 0, 10, 11, 101},
        {"one at the first value", 0, 100, 1, 10, 1, 1},
        {"negative", 0, 100, -5, 10, 1, 1},
        {"too many majors", 0, 100, 1000000, 0, 1000, 0},
        {"too many minors", 0, 100, 1000, 1000000, 1000, 9991},
        {"an empty scale", 5, 5, 11, 10, 0, 0},
        {"a NaN end", kNaN, 5, 11, 10, 0, 0},
    };
    for (const auto& row : rows)
    {
        range(row.low, row.high);
        set(TachoInteger::MajorTicks, row.major);
        set(TachoInteger::MinorTicks, row.minor);
        const ryn::TachoGeometry g = renderer.geometry(wxRect(0, 0, 400, 400));
        const auto majors = renderer.majorTicks(g);
        EXPECT_EQ(majors.size(), row.majors) << row.name;
        // minorTicks takes the number of majors actually produced and not the setting, so
        // majorTicks has to run first.
        EXPECT_EQ(renderer.minorTicks(g, static_cast<int>(majors.size())).size(), row.minors) << row.name;
        if (!majors.empty())
        {
            EXPECT_DOUBLE_EQ(majors.front().value, row.low) << row.name;
        }
        // And the pass draws them without a complaint from the rasteriser.
        Pixels pixels(400, 400);
        renderer.drawBackground(pixels.surface, wxRect(0, 0, 400, 400), {});
    }
}

// A tickDecimals of -1 means automatic. The expected places are one fewer than the source's, three
// more for a multiplier of 0.001, and never below zero: 2 source decimals give 1 place, or 4 with
// the multiplier. For whole-number sources a step of 2.5 leaves the fractional ticks blank, while
// a step of 12.5 rounds 12.5 to 13 and 37.5 to 38.
TEST_F(TachoRendererTest, TickLabelsFollowTheSourceAndTheMultiplier)
{
    using Labels = std::vector<std::string>;
    const struct
    {
        const char* name;
        double low, high, multiplier;
        bool real;
        int decimals, tickDecimals, major;
        Labels expected;
    } rows[] = {
        {"0 to 10", 0, 10, 1, true, 0, -1, 11, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"x1000", 0, 10000, 0.001, true, 0, -1, 3, {"0.00", "5.00", "10.00"}},
        {"two source decimals", 0, 10, 1, true, 2, -1, 3, {"0.0", "5.0", "10.0"}},
        {"two source decimals x1000", 0, 10, 0.001, true, 2, -1, 3, {"0.0000", "0.0050", "0.0100"}},
        {"fixed decimals", 0, 10, 1, true, 0, 3, 2, {"0.000", "10.000"}},
        {"whole numbers by 2.5", 0, 10, 1, false, 0, -1, 5, {"0", "", "5", "", "10"}},
        {"whole numbers by 12.5", 0, 50, 1, false, 0, -1, 5, {"0", "13", "25", "38", "50"}},
        {"-2.5 unlabelled", -5, 0, 1, false, 0, -1, 3, {"-5", "", "0"}},
        {"-2.0 labelled", -4, 0, 1, false, 0, -1, 3, {"-4", "-2", "0"}},
    };
    for (const auto& row : rows)
    {
        range(row.low, row.high);
        renderer.setMultiplier(row.multiplier);
        source.real = row.real;
        source.decimals = row.decimals;
        set(TachoInteger::TickDecimalPlaces, row.tickDecimals);
        set(TachoInteger::MajorTicks, row.major);
        // labels() computes the ticks anew from the state set above, so every row must assign all
        // of these inputs; one left out would carry over from the row before.
        EXPECT_EQ(labels(), row.expected) << row.name;
    }
}

// The multiplier applies to tick labels only. With 0.001 set, 7543.21 must still read 7543 and not
// 8.
TEST_F(TachoRendererTest, TheValueTextIsUnmultiplied)
{
    renderer.setMultiplier(0.001);
    // A decimals value of -1 falls back to the source's places. Whole-number sources ignore both
    // settings and cut towards zero, so -2.7 reads -2. NaN and the infinities have texts of their
    // own, whichever kind the source is.
    const struct
    {
        const char* name;
        bool real;
        int sourceDecimals, decimals;
        double value;
        const char* expected;
    } rows[] = {
        {"source decimals", true, 0, -1, 7543.21, "7543"},
        {"own decimals", true, 0, 2, 7543.214, "7543.21"},
        {"whole numbers truncate", false, 3, 2, -2.7, "-2"},
        {"NaN", true, 0, -1, kNaN, "invalid"},
        {"infinity", true, 0, -1, kInf, "\u221e"},
        {"minus infinity", false, 0, -1, -kInf, "-\u221e"},
    };
    for (const auto& row : rows)
    {
        source.real = row.real;
        source.decimals = row.sourceDecimals;
        set(TachoInteger::ValueDecimalPlaces, row.decimals);
        EXPECT_EQ(renderer.formatValue(row.value).utf8_string(), row.expected) << row.name;
    }
}

// The box is 20 x 10 with its centre at (10, 5) and 2 cut from each corner. Direction (0.6, 0.8)
// leaves through the bottom edge after 5 / 0.8 = 6.25, so x is 10 + 0.6 * 6.25 = 13.75. Direction
// (0.9, 0.436) ends near a corner, on the cut from (18, 10) to (20, 8), where x + y is 28. The
// last row is its mirror image through the centre.
TEST_F(TachoRendererTest, LabelOffsetsMeetTheBoxEdgeWithItsCornersCut)
{
    const struct
    {
        double dx, dy, x, y;
    } rows[] = {
        {0, 1, 10, 10},
        {0, -1, 10, 0},
        {1, 0, 20, 5},
        {-1, 0, 0, 5},
        {0.6, 0.8, 13.75, 10},
        {0.9, 0.436, 19.040462427745666, 8.959537572254336},
        {-0.9, -0.436, 0.959537572254334, 1.040462427745666},
    };
    for (const auto& row : rows)
    {
        const wxPoint2DDouble at = TachoRenderer::labelOffset(row.dx, row.dy, 20, 10, 2);
        EXPECT_NEAR(at.m_x, row.x, 1e-9) << row.dx << ", " << row.dy;
        EXPECT_NEAR(at.m_y, row.y, 1e-9) << row.dx << ", " << row.dy;
    }
}

// The dial is the largest square that fits. In 400 x 300 the spare 100 is split, moving x from 10
// to 60; with AlignX off the square stays at the left edge. AlignY does the same for the height,
// 20 against 70.
TEST_F(TachoRendererTest, TheDialSquareAndFontSizesFollowTheLayout)
{
    EXPECT_EQ(renderer.dialRect(wxRect(10, 20, 400, 300)), wxRect(60, 20, 300, 300));
    set(TachoFlag::AlignX, false);
    set(TachoFlag::AlignY, false);
    EXPECT_EQ(renderer.dialRect(wxRect(10, 20, 300, 400)), wxRect(10, 20, 300, 300));
    set(TachoFlag::AlignY, true);
    EXPECT_EQ(renderer.dialRect(wxRect(10, 20, 300, 400)), wxRect(10, 70, 300, 300));

    EXPECT_EQ(renderer.tickFontSize(wxRect(0, 0, 400, 300)), 14);
    set(TachoFlag::ScaleFont, true);
    EXPECT_EQ(renderer.tickFontSize(wxRect(0, 0, 400, 300)), 21);
    EXPECT_EQ(renderer.textStyle(ryn::TachoFont::Label, 21).height, 21);
    // Unset sizes follow the tick size.
    EXPECT_EQ(renderer.valueFontSize(wxRect(0, 0, 400, 300)), 21);
    set(TachoReal::InnerFontSize, 10);
    // At this size the scale factor is 1.5: the tick size goes from 14 to 21, and an explicit
    // inner size of 10 becomes 15.
    EXPECT_EQ(renderer.valueFontSize(wxRect(0, 0, 400, 300)), 15);
}

// Samples along the middle of the band, at 0.85 of the radius. DrawBackground is off throughout,
// so this also shows that bands don't depend on that flag.
TEST_F(TachoRendererTest, BandsCoverTheirAnglesOnly)
{
    drawNothingElse();
    range(0, 100);
    ryn::GaugeThresholds thresholds;
    ryn::GaugeThreshold band;
    band.minimum = 25;
    band.maximum = 75;
    band.colour = ulvo::gui::wx::SmartColour(String(L"#0000FF"));
    thresholds.bands.push_back(band);
    renderer.setThresholds(thresholds);
    Pixels pixels(200, 200);
    renderer.drawBackground(pixels.surface, wxRect(0, 0, 200, 200), {ryn::GaugeDrawFlags::kTransparent});
    for (double t = 0; t <= 1.0; t += 0.05)
    {
        const std::uint8_t* at = pixels.at(static_cast<int>(100 + std::cos(expectedAngle(t)) * 85),
                                           static_cast<int>(100 + std::sin(expectedAngle(t)) * 85));
        // Points within 0.01 of a band end are tested neither way, because edge pixels there are
        // partly covered. The samples near 0.25 and 0.75 fall into that gap.
        const bool inside = t > 0.26 && t < 0.74;
        const bool outside = t < 0.24 || t > 0.76;
        if (inside)
        {
            EXPECT_TRUE(at[2] == 255 && at[3] == 255) << t;
        }
        if (outside)
        {
            EXPECT_EQ(at[3], 0) << t;
        }
    }
}

// Samples just inside both ends, at 0.02 and 0.98, since the pixels at the ends themselves blend
// with the empty background. The tolerance of 12 allows for the pixel truncation and for how
// finely the band is shaded.
TEST_F(TachoRendererTest, AGradientBandRunsThroughItsColoursAlongTheBand)
{
    drawNothingElse();
    range(0, 100);
    ryn::GaugeThresholds thresholds;
    ryn::GaugeThreshold band;
    band.minimum = 0;
    band.maximum = 100;
    band.shadingType = ryn::kShadingGradient;
    thresholds.bands.push_back(band);
    renderer.setThresholds(thresholds);
    Pixels pixels(200, 200);
    renderer.drawBackground(pixels.surface, wxRect(0, 0, 200, 200), {ryn::GaugeDrawFlags::kTransparent});
    const auto colourAt = [&](double t)
    {
        return pixels.at(static_cast<int>(100 + std::cos(expectedAngle(t)) * 85),
                         static_cast<int>(100 + std::sin(expectedAngle(t)) * 85));
    };
    // The local band still describes the gradient that was handed over with the thresholds, so it
    // can supply the expected colours.
    const ulvo::gui::wx::Colour first = band.gradient.gradient().colourAt(0.02);
    const ulvo::gui::wx::Colour last = band.gradient.gradient().colourAt(0.98);
    EXPECT_NEAR(colourAt(0.02)[0], first.red, 12);
    EXPECT_NEAR(colourAt(0.02)[1], first.green, 12);
    EXPECT_NEAR(colourAt(0.98)[0], last.red, 12);
    EXPECT_NEAR(colourAt(0.98)[1], last.green, 12);
}

// Cairo draws the same band arc, ticks and needle; the two coverages agree but for edge pixels.
TEST_F(TachoRendererTest, CairoDrawsTheSameShapes)
{
    // Reduces the renderer to what the Cairo part below draws by hand: no minor ticks, no glow,
    // and fully opaque ticks, because a fainter tick would count as a disagreement in alpha. The
    // arm length is fixed at 0.9 as the needle's size below is derived from it.
    drawNothingElse();
    set(TachoFlag::DrawTicks, true);
    set(TachoInteger::MinorTicks, 0);
    set(TachoReal::TickOpacity, 1.0);
    set(TachoReal::ArmatureGlowOpacity, 0.0);
    set(TachoReal::ArmLength, 0.9);
    range(0, 100);
    source.value = 30;
    ryn::GaugeThresholds thresholds;
    ryn::GaugeThreshold band;
    band.minimum = 60;
    band.maximum = 100;
    thresholds.bands.push_back(band);
    renderer.setThresholds(thresholds);
    const int side = 300;
    Pixels pixels(side, side);
    renderer.drawBackground(pixels.surface, wxRect(0, 0, side, side), {ryn::GaugeDrawFlags::kTransparent});
    renderer.drawValue(pixels.surface, wxRect(0, 0, side, side), {ryn::GaugeDrawFlags::kTransparent});

    // Cairo draws into this buffer without owning it, so it must outlive the surface. For ARGB32 a
    // row of side * 4 bytes is already aligned as Cairo requires.
    std::vector<std::uint32_t> words(side * side, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32, side, side, side * 4);
    cairo_t* cr = cairo_create(surface);
    // Plain black suffices because only coverage, the alpha channel, is compared.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    const double c = side / 2.0;
    const double r = side / 2.0;
    // Butt caps end the arc exactly at its two angles; other caps would add ink beyond the band.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // A stroke 0.1 r wide centred on 0.85 r covers 0.8 r to 0.9 r, the same span as the ticks
    // below.
    cairo_set_line_width(cr, 0.1 * r);
    cairo_arc(cr, c, c, 0.85 * r, expectedAngle(0.6), expectedAngle(1.0));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i <= 10; ++i)
    {
        const double a = expectedAngle(i / 10.0);
        cairo_move_to(cr, c + std::cos(a) * 0.9 * r, c + std::sin(a) * 0.9 * r);
        cairo_line_to(cr, c + std::cos(a) * 0.8 * r, c + std::sin(a) * 0.8 * r);
    }
    // Strokes all eleven ticks at once and clears the path, so the needle starts from an empty
    // one.
    cairo_stroke(cr);
    const double a = expectedAngle(0.3);
    const double length = 0.9 * r;
    const double w = length * 0.05;
    // A kite from the centre through two side points to the tip. With r = 150 the length is 135,
    // and the side points lie 6.75 to each side of the centre.
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + std::cos(a + std::numbers::pi / 2) * w, c + std::sin(a + std::numbers::pi / 2) * w);
    cairo_line_to(cr, c + std::cos(a) * length, c + std::sin(a) * length);
    cairo_line_to(cr, c + std::cos(a - std::numbers::pi / 2) * w, c + std::sin(a - std::numbers::pi / 2) * w);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The hub has radius 0.9 r / 9 = 15, a tenth of r. The fill before it has cleared the path;
    // otherwise the arc would be joined to the needle by a line.
    cairo_arc(cr, c, c, r * 0.9 / 9, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // Needed before the buffer is read directly, so that pending drawing has reached memory.
    cairo_surface_flush(surface);

    int ink = 0;
    int disagree = 0;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const int ours = pixels.alpha(x, y);
            // Cairo stores each pixel as a native-endian word with alpha in the top byte, so the
            // shift works on either byte order.
            const int theirs = words[std::size_t(y) * side + x] >> 24;
            if (theirs > 128)
                ++ink;
            // Only clear contradictions count, nearly full on one side and nearly empty on the
            // other. Edge pixels that the two rasterisers cover a little differently stay out.
            if ((ours > 192 && theirs < 64) || (ours < 64 && theirs > 192))
                ++disagree;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Guards the next check: with little or no ink the one percent limit would say nothing about
    // the shapes.
    ASSERT_GT(ink, 1000);
    EXPECT_LT(disagree, ink / 100);
}

// First fills the canvas with a marker byte. With kTransparent and every part off, each byte must
// keep it.
TEST_F(TachoRendererTest, TransparentDrawingLeavesOtherPixelsAlone)
{
    drawNothingElse();
    Pixels pixels(100, 100);
    std::fill(pixels.bytes.begin(), pixels.bytes.end(), 0x5a);
    renderer.drawBackground(pixels.surface, wxRect(0, 0, 100, 100), {ryn::GaugeDrawFlags::kTransparent});
    for (std::uint8_t byte : pixels.bytes)
        ASSERT_EQ(byte, 0x5a);
    // Without kTransparent the gauge's rectangle is filled with the background colour even though
    // DrawBackground is off, but only the 50 x 50 given here.
    renderer.drawBackground(pixels.surface, wxRect(0, 0, 50, 50), {});
    const ulvo::gui::wx::Colour fill = renderer.style().colour(TachoColour::Background).colour();
    EXPECT_EQ(pixels.at(10, 10)[0], fill.red);
    EXPECT_EQ(pixels.at(10, 10)[3], fill.alpha);
    EXPECT_EQ(pixels.at(60, 60)[0], 0x5a) << "outside the gauge's rectangle";
}

// Setting the minimum or the thresholds to what they already are stays silent, while the
// multiplier and the inner label announce even an unchanged value. A change made directly on a
// colour member signals the renderer but doesn't mark the project as modified.
TEST_F(TachoRendererTest, OwnSettingsAnnounceAsTheirRulesSay)
{
    const struct
    {
        const char* name;
        std::function<void()> change;
        int changes;
        std::size_t modified;
    } rows[] = {
        {"minimum to its value", [&] { renderer.setMinimum(0); }, 0, 0},
        {"maximum to a value", [&] { renderer.setMaximum(9); }, 1, 1},
        {"multiplier to its value", [&] { renderer.setMultiplier(1.0); }, 1, 1},
        {"inner label to its value", [&] { renderer.setInnerLabel(String()); }, 1, 1},
        {"equal thresholds", [&] { renderer.setThresholds(ryn::GaugeThresholds()); }, 0, 0},
        {"a style property", [&] { set(TachoReal::ArmLength, 0.5); }, 1, 1},
        {"a watched colour",
         [&] {
             renderer.style().colourMember(TachoColour::Tick).setColour(ulvo::gui::wx::Colour{1, 2, 3, 255});
         },
         1, 0},
        {"an empty image name", [&] { renderer.loadBackgroundImage(String()); }, 1, 1},
    };
    for (const auto& row : rows)
    {
        // The counters run on through all rows, so only the difference across the one call counts.
        const int changesBefore = changes;
        const std::size_t modifiedBefore = modified();
        row.change();
        EXPECT_EQ(changes - changesBefore, row.changes) << row.name;
        EXPECT_EQ(modified() - modifiedBefore, row.modified) << row.name;
    }
}

class TachoImageTest : public TachoRendererTest
{
protected:
    TachoImageTest()
    {
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("ryn-tacho-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // wxImage keeps its handlers for the whole process and takes ownership of this one, so it
        // is added only when no PNG handler is registered yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        drawNothingElse();
    }
    ~TachoImageTest() override { std::filesystem::remove_all(folder); }

    String pathOf(const char* name) const { return String((folder / name).string()); }
    String writeBytes(const char* name, const std::vector<std::uint8_t>& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return pathOf(name);
    }
    String writeRed(const char* name, int side) const
    {
        wxImage image(side, side);
        image.SetRGB(wxRect(0, 0, side, side), 255, 0, 0);
        image.SaveFile(pathOf(name), wxBITMAP_TYPE_PNG);
        return pathOf(name);
    }
    // Loads with boxes suppressed; the message the load left, empty for none.
    std::string load(const String& path)
    {
        // Has to stay alive until the message is read; the return expression is evaluated before
        // it is destroyed.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        renderer.loadBackgroundImage(path);
        return ulvo::gui::wx::msgbox::pendingMessage().utf8_string();
    }

    std::filesystem::path folder;
};

// After each failed load the earlier picture and its name must still be in place, yet the dialog
// is refreshed and one change is signalled, just as if something had changed. Each row starts from
// the same good image because the failures leave it alone.
TEST_F(TachoImageTest, FilesThatCannotBeShownAreReportedAndKeepTheImage)
{
    const String good = writeRed("good.png", 8);
    ASSERT_EQ(load(good), "");
    ASSERT_TRUE(renderer.backgroundImage());
    const auto image = renderer.backgroundImage();

    // A PNG header claiming 5000 x 5000, with nothing behind it worth decoding.
    std::vector<std::uint8_t> huge = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                      0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x13, 0x88,
                                      0,    0,   0x13, 0x88, 8,    2,    0,    0,    0};
    huge.resize(4096, 0);
    const struct
    {
        const char* name;
        String path;
        std::string message;
    } rows[] = {
        {"missing", pathOf("missing.png"),
         "Image file does not exist: \"" + pathOf("missing.png").utf8_string() + "\""},
        {"no picture", writeBytes("text.png", {'h', 'e', 'l', 'l', 'o'}),
         "Failed to load image \"" + pathOf("text.png").utf8_string() + "\""},
        {"oversized header", writeBytes("huge.png", huge),
         "Failed to load image \"" + pathOf("huge.png").utf8_string() + "\""},
    };
    for (const auto& row : rows)
    {
        const int refreshes = owner.refreshes;
        const int changesBefore = changes;
        EXPECT_EQ(load(row.path), row.message) << row.name;
        EXPECT_EQ(owner.refreshes, refreshes + 1) << row.name;
        EXPECT_EQ(changes, changesBefore + 1) << row.name;
        EXPECT_EQ(renderer.backgroundImage(), image) << row.name;
        EXPECT_EQ(renderer.backgroundImageName(), good) << row.name;
    }
    // An empty name is no error but the way to remove the image: no message, and both picture and
    // name are gone.
    EXPECT_EQ(load(String()), "");
    EXPECT_FALSE(renderer.backgroundImage());
    EXPECT_TRUE(renderer.backgroundImageName().empty());
}

// Loading resolves the name against the folder of the project file and puts the picture into the
// project under its full path. The gauge and the project share one image, which is why the
// pointers can be compared.
TEST_F(TachoImageTest, ARelativeNameJoinsTheProjectFolderAndOnlyTheStoreRestoresIt)
{
    AppProject project;
    project.setProjectPath(pathOf("project.rynproj"));
    owner.project = &project;
    writeRed("red.png", 8);
    ASSERT_EQ(load(L"red.png"), "");
    EXPECT_EQ(renderer.backgroundImageName(), pathOf("red.png"));
    EXPECT_EQ(project.findImage(pathOf("red.png")), renderer.backgroundImage());

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"ren");
    renderer.serializeBackgroundImage(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);

    // Loads the saved text into another renderer through a child of the same name as on saving. A
    // failed assertion in here leaves only the lambda and not the test, so the checks after the
    // call still run.
    const auto read = [&](TachoRenderer& into)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        ASSERT_TRUE(in.enterChild(L"ren"));
        into.serializeBackgroundImage(in);
        in.leaveChild();
    };
    TachoRenderer restored(&source);
    restored.setOwner(&owner);
    read(restored);
    // The same pointer shows that the picture was found in the project and not read from disk
    // again.
    EXPECT_EQ(restored.backgroundImage(), renderer.backgroundImage());

    // A project without that image, even with the file on disk, restores none.
    AppProject other;
    // This project lies in the same folder, so the file could be found; only the lookup in the
    // project's own images comes up empty. The name is still restored, so it isn't lost when
    // saving again.
    other.setProjectPath(pathOf("other.rynproj"));
    owner.project = &other;
    TachoRenderer without(&source);
    without.setOwner(&owner);
    read(without);
    EXPECT_FALSE(without.backgroundImage());
    EXPECT_EQ(without.backgroundImageName(), pathOf("red.png"));
}

TEST_F(TachoImageTest, AMaskedPalettePngIsTransparentWhereMasked)
{
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), 0, 200, 0);
    image.SetRGB(1, 1, 255, 0, 255);
    // Gives the picture a mask but no alpha channel, with pixel (1, 1) as its only masked pixel.
    // After loading, the mask must have become alpha: 0 there and 255 elsewhere.
    image.SetMaskColour(255, 0, 255);
    image.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_PALETTE);
    ASSERT_TRUE(image.SaveFile(pathOf("masked.png"), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(load(pathOf("masked.png")), "");
    const wxImage loaded = renderer.backgroundImage()->ConvertToImage();
    // Checked as a fatal assertion because GetAlpha may only be called on an image that has an
    // alpha channel.
    ASSERT_TRUE(loaded.HasAlpha());
    EXPECT_EQ(loaded.GetAlpha(1, 1), 0);
    EXPECT_EQ(loaded.GetAlpha(2, 2), 255);
}

TEST_F(TachoImageTest, TheImageIsPlacedScaledAndCroppedAndScaledOncePerSize)
{
    ASSERT_EQ(load(writeRed("red.png", 10)), "");
    const auto redAt = [](const Pixels& pixels, int x, int y)
    { return pixels.at(x, y)[0] == 255 && pixels.alpha(x, y) == 255; };
    set(TachoReal::BackgroundImageScaleX, 0.5);
    set(TachoReal::BackgroundImageScaleY, 0.25);
    Pixels centred(200, 200);
    renderer.drawBackground(centred.surface, wxRect(0, 0, 200, 200), {ryn::GaugeDrawFlags::kTransparent});
    // 100 x 50 about the centre.
    EXPECT_TRUE(redAt(centred, 51, 76));
    // On a 200 dial the scales 0.5 and 0.25 give 100 x 50, so the picture covers x 50 to 150 and y
    // 75 to 125. The probes lie one or two pixels inside or outside these edges.
    EXPECT_TRUE(redAt(centred, 148, 123));
    EXPECT_EQ(centred.alpha(49, 100), 0);
    EXPECT_EQ(centred.alpha(100, 74), 0);
    const unsigned char* scaled = renderer.scaledBackgroundImage().GetData();
    Pixels again(200, 200);
    renderer.drawBackground(again.surface, wxRect(0, 0, 200, 200), {ryn::GaugeDrawFlags::kTransparent});
    // An unchanged data pointer after a second pass at the same size shows that the scaled copy
    // was reused.
    EXPECT_EQ(renderer.scaledBackgroundImage().GetData(), scaled);

    // Centred on the square's top-left corner: the left and top halves are cut off.
    set(TachoReal::BackgroundImageOffsetX, -0.5);
    set(TachoReal::BackgroundImageOffsetY, -0.5);
    Pixels corner(200, 200);
    renderer.drawBackground(corner.surface, wxRect(0, 0, 200, 200), {ryn::GaugeDrawFlags::kTransparent});
    EXPECT_TRUE(redAt(corner, 0, 0));
    // Offsets are fractions of the dial, so -0.5 moves the centre from (100, 100) to (0, 0). Only
    // the lower right quarter, 50 x 25 pixels, remains visible.
    EXPECT_TRUE(redAt(corner, 49, 24));
    EXPECT_EQ(corner.alpha(51, 10), 0);
    EXPECT_EQ(corner.alpha(10, 26), 0);
    Pixels larger(300, 300);
    renderer.drawBackground(larger.surface, wxRect(0, 0, 300, 300), {ryn::GaugeDrawFlags::kTransparent});
    // A new dial size must replace the scaled copy: 300 * 0.5 = 150 wide. The width is that of the
    // whole picture, although most of it is cut off by the offsets.
    EXPECT_EQ(renderer.scaledBackgroundImage().GetWidth(), 150);
}

} // namespace
