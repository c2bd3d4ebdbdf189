/*
 * Paints number gauges into bitmaps and checks their fitted font size, the placing of texts,
 * colours and change notices; the last tests check how a value source becomes the reading that a
 * paint takes. Painting receives its font measurer and its reading as arguments, so tests can
 * script text widths and states without a log. The fixture counts repaint requests and fills its
 * bitmaps with a colour of its own to reveal untouched pixels. Only the last test loads fake logs,
 * to compare two layers at one cursor.
 */
#include "gauges_numbergauge.h"
#include "gauges_renderer.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "test_log_context.h"

#include "log_channelsmodel.h"
#include "log_logfilemodel.h"

#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_propertymodel.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

using ryn::GaugeDrawFlags;
using ryn::NumberGauge;
using ryn::NumberReading;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

constexpr std::int64_t kSecond = 1000000000;

// Widths by a rule of the test's; the resolution it is told.
class ScriptedMeasurer : public ulvo::gui::IFontMeasurer
{
public:
    explicit ScriptedMeasurer(std::function<int(int pointSize, const wxString& text)> width)
        : m_width(std::move(width))
    {
    }
    // Fixes the conversion from pixels to points at 72 / 96, so a field 60 pixels high starts at
    // 45 points on every display.
    int verticalPixelsPerInch() const override { return 96; }
    wxSize textExtent(const wxFont& font, const wxString& text) override
    {
        const int size = font.GetPointSize();
        // The toolkit asserts on a size below one point; so does the test.
        EXPECT_GE(size, 1) << "a font of no size was measured";
        // The width comes from the test's rule and the height is the point size itself.
        return wxSize(m_width(size, text), size);
    }

private:
    std::function<int(int, const wxString&)> m_width;
};

// The context's own measurement at 96 pixels per inch, whatever the display's resolution.
class DcAt96 : public ulvo::gui::IFontMeasurer
{
public:
    // Keeps only a reference, so the context must outlive the measurer.
    explicit DcAt96(wxDC& dc) : m_dc(dc) {}
    int verticalPixelsPerInch() const override { return 96; }
    wxSize textExtent(const wxFont& font, const wxString& text) override
    {
        // The font stays selected in the context after measuring, so code that draws next must set
        // the font it needs.
        m_dc.SetFont(font);
        return m_dc.GetTextExtent(text);
    }

private:
    wxDC& m_dc;
};

// A value source whose answers are plain fields. Layer 0 always exists, layer 1 only while
// `overlay` is set, and no other layer does.
class FakeSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return valid; }
    void getDefaultLabel(String& out) const override { out.clear(); }
    double getValue() const override { return value; }
    // Reports success through `ok` only for an overlay that is switched on, but returns a number
    // in either case. A caller has to look at `ok` or at hasLayer() before using it.
    double getLayerValue(std::uint64_t layer, bool* ok) const override
    {
        if (ok)
            *ok = layer == 1 && overlay;
        return layer == 1 ? overlayValue : value;
    }
    bool hasValue(std::uint64_t layer) const override { return hasValues && hasLayer(layer); }
    // Offers no text of its own, so the texts expected from this source can come only from its
    // value and its decimal places.
    bool formatLayerValue(std::uint64_t, String& out) const override
    {
        out.clear();
        return false;
    }
    // Writes neither output, so the caller's variables keep what they held.
    void getRange(double*, double*) const override {}
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return decimals; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0 || (layer == 1 && overlay); }

    double value = 0;
    double overlayValue = 0;
    int decimals = 0;
    // Cleared to make a reading unreadable; the value can still be read and formatted.
    bool valid = true;
    bool overlay = false;
    bool hasValues = true;
};

// Builds a readable reading by hand. A null overlay text means that no overlay is shown, which
// differs from an overlay with an empty text. The alarm flags keep their defaults, and tests that
// need one set it afterwards.
NumberReading readingOf(const wchar_t* main, const wchar_t* overlay = nullptr)
{
    NumberReading reading;
    reading.mainText = main;
    reading.overlayShown = overlay != nullptr;
    if (overlay)
        reading.overlayText = overlay;
    reading.readable = true;
    return reading;
}

wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Searches depth first, so a property nested under a group is found as well as one at the top. The
// first match wins and null means none; the pointer belongs to the model and is valid only as long
// as the model.
const ulvo::Property* findProperty(const ulvo::PropertyModel& model, const String& key,
                                   const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const ulvo::ModelIndex index = model.index(row, 0, parent);
        const ulvo::Property* property = model.propertyAt(index);
        if (property && property->name() == key)
            return property;
        // The children of a row are searched before its next sibling, with the row's index as
        // their parent.
        if (const ulvo::Property* inner = findProperty(model, key, index))
            return inner;
    }
    return nullptr;
}

// Compares colours exactly. Smoothed glyph edges are blends and do not match, so a hit needs a
// pixel the text covers fully.
bool holdsColour(const wxImage& image, const wxRect& area, const wxColour& colour)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (pixelAt(image, x, y) == colour)
                return true;
    return false;
}

class NumberGaugeTest : public ::testing::Test
{
protected:
    NumberGaugeTest()
    {
        // The count goes up for the fixture's own setters too, so tests compare it with an earlier
        // value and do not expect it to start at zero.
        gauge.setRepaintCallback([this] { ++repaints; });
        gauge.setBackgroundColour(SmartColour(kBackground));
        gauge.setBgAlarmColour(SmartColour(kAlarmBackground));
        gauge.setLabelColour(SmartColour(kLabel));
        gauge.setLabelAlarmColour(SmartColour(kAlarmLabel));
        gauge.setShadowColour(SmartColour(kShadow));
    }

    // Paints on a bitmap filled with `kBehind`, measured on the bitmap's own context.
    wxImage painted(const wxSize& bitmapSize, const NumberReading& reading, std::uint32_t flags = 0)
    {
        wxBitmap bitmap(bitmapSize, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kBehind));
        dc.Clear();
        DcAt96 measurer(dc);
        gauge.paint(dc, measurer, reading, GaugeDrawFlags{flags});
        // The bitmap has to be released from the context before its pixels are converted.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // The gauge's font at its fitted size, as the Part's text origin needs it.
    wxFont fittedFont() const
    {
        // Matches the gauge only while its number font is the default one, and only after a paint,
        // since the fitted size is 0 before that.
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetPointSize(gauge.fittedPointSize());
        return font;
    }

    // The right-aligned text and its shadow drawn as the Part places them, clipped to the field.
    static void drawExpected(wxDC& dc, const wxFont& font, const wxRect& field, const wxString& text,
                             const wxColour& colour, const wxColour& shadow)
    {
        dc.SetFont(font);
        const wxSize extent = dc.GetTextExtent(text);
        // A text 60 wide in a field at x 10 and 200 wide gives 150. The text then starts at 148
        // and its shadow at 149, one pixel lower.
        const int tx = field.x + field.width - extent.x;
        const int ty = field.y + (field.height - extent.y) / 2;
        // A text wider than its field starts left of it and is cut off here, so it cannot run into
        // the neighbouring field.
        dc.SetClippingRegion(field);
        // The shadow goes first so that the text covers it where they overlap.
        dc.SetTextForeground(shadow);
        dc.DrawText(text, tx - 1, ty + 1);
        dc.SetTextForeground(colour);
        dc.DrawText(text, tx - 2, ty);
        // Clipping regions intersect. Without this, the region of a second field would be cut down
        // by the first and nothing of its text would show.
        dc.DestroyClippingRegion();
    }

    // Moves from `a` at 0 to `b` at 1 and drops the fraction. The label colour 255,255,0 mixed
    // half with the background 0,0,96 gives 127,127,48. The pixel checks are exact, so a different
    // rounding here would break them.
    static wxColour mix(const wxColour& a, const wxColour& b, double t)
    {
        const auto channel = [t](int from, int to)
        { return static_cast<unsigned char>(from + (to - from) * t); };
        return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()),
                        channel(a.Blue(), b.Blue()));
    }

    const wxColour kBackground{0, 0, 96};
    const wxColour kAlarmBackground{160, 0, 0};
    const wxColour kLabel{255, 255, 0};
    const wxColour kAlarmLabel{255, 255, 255};
    const wxColour kShadow{0, 200, 0};
    // Differs from the gauge's colours, so finding it after a paint shows that the gauge left the
    // pixel alone.
    const wxColour kBehind{90, 90, 90};

    // Comes before the gauge so that it is already there when the gauge is constructed and still
    // there when it is destroyed.
    projecttest::RecordingFrame mainFrame;
    NumberGauge gauge{nullptr};
    int repaints = 0;
};

