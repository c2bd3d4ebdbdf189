/*
 * Checks threshold bands as plain values: defaults, equality, both archive forms, derived
 * out-of-range colours, bound texts and the table model over them. The fixture builds small values
 * and carries them through an archive in either direction, so that a test can compare what was
 * loaded with what was saved. The XML form has named elements and attributes, and what a text
 * leaves out keeps its default. The flat form is a run of bytes without names, so there the
 * reading order must match the writing order exactly.
 */
#include "gauges_thresholds.h"
#include "gauges_thresholdsmodel.h"

#include "ulvo_archivexml.h"
#include "ulvo_gradient.h"
#include "ulvo_memorystream.h"
#include "ulvo_modelrowmap.h"
#include "ulvo_predefinedgradients.h"
#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ryn
{
namespace
{

using ulvo::String;
using ulvo::gui::wx::Gradient;
using ulvo::gui::wx::SmartColour;
using ulvo::gui::wx::SmartGradient;

class GaugeThresholdsTest : public ::testing::Test
{
protected:
    // The tests name Predefined/GreenOrangeRed, the gradient a default band refers to, so the
    // named gradients are registered before a test makes its first band.
    void SetUp() override { ulvo::gui::wx::registerPredefinedGradients(); }

    // Sets the bounds alone. Colour, gradient and shading keep their defaults, so band(0, 0)
    // equals a default band.
    static GaugeThreshold band(double minimum, double maximum)
    {
        GaugeThreshold made;
        made.minimum = minimum;
        made.maximum = maximum;
        return made;
    }
    // Both stops get the same second argument, so gradients made here differ in their colours
    // alone.
    static SmartGradient twoStops(const char* first, const char* last)
    {
        return SmartGradient(
            Gradient(Gradient::Stop(SmartColour(first), 0.5), Gradient::Stop(SmartColour(last), 0.5)));
    }
    // Turns a colour into the text it refers to, such as Named/Red, so that a failed comparison
    // prints a readable name.
    static String reference(const SmartColour& colour)
    {
        String text;
        colour.getReferenceText(text);
        return text;
    }

    // The value can't be const, because serialize is the one method for both directions and the
    // archive's mode decides whether it reads or writes. The element name must match the one
    // loadedXml enters.
    static String savedXml(GaugeThresholds& value)
    {
        ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
        saving.enterChild(L"threshold_markers");
        value.serialize(saving);
        saving.leaveChild();
        String text;
        saving.toString(text, false);
        return text;
    }
    // Starts from a default value, so a field the text doesn't mention shows its default
    // afterwards. The check is an EXPECT because a fatal ASSERT can't be used in a function that
    // returns a value.
    static GaugeThresholds loadedXml(const String& text)
    {
        GaugeThresholds value;
        ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
        loading.fromString(text);
        EXPECT_TRUE(loading.enterChild(L"threshold_markers"));
        value.serialize(loading);
        loading.leaveChild();
        return value;
    }
    // A flat archive holding the three state colours and then whatever `rest` writes.
    static std::string flatBytes(const std::function<void(ulvo::Archive&)>& rest)
    {
        ulvo::TStdStringStream stream;
        ulvo::Archive saving(&stream, ulvo::Archive::kSaving);
        for (int colour = 0; colour < 3; ++colour)
        {
            // These texts must come before the count and the bands: without names in the stream, a
            // missing one would make the reader take later bytes for a colour.
            String reference(L"Named/Blue");
            saving.text(reference);
        }
        rest(saving);
        return stream.str();
    }
    static void loadFlat(const std::string& bytes, GaugeThresholds& value)
    {
        ulvo::TStdStringStream stream;
        stream.write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Goes back to the first byte, as reading would otherwise begin where the write ended.
        stream.seek(0, 0);
        ulvo::Archive loading(&stream, ulvo::Archive::kLoading);
        value.serialize(loading);
    }
};

// A solid band still carries a gradient, so switching its shading has something to show at once.
TEST_F(GaugeThresholdsTest, ADefaultBandIsARedSolidBandOverNothing)
{
    const GaugeThreshold made;
    EXPECT_EQ(0.0, made.minimum);
    EXPECT_EQ(0.0, made.maximum);
    EXPECT_EQ(kShadingSolid, made.shadingType);
    EXPECT_EQ(String("Named/Red"), reference(made.colour));
    String gradient;
    made.gradient.referenceText(gradient);
    EXPECT_EQ(String("Predefined/GreenOrangeRed"), gradient);
    EXPECT_TRUE(made.colour.isDefault());
    EXPECT_TRUE(made.gradient.isDefault());
}

TEST_F(GaugeThresholdsTest, EqualityComparesEveryBandFieldAndEachStateColour)
{
    GaugeThresholds base;
    base.bands = {band(0, 10), band(10, 20)};
    struct Case
    {
        const char* change;
        std::function<void(GaugeThresholds&)> apply;
    };
    // Each row changes one thing, so a comparison that skips it fails under that row's name.
    // Reversing {0..10, 10..20} keeps the same bands and so tests the order alone; dropping the
    // last one tests lists of unequal length.
    const Case cases[] = {
        {"invalid colour alone", [](GaugeThresholds& v) { v.invalid = SmartColour("Named/Blue"); }},
        {"out-of-range low", [](GaugeThresholds& v) { v.oorLow = SmartColour("Named/Blue"); }},
        {"out-of-range high", [](GaugeThresholds& v) { v.oorHigh = SmartColour("Named/Blue"); }},
        {"a maximum", [](GaugeThresholds& v) { v.bands.back().maximum = 21; }},
        {"a colour", [](GaugeThresholds& v) { v.bands.front().colour = SmartColour("Named/Blue"); }},
        {"a gradient",
         [](GaugeThresholds& v) { v.bands.front().gradient = twoStops("Named/Green", "Named/Blue"); }},
        {"a shading", [](GaugeThresholds& v) { v.bands.front().shadingType = kShadingGradient; }},
        {"the band order", [](GaugeThresholds& v) { v.bands.reverse(); }},
        {"one band fewer", [](GaugeThresholds& v) { v.bands.pop_back(); }},
    };
    // The unchanged copy comes first: an operator that answered false for everything would
    // otherwise pass all the rows.
    GaugeThresholds copy = base;
    EXPECT_TRUE(copy == base);
    for (const Case& c : cases)
    {
        GaugeThresholds changed = base;
        c.apply(changed);
        EXPECT_FALSE(changed == base) << c.change;
    }
}

// Bounds compare as plain doubles, and NaN differs from itself. Even value == value is false, so
// the operator takes no shortcut for the same object, and code that skips equal values will see
// such a band as changed every time.
TEST_F(GaugeThresholdsTest, ANaNBoundNeverEqualsEvenItsOwnCopy)
{
    GaugeThresholds value;
    value.bands = {band(std::numeric_limits<double>::quiet_NaN(), 10)};
    const GaugeThresholds copy = value;
    EXPECT_FALSE(copy == value);
    EXPECT_FALSE(value == value);
}

TEST_F(GaugeThresholdsTest, XmlKeepsBandsInOrderAndWritesOnlyTheSelectedShading)
{
    GaugeThresholds value;
    value.oorLow = SmartColour("Named/Blue");
    value.invalid = SmartColour("#102030");
    GaugeThreshold solid = band(-1.5, 2.25);
    solid.colour = SmartColour("Named/Green");
    GaugeThreshold shaded = band(2.25, 1e300);
    shaded.shadingType = kShadingGradient;
    shaded.gradient = twoStops("Named/Green", "Named/Blue");
    // Yellow occurs nowhere else in this value, so finding it in the text would prove that the
    // unselected shading was written too.
    shaded.colour = SmartColour("Named/Yellow");
    value.bands = {solid, shaded};

    const String text = savedXml(value);
    EXPECT_NE(text.Find(L"shading_type=\"Gradient\""), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(L"shading_type=\"Solid\""), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(L"Named/Yellow"), wxNOT_FOUND) << "the gradient band wrote its colour: " << text;

    const GaugeThresholds loaded = loadedXml(text);
    ASSERT_EQ(2u, loaded.bands.size());
    EXPECT_TRUE(loaded.bands.front() == solid);
    // The loaded band has the default red and not the yellow it was saved with: a round trip drops
    // whatever the shading doesn't select.
    EXPECT_EQ(String("Named/Red"), reference(loaded.bands.back().colour));
    EXPECT_TRUE(loaded.bands.back().gradient == shaded.gradient);
    EXPECT_EQ(1e300, loaded.bands.back().maximum);
    EXPECT_TRUE(loaded.oorLow == value.oorLow);
    EXPECT_TRUE(loaded.invalid == value.invalid);
}

// The first item's unknown shading falls back to solid, so it equals a new band. The second gives
// a minimum of 3 and no maximum, which stays 0: reading doesn't put the bounds in order.
TEST_F(GaugeThresholdsTest, ReadingMissingOrUnknownValuesKeepsTheDefaults)
{
    const GaugeThresholds loaded = loadedXml(
        L"<threshold_markers><item shading_type=\"Plaid\"/><item minimum=\"3\" shading_type=\"Gradient\"/>"
        L"</threshold_markers>");
    ASSERT_EQ(2u, loaded.bands.size());
    EXPECT_TRUE(loaded.bands.front() == GaugeThreshold());
    EXPECT_EQ(3.0, loaded.bands.back().minimum);
    EXPECT_EQ(0.0, loaded.bands.back().maximum);
    EXPECT_EQ(kShadingGradient, loaded.bands.back().shadingType);

    // Starting from gradient shows that a failed parse still writes solid to its output. The match
    // is case-sensitive, so "solid" is not "Solid".
    ShadingType type = kShadingGradient;
    EXPECT_FALSE(parseShadingType(L"solid", type));
    EXPECT_EQ(kShadingSolid, type);
    // A number outside the enumeration gives an empty name.
    EXPECT_EQ(String(), shadingTypeName(static_cast<ShadingType>(7)));
}

TEST_F(GaugeThresholdsTest, AFlatArchiveRoundTripsWithTheShadingAsANumber)
{
    GaugeThresholds value;
    value.oorHigh = SmartColour("Named/Blue");
    GaugeThreshold shaded = band(1, 2);
    shaded.shadingType = kShadingGradient;
    shaded.gradient.parse(L"Predefined/GreenOrangeRed");
    GaugeThreshold solid = band(0, 1);
    solid.colour = SmartColour("#102030");
    value.bands = {solid, shaded};
    ulvo::TStdStringStream stream;
    {
        // The inner scope ends the saving archive before the stream is rewound and read.
        ulvo::Archive saving(&stream, ulvo::Archive::kSaving);
        value.serialize(saving);
    }
    stream.seek(0, 0);
    GaugeThresholds loaded;
    // Three bands are already there, so ending up with the two saved ones shows that loading
    // replaces the list and doesn't append to it.
    loaded.bands = {band(7, 8), band(8, 9), band(9, 10)};
    ulvo::Archive loading(&stream, ulvo::Archive::kLoading);
    loaded.serialize(loading);
    EXPECT_TRUE(loaded == value);
}

TEST_F(GaugeThresholdsTest, AFlatCountBeyondTheCapOrTheBytesLeftIsAnArchiveErrorThatLeavesTheBands)
{
    GaugeThresholds target;
    target.bands = {band(1, 2)};
    const std::string tooMany = flatBytes(
        [](ulvo::Archive& archive)
        {
            // One more than the cap, with all the bands really written, so the input is long
            // enough and only the cap can refuse it.
            std::uint32_t count = GaugeThresholds::kMaxArchivedBands + 1;
            archive.value(count);
            for (std::uint32_t i = 0; i < count; ++i)
                GaugeThreshold().serialize(archive);
        });
    EXPECT_THROW(loadFlat(tooMany, target), ulvo::ArchiveCorruptedException);
    EXPECT_EQ(1u, target.bands.size());

    const std::string shortInput = flatBytes(
        [](ulvo::Archive& archive)
        {
            // No band follows this count. The read failure, instead of the corruption error above,
            // shows that 5000 is within the cap and that the missing bytes stop the load.
            std::uint32_t count = 5000;
            archive.value(count);
        });
    EXPECT_THROW(loadFlat(shortInput, target), ulvo::ArchiveReadFailException);
    EXPECT_EQ(1u, target.bands.size()) << "bands were made for a count the input cannot hold";
}

// The low colour comes from the band with the smallest minimum, the high one from the band with
// the largest maximum. Both minima are 0, so the earlier band gives red; 20 beats 10, so the
// shaded band gives the last stop of its gradient, blue.
TEST_F(GaugeThresholdsTest, OutOfRangeColoursComeFromTheExtremeBandsAndTheEarlierWinsATie)
{
    GaugeThresholds value;
    value.invalid = SmartColour("Named/Yellow");
    GaugeThreshold red = band(0, 10);
    red.colour = SmartColour("Named/Red");
    GaugeThreshold shaded = band(0, 20);
    shaded.shadingType = kShadingGradient;
    shaded.gradient = twoStops("Named/Green", "Named/Blue");
    value.bands = {red, shaded};
    value.deriveOutOfRangeColours();
    EXPECT_EQ(String("Named/Red"), reference(value.oorLow));
    EXPECT_EQ(String("Named/Blue"), reference(value.oorHigh));
    EXPECT_EQ(String("Named/Yellow"), reference(value.invalid));

    // This band stands last, but -5 is now the smallest minimum, so it decides the low colour with
    // its gradient's first stop, green.
    GaugeThreshold lower = band(-5, 1);
    lower.shadingType = kShadingGradient;
    lower.gradient = twoStops("Named/Green", "Named/Blue");
    value.bands.push_back(lower);
    value.deriveOutOfRangeColours();
    EXPECT_EQ(String("Named/Green"), reference(value.oorLow));

    // Without bands there is nothing to derive from, and the colours stay as they were.
    GaugeThresholds none;
    none.oorLow = SmartColour("Named/Blue");
    none.deriveOutOfRangeColours();
    EXPECT_EQ(String("Named/Blue"), reference(none.oorLow));
}

// The setters answer whether the text was taken. An empty text is not refused but counts as 0.
TEST_F(GaugeThresholdsTest, BoundTextsThatAreNoNumberKeepTheBound)
{
    GaugeThreshold edited = band(4, 5);
    EXPECT_FALSE(edited.setMinimum(L"x1"));
    EXPECT_FALSE(edited.setMaximum(L"abc"));
    EXPECT_EQ(4.0, edited.minimum);
    EXPECT_EQ(5.0, edited.maximum);
    EXPECT_TRUE(edited.setMinimum(L"-2.5e3"));
    EXPECT_EQ(-2500.0, edited.minimum);
    EXPECT_TRUE(edited.setMaximum(L""));
    EXPECT_EQ(0.0, edited.maximum);
}

TEST_F(GaugeThresholdsTest, TheTableShowsEightDigitsAndSortsByText)
{
    GaugeThresholdsModel model;
    GaugeThreshold shaded = band(9, 1.0 / 3.0);
    shaded.shadingType = kShadingGradient;
    model.append(shaded);
    model.append(band(10, 20));
    // Columns 0 to 3 are minimum, maximum, shading and colour. The last shows the gradient's name
    // or the colour's, whichever the band's shading selects.
    const GaugeThresholdFieldTraits& traits = model.traits();
    EXPECT_EQ(String("Minimum"), traits.columnTitle(0));
    EXPECT_EQ(String("Colour"), traits.columnTitle(3));
    EXPECT_EQ(String("0.33333333"), traits.getDisplayText(shaded, 1));
    EXPECT_EQ(String("Gradient"), traits.getDisplayText(shaded, 2));
    EXPECT_EQ(String("Predefined/GreenOrangeRed"), traits.getDisplayText(shaded, 3));
    EXPECT_EQ(String("Named/Red"), traits.getDisplayText(band(0, 0), 3));

    // Sorting rearranges the row map and leaves the bands where they are, so each call starts from
    // a fresh map. The minima are 9 in row 0 and 10 in row 1; as texts, '1' comes before '9',
    // which puts row 1 first when ascending.
    const auto sorted = [&model](ulvo::ModelSortMode mode)
    {
        ulvo::ModelRowMap rows(4);
        rows.push_back(0);
        rows.push_back(1);
        model.sort(nullptr, rows, 0, mode);
        return std::vector<int>(rows.begin(), rows.end());
    };
    EXPECT_EQ((std::vector<int>{1, 0}), sorted(ulvo::ModelSortMode::Ascending))
        << "\"10\" sorts before \"9\"";
    EXPECT_EQ((std::vector<int>{0, 1}), sorted(ulvo::ModelSortMode::Descending));
}

} // namespace
} // namespace ryn