TEST_F(NumberGaugeTest, TheSizeStartsFromTheHeightAndShrinksUntilTheWidestTextFits)
{
    // Makes text widths proportional to size and length: with factor 2, "1000" at 12 points is 96
    // wide.
    const auto perCharacter = [](int factor)
    {
        return [factor](int size, const wxString& text)
        { return factor * size * static_cast<int>(text.length()); };
    };
    // The starting size is the field's height times 72 / 96, cut to a whole number: 60 pixels give
    // 45 points, and the 30 pixels of a row give 22. The size then drops one point at a time until
    // the wider text fits the field's width.
    const struct
    {
        const char* name;
        wxSize size;
        bool overlay;
        bool columns;
        NumberReading reading;
        std::function<int(int, const wxString&)> width;
        // A text that exactly fills the width fits: 10 * 20 = 200 in the row that expects 20. For
        // "1000" in a column of 100, 13 points would need 104, so 12 is expected. The 2000 pixel
        // field starts at 1500 and stops after a hundred steps at 1400.
        int expected;
    } rows[] = {
        {"a narrow text keeps the height's size",
         {200, 60},
         false,
         false,
         readingOf(L"1"),
         perCharacter(1),
         45},
        {"the overlay in rows halves the height",
         {200, 60},
         true,
         false,
         readingOf(L"1", L"2"),
         perCharacter(1),
         22},
        {"the overlay in columns keeps it",
         {200, 60},
         true,
         true,
         readingOf(L"1", L"2"),
         perCharacter(1),
         45},
        {"a wide text shrinks to fit the width",
         {200, 60},
         false,
         false,
         readingOf(L"1"),
         perCharacter(10),
         20},
        {"columns halve the width", {200, 60}, true, true, readingOf(L"1", L"2"), perCharacter(10), 10},
        {"a wider overlay text is the one fitted",
         {200, 60},
         true,
         true,
         readingOf(L"1", L"1000"),
         perCharacter(2),
         12},
        {"a hidden overlay is not measured", {200, 60}, false, false, readingOf(L"1"), perCharacter(2), 45},
        {"a text that never fits stops at one point",
         {200, 60},
         false,
         false,
         readingOf(L"1"),
         [](int, const wxString&) { return 1000; },
         1},
        {"a field one pixel high starts at one point",
         {200, 1},
         true,
         false,
         readingOf(L"1", L"2"),
         perCharacter(1),
         1},
        {"at most a hundred steps",
         {200, 2000},
         false,
         false,
         readingOf(L"1"),
         [](int, const wxString&) { return 1000; },
         1400},
    };
    for (const auto& row : rows)
    {
        // A gauge of its own for each row, because a fitted size carries over to later paints and
        // only shrinks.
        NumberGauge fresh(nullptr);
        fresh.setRect(wxRect(wxPoint(0, 0), row.size));
        fresh.setShowOverlay(row.overlay);
        fresh.setSplitOverlay(row.columns);
        wxBitmap bitmap(row.size.x, std::max(row.size.y, 1), 24);
        wxMemoryDC dc(bitmap);
        ScriptedMeasurer measurer(row.width);
        fresh.paint(dc, measurer, row.reading, GaugeDrawFlags{});
        EXPECT_EQ(fresh.fittedPointSize(), row.expected) << row.name;
    }
}

TEST_F(NumberGaugeTest, TheSizeOnlyShrinksUntilTheRectangleOrTheFontChanges)
{
    gauge.setRect(wxRect(0, 0, 200, 60));
    wxBitmap bitmap(200, 60, 24);
    wxMemoryDC dc(bitmap);
    // At a width of ten times the size, 20 points just fill the 200 pixels. The narrow rule below
    // fits at any size this gauge starts from.
    ScriptedMeasurer wide([](int size, const wxString&) { return 10 * size; });
    ScriptedMeasurer narrow([](int size, const wxString&) { return size; });
    const auto paintWith = [&](ulvo::gui::IFontMeasurer& measurer)
    {
        gauge.paint(dc, measurer, readingOf(L"8"), GaugeDrawFlags{});
        return gauge.fittedPointSize();
    };
    EXPECT_EQ(paintWith(wide), 20);
    EXPECT_EQ(paintWith(narrow), 20) << "a narrower text does not grow the size";
    // The width rules ignore the weight, so the refit that follows comes from the font change
    // itself and not from a different measurement.
    ulvo::gui::wx::FontSelection bold;
    bold.defaultStyle = false;
    bold.weight = wxFONTWEIGHT_BOLD;
    gauge.setNumberFont(bold);
    // Zero stands for not fitted yet; the next paint starts again from the field's height.
    EXPECT_EQ(gauge.fittedPointSize(), 0);
    EXPECT_EQ(paintWith(narrow), 45) << "a font change refits from the height";
    EXPECT_EQ(paintWith(wide), 20);
    // A height of 40 pixels gives 40 * 72 / 96 = 30 points. The narrow text fits at that size, so
    // nothing is taken off.
    gauge.setRect(wxRect(0, 0, 200, 40));
    EXPECT_EQ(gauge.fittedPointSize(), 0);
    EXPECT_EQ(paintWith(narrow), 30) << "a new rectangle refits from its height";
}

TEST_F(NumberGaugeTest, ATextStillTooWideAfterTheBoundedStepsAsksForTheNextPaint)
{
    NumberGauge tall(nullptr);
    // Hides the fixture's counter; the loop resets this one before each paint to see whether that
    // paint asks for another.
    int repaints = 0;
    tall.setRepaintCallback([&] { ++repaints; });
    tall.setRect(wxRect(0, 0, 200, 2000));
    wxBitmap bitmap(200, 2000, 24);
    wxMemoryDC dc(bitmap);
    // The text fits at 20 points, far below the 1500 that a height of 2000 pixels starts from, so
    // one paint cannot get there.
    ScriptedMeasurer measurer([](int size, const wxString&) { return 10 * size; });
    std::vector<int> sizes;
    do
    {
        repaints = 0;
        // As the view's draw does before each paint.
        tall.setDirty(false);
        tall.paint(dc, measurer, readingOf(L"8"), GaugeDrawFlags{});
        // The first paint ends at 1400 and the fourteenth at 100; the fifteenth takes the last 80
        // steps to 20 and asks for no further paint. The limit of 100 paints ends the loop if the
        // size never settles.
        sizes.push_back(tall.fittedPointSize());
    } while (repaints > 0 && sizes.size() < 100);
    EXPECT_EQ(sizes.front(), 1400);
    EXPECT_EQ(sizes.back(), 20) << "the paints it asked for fitted the text";
    EXPECT_EQ(sizes.size(), 15u) << "one paint past the hundred steps each, and none once it fits";
}

TEST_F(NumberGaugeTest, TextsStandTwoPixelsInsideTheirFieldsWithTheShadowOneRightAndDown)
{
    // An odd size is split by whole division and the overlay gets the remaining pixel: a height of
    // 61 becomes 30 and 31, a width of 101 becomes 50 and 51.
    const struct
    {
        const char* name;
        wxRect gauge;
        bool columns;
        wxRect mainField;
        wxRect overlayField;
    } rows[] = {
        {"rows", {10, 5, 200, 61}, false, {10, 5, 200, 30}, {10, 35, 200, 31}},
        {"columns of an odd width", {10, 5, 101, 60}, true, {10, 5, 50, 60}, {60, 5, 51, 60}},
    };
    for (const auto& row : rows)
    {
        gauge.setRect(row.gauge);
        gauge.setSplitOverlay(row.columns);
        const NumberReading reading = readingOf(L"47.5", L"12.25");
        // Leaves a margin beyond the rectangle, so the comparison also catches anything drawn
        // outside the gauge.
        const wxSize size(row.gauge.GetRight() + 8, row.gauge.GetBottom() + 8);
        const wxImage actual = painted(size, reading);

        wxBitmap bitmap(size, 24);
        wxMemoryDC dc(bitmap);
        // The paint above runs without the transparent flag and clears the whole bitmap, so the
        // expected image has the gauge's background everywhere and nothing of `kBehind`.
        dc.SetBackground(wxBrush(kBackground));
        dc.Clear();
        // Has to follow the paint, which is what determines the fitted size.
        const wxFont font = fittedFont();
        // Overlay values are half-faded, their shadow mixed with the background.
        drawExpected(dc, font, row.overlayField, reading.overlayText, mix(kLabel, kBackground, 0.5),
                     mix(kShadow, kBackground, 0.2));
        drawExpected(dc, font, row.mainField, reading.mainText, kLabel, kShadow);
        dc.SelectObject(wxNullBitmap);
        const wxImage expected = bitmap.ConvertToImage();

        // Guards the comparison: at a tiny size the images could agree without showing legible
        // text in the right place.
        ASSERT_GT(gauge.fittedPointSize(), 4) << row.name;
        int differing = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                differing += pixelAt(actual, x, y) != pixelAt(expected, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << row.name;
        // An equal image alone does not prove that a shadow is visible, since the text could cover
        // it in both.
        EXPECT_TRUE(holdsColour(actual, row.mainField, kShadow)) << row.name << ": the shadow shows";
    }
}

TEST_F(NumberGaugeTest, AlarmColoursFillTheMainFieldOnly)
{
    gauge.setRect(wxRect(0, 0, 101, 60));
    gauge.setSplitOverlay(true);
    // With the shadow off, the only colours besides the backgrounds come from the texts.
    gauge.setShadow(false);
    NumberReading reading = readingOf(L"88", L"11");
    reading.mainAlarm = true;
    const wxImage image = painted(wxSize(101, 60), reading);
    // The 101 wide gauge splits at 101 / 2 = 50, so column 49 is the last of the main field and
    // column 50 the first of the overlay.
    EXPECT_EQ(pixelAt(image, 49, 1), kAlarmBackground);
    EXPECT_EQ(pixelAt(image, 50, 1), kBackground);
    EXPECT_TRUE(holdsColour(image, wxRect(0, 0, 50, 60), kAlarmLabel));
    EXPECT_FALSE(holdsColour(image, wxRect(50, 0, 51, 60), kAlarmLabel));
    // The overlay keeps the normal label colour in its half-faded form, although the main value is
    // in alarm.
    EXPECT_TRUE(holdsColour(image, wxRect(50, 0, 51, 60), mix(kLabel, kBackground, 0.5)));
}

TEST_F(NumberGaugeTest, OnlyAPaintWithoutTheTransparentFlagClearsTheWholeBitmap)
{
    // The flag belongs to the paint and the setting to the gauge. Without the flag the setting has
    // no effect and the whole bitmap is cleared; with it, the setting decides whether the field is
    // filled, and the surroundings stay as they were.
    const struct
    {
        const char* name;
        std::uint32_t flags;
        bool transparentSetting;
        wxColour inside;
        wxColour outside;
    } rows[] = {
        {"flag 0 clears everything", 0, true, kBackground, kBackground},
        {"the flag and 'Transparent' paint no background", GaugeDrawFlags::kTransparent, true, kBehind,
         kBehind},
        {"the flag without 'Transparent' fills the field", GaugeDrawFlags::kTransparent, false, kBackground,
         kBehind},
    };
    for (const auto& row : rows)
    {
        gauge.setRect(wxRect(10, 10, 80, 40));
        // Without the overlay the main field is the whole rectangle, so a single corner pixel can
        // speak for the fill.
        gauge.setShowOverlay(false);
        gauge.setBgTransparent(row.transparentSetting);
        const wxImage image = painted(wxSize(100, 60), readingOf(L"1"), row.flags);
        EXPECT_EQ(pixelAt(image, 11, 11), row.inside) << row.name;
        EXPECT_EQ(pixelAt(image, 2, 2), row.outside) << row.name;
    }
}

TEST_F(NumberGaugeTest, AnUnreadableChannelIsDimmed)
{
    gauge.setRect(wxRect(0, 0, 200, 60));
    gauge.setShadow(false);
    NumberReading reading = readingOf(L"88");
    const wxImage readable = painted(wxSize(200, 60), reading);
    EXPECT_TRUE(holdsColour(readable, wxRect(0, 0, 200, 60), kLabel));
    // Everything else stays as in the first paint, so the colour change is due to this flag alone.
    // The dimmed text has the same half mix that overlay values get.
    reading.readable = false;
    const wxImage dimmed = painted(wxSize(200, 60), reading);
    EXPECT_FALSE(holdsColour(dimmed, wxRect(0, 0, 200, 60), kLabel));
    EXPECT_TRUE(holdsColour(dimmed, wxRect(0, 0, 200, 60), mix(kLabel, kBackground, 0.5)));
}

TEST_F(NumberGaugeTest, OnlyRealChangesRepaintAndMarkTheProjectModified)
{
    // Runs one change and checks its effects against counts taken just before. Repaints are tested
    // only for whether any was requested, modifications for their exact number.
    const auto expectChange =
        [&](const char* name, const std::function<void()>& change, bool repainted, std::size_t modified)
    {
        wxBitmap bitmap(4, 4, 24);
        // Each change starts from a gauge that has just been drawn, so a repaint still pending
        // from the previous change does not blur the result.
        gauge.draw(bitmap, GaugeDrawFlags{});
        const int repaintsBefore = repaints;
        const std::size_t modifiedBefore = mainFrame.count("modified");
        change();
        EXPECT_EQ(repaints > repaintsBefore, repainted) << name;
        EXPECT_EQ(mainFrame.count("modified") - modifiedBefore, modified) << name;
    };
    // The title equals the name of the channel bound next, and this is what lets it follow the
    // rename below. The title "Mine" further down differs from its channel and is kept.
    gauge.setTitle(L"Speed");
    expectChange(
        "a channel", [&] { gauge.setChannel(L"Speed"); }, true, 1);
    EXPECT_EQ(gauge.title(), L"Speed");
    expectChange(
        "the same channel", [&] { gauge.setChannel(L"Speed"); }, false, 0);
    expectChange(
        "a rename of another channel", [&] { gauge.onChannelRenamed(L"RPM", L"Revs"); }, false, 0);
    expectChange(
        "a rename of the bound one", [&] { gauge.onChannelRenamed(L"Speed", L"Velocity"); }, true, 1);
    EXPECT_EQ(gauge.valueSource().channelName(), L"Velocity");
    EXPECT_EQ(gauge.title(), L"Velocity") << "the title followed the channel";
    gauge.setTitle(L"Mine");
    expectChange(
        "a channel under a title of the user's", [&] { gauge.setChannel(L"RPM"); }, true, 1);
    EXPECT_EQ(gauge.title(), L"Mine");
    expectChange(
        "the same overlay setting", [&] { gauge.setShowOverlay(true); }, false, 0);
    expectChange(
        "another overlay setting", [&] { gauge.setShowOverlay(false); }, true, 1);
    expectChange(
        "the same font", [&] { gauge.setNumberFont(gauge.numberFont()); }, false, 0);
    // Colours are not compared, so setting the same one again still repaints and marks the
    // project; the font above is compared and does neither.
    expectChange(
        "the same colour", [&] { gauge.setShadowColour(SmartColour(kShadow)); }, true, 1);
    const std::vector<String> dropped{L"Gear", L"Lap"};
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    // The number passed in is returned unchanged, and of several dropped names only the first is
    // bound.
    EXPECT_EQ(gauge.dropChannels(dropped, event, 3), 3);
    EXPECT_EQ(gauge.valueSource().channelName(), L"Gear") << "the first dropped name";
}

TEST_F(NumberGaugeTest, PropertiesCarryTheirKeysAndStartingValues)
{
    ulvo::PropertyModel model;
    gauge.defineProperties(model);
    const struct
    {
        const wchar_t* key;
        const wchar_t* value;
    } rows[] = {
        {L"title", L""},           {L"channel", L""},
        {L"show_overlay", L"1"},   {L"split_overlay_x", L"0"},
        {L"bg_transparent", L"1"}, {L"bg_alarm_transparent", L"0"},
        {L"shadow", L"1"},
    };
    // Switches appear as the texts "1" and "0", while title and channel start empty. The font and
    // the colours below are checked only for being present.
    for (const auto& row : rows)
    {
        const ulvo::Property* property = findProperty(model, row.key);
        ASSERT_NE(property, nullptr) << String(row.key).utf8_string();
        EXPECT_EQ(property->valueText(), String(row.value)) << String(row.key).utf8_string();
    }
    for (const wchar_t* key : {L"number_font", L"background_colour", L"bg_alarm_colour", L"label_colour",
                               L"label_alarm_colour", L"shadow_colour"})
        EXPECT_NE(findProperty(model, key), nullptr) << String(key).utf8_string();
}

TEST(NumberReading, FixedNotationWithoutAProjectAndTheOverlayOnlyWhereALayerIs)
{
    FakeSource source;
    // Rounded to two places this must give 12.35, so a text that merely cuts off the digits would
    // fail.
    source.value = 12.345;
    source.overlayValue = 7;
    source.decimals = 2;
    NumberReading reading = ryn::readNumber(source, L"Speed", nullptr, true);
    EXPECT_EQ(reading.mainText, L"12.35");
    EXPECT_FALSE(reading.overlayShown) << "no overlay layer";
    EXPECT_TRUE(reading.readable);
    source.overlay = true;
    // An invalid source is still read: both texts are made from its numbers and only `readable`
    // goes false, which the paint shows by dimming.
    source.valid = false;
    reading = ryn::readNumber(source, L"Speed", nullptr, true);
    EXPECT_TRUE(reading.overlayShown);
    EXPECT_EQ(reading.overlayText, L"7.00");
    EXPECT_FALSE(reading.readable);
    EXPECT_FALSE(reading.mainAlarm);
    EXPECT_FALSE(ryn::readNumber(source, L"Speed", nullptr, false).overlayShown) << "'Show Overlay' off";
}

// Two layers at one cursor: "Speed" is 50 in the main log and 42.5 in the overlay; "Gear" is only
// in the main log.
TEST(NumberReading, EachLayerFormatsAndTestsItsOwnValue)
{
    ryn::testing::TestLogContext project;
    // Builds a log with one channel that holds the same value in three samples a second apart, so
    // the exact cursor time within the log does not affect the expected values.
    const auto constant = [](const char* name, double value)
    {
        ryn::testing::TestLog log;
        log.name = name;
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", kSecond, {value, value, value}));
        log.duration = 3 * kSecond;
        return log;
    };
    ryn::testing::TestLog first = constant("a.fake", 50);
    first.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Gear", kSecond, {3, 3, 3}));
    ryn::LogFile* main = project.open(first);
    ryn::LogFile* second = project.open(constant("b.fake", 42.5));
    // Loading has to finish before the layers are set up. A fatal check stops the test here
    // instead of letting it wait for values that cannot arrive.
    ASSERT_TRUE(project.awaitLoaded(main));
    ASSERT_TRUE(project.awaitLoaded(second));
    // The order of the layers decides the numbers used below: the main log is layer 0 and the
    // second log is layer 1.
    project.model().getLayers().setMainLayer(main, -1);
    project.model().getLayers().addLayer(second, -1);
    ryn::LogCursor cursor;
    cursor.flags = 1;
    cursor.time = ryn::TimeValue(kSecond);
    project.setCursorWithoutFlag(cursor);
    ryn::ChannelsModel& channels = *project.getChannelsModel();
    // Cursor values are not taken as ready at once, so the test pumps until both layers report
    // theirs. Reading earlier could give a text for a missing value.
    ASSERT_TRUE(project.pumpUntil(
        [&]
        { return channels.cursorValue(L"Speed", 0) == 50 && channels.cursorValue(L"Speed", 1) == 42.5; }));
    // Gives "50.0" and "42.5" below. "Gear" gets no such setting and therefore shows as "3".
    channels.setDecimalPlaces(L"Speed", 1);
    ryn::ChannelLimits alarms;
    alarms.max.enabled = true;
    // Lies between the two values: 50 is above it and 42.5 below, so each layer must be tested
    // with its own value for the flags to differ.
    alarms.max.value = 45;
    channels.setAlarms(L"Speed", alarms);

    ryn::LogValueSource source;
    source.setProject(&project);
    source.setChannel(L"Speed");
    // The channel is named twice, in the source and in the call; the two must agree, and each
    // later step changes both.
    const NumberReading reading = ryn::readNumber(source, L"Speed", &project, true);
    EXPECT_EQ(reading.mainText, L"50.0");
    EXPECT_EQ(reading.overlayText, L"42.5");
    EXPECT_TRUE(reading.overlayShown);
    EXPECT_TRUE(reading.mainAlarm) << "above the high limit";
    EXPECT_FALSE(reading.overlayAlarm) << "the overlay's own value is within it";
    EXPECT_TRUE(reading.readable);

    // Rebinding the same source to a name found in neither log gives a dash for both layers and
    // clears the alarm that "Speed" had raised.
    source.setChannel(L"Missing");
    const NumberReading missing = ryn::readNumber(source, L"Missing", &project, true);
    EXPECT_EQ(missing.mainText, L"-") << "a channel no log has is not a measured zero";
    EXPECT_EQ(missing.overlayText, L"-");
    EXPECT_FALSE(missing.mainAlarm);
    EXPECT_FALSE(missing.readable);

    source.setChannel(L"Gear");
    const NumberReading mainOnly = ryn::readNumber(source, L"Gear", &project, true);
    EXPECT_EQ(mainOnly.mainText, L"3");
    EXPECT_EQ(mainOnly.overlayText, L"-") << "the overlay's log has no such channel";
}

} // namespace
