/*
 * Tests the settings kept for a channel: limit pairs, outward rounding of ranges, merging of
 * automatic ranges, interpolation names and the archive format. The limit and rounding tests fix
 * the arithmetic on which the merge tests build. The archive tests save and load maps, then
 * compare two routes for the same job: reading through a memento against reading the XML archive,
 * and writing with the plain archive class against writing with a derived one. There one route
 * supplies the expected result for the other, so a change to the format must reach both.
 */
#include "log_channelcelltexts.h"
#include "log_channelinfo.h"
#include "log_channelproperties.h"

#include "ulvo_archivememento.h"
#include "ulvo_archivexml.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using ryn::ChannelLimit;
using ryn::ChannelLimits;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Both styles are left at 0. That matters wherever whole pairs are compared, since equality covers
// the style too.
ChannelLimits limits(bool minOn, double minValue, bool maxOn, double maxValue)
{
    return ChannelLimits{ChannelLimit{minOn, minValue, 0}, ChannelLimit{maxOn, maxValue, 0}};
}

// The result is 0 for inside, 1 for below the minimum and 2 for above the maximum. The comparisons
// are strict and a disabled end is skipped.
TEST(ChannelLimitPairTest, TestsTheLowerLimitFirstAndKeepsValuesAtALimitInside)
{
    struct Case
    {
        ChannelLimits pair;
        double x;
        int expected;
    };
    // With the minimum above the maximum, the order of the two checks shows: 7 breaks both limits
    // and gives 1, because 7 < 10 is asked first. 10 is not below 10, so it goes on to 10 > 5 and
    // gives 2.
    const ChannelLimits crossed = limits(true, 10, true, 5);
    const Case cases[] = {
        {limits(false, 0, false, 0), -1e9, 0},
        {crossed, 7, 1},
        {crossed, 12, 2},
        {crossed, 3, 1},
        {crossed, 10, 2},
        {limits(true, 10, true, 20), 10, 0},
        {limits(true, 10, true, 20), 20, 0},
        {limits(true, 10, true, 20), NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pair.test(c.x), c.expected) << c.x;
    EXPECT_EQ(limits(true, 10, false, 0).test(ulvocom::Var::fromSigned(9)), 1);
}

// The value of a disabled end counts as well: 2 and 3 differ although the maximum is off. A NaN
// makes a pair unequal even to an identical one, so a comparison that may meet NaN needs its own
// rule, as in differenceBetween.
TEST(ChannelLimitPairTest, EqualityComparesAllSixFieldsAndNeverANaN)
{
    EXPECT_EQ(limits(true, 1, false, 2), limits(true, 1, false, 2));
    EXPECT_NE(limits(true, 1, false, 2), limits(true, 1, false, 3));
    ChannelLimits styled = limits(true, 1, false, 2);
    styled.max.style = 3;
    EXPECT_NE(styled, limits(true, 1, false, 2));
    EXPECT_NE(limits(true, NAN, false, 0), limits(true, NAN, false, 0));
}

TEST(ChannelLimitPairTest, ArchiveRoundTripAndAMissingEndIsKept)
{
    ChannelLimits pair{ChannelLimit{true, -2.5, 3}, ChannelLimit{false, 7.25, 1}};
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"alarms");
    pair.serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_NE(xml.find(L"<min enabled=\"1\" value=\"-2.5\" style=\"3\"/>"), ulvo::String::npos) << xml;

    ChannelLimits read;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"alarms");
    read.serialize(in);
    in.leaveChild();
    EXPECT_EQ(read, pair);

    // The text holds a min but no max. Loading overwrites the minimum with 4 and leaves the
    // maximum at 99, so what the pair held before acts as the default.
    ChannelLimits kept = limits(false, 0, true, 99);
    ulvo::ArchiveXml partial(ulvo::Archive::kLoading);
    partial.fromString(L"<alarms><min enabled=\"1\" value=\"4\" style=\"0\"/></alarms>");
    partial.enterChild(L"alarms");
    kept.serialize(partial);
    partial.leaveChild();
    EXPECT_EQ(kept, limits(true, 4, true, 99));
}

// The step is the span rounded up to 1, 2 or 5 times a power of ten, and the ends move outward to
// multiples of it. For -80 to -10 the span 70 gives the step 100, hence -100 and 0.
TEST(RangeRoundingTest, RoundsOutwardWithOneStepOrOnePerSideAcrossZero)
{
    struct Case
    {
        double lo, hi, expectedLo, expectedHi;
    };
    // A range across zero gets one step per side: -3 goes to -5 and 7 to 10, where a single step
    // for the span 10 would give -10. Swapped ends are put in order and an empty span stays as it
    // is. 1e308 to 1.7e308 is left alone, because the step 1e308 would push the upper end past the
    // largest double.
    const Case cases[] = {
        // A lap's speed: the step of the whole span 180 is 200.
        {50, 230, 0, 400}, {0, 80, 0, 100},     {0, 120, 0, 200},
        {-3, 7, -5, 10},   {7, -3, -5, 10},     {0.01, 0.04, 0, 0.05},
        {5, 5, 5, 5},      {-80, -10, -100, 0}, {1e308, 1.7e308, 1e308, 1.7e308},
    };
    for (const Case& c : cases)
    {
        double lo = c.lo;
        double hi = c.hi;
        ryn::roundRangeOutward(lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.expectedLo) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(hi, c.expectedHi) << c.lo << " " << c.hi;
    }
    // The step keeps the sign of its argument. Zero, infinity and NaN give no usable magnitude and
    // fall back to 1, so a caller that divides by the step meets no zero there.
    EXPECT_DOUBLE_EQ(ryn::rangeStep(37), 50);
    EXPECT_DOUBLE_EQ(ryn::rangeStep(-0.03), -0.05);
    EXPECT_EQ(ryn::rangeStep(0), 1);
    EXPECT_EQ(ryn::rangeStep(kInf), 1);
    EXPECT_EQ(ryn::rangeStep(NAN), 1);
}

ryn::LogChannelInfoPtr definitionWithAutoRange(double lo, double hi)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = L"Speed";
    info->autoLimitsMin = lo;
    info->autoLimitsMax = hi;
    return info;
}

// A range is rounded before it is united: 0 to 80 becomes 0 to 100, and 10 to 120, with the span
// 110 and the step 200, becomes 0 to 200. The record is cleared first because a merge adds to the
// range it already holds.
TEST(ChannelRangeMergeTest, UnitesTheRoundedAutomaticRangesOfEveryFile)
{
    ryn::ChannelProperties record;
    ryn::clearComputedRanges(record);
    ryn::mergeChannelRange(record, *definitionWithAutoRange(0, 80));
    EXPECT_EQ(record.autoRange, limits(true, 0, true, 100));
    EXPECT_EQ(record.viewRange, limits(true, 0, true, 100));
    ryn::mergeChannelRange(record, *definitionWithAutoRange(10, 120));
    EXPECT_EQ(record.autoRange, limits(true, 0, true, 200));
    EXPECT_EQ(record.viewRange, limits(true, 0, true, 200));

    // A typed minimum replaces the computed one; the styles follow the setting once united.
    record.limits.min = ChannelLimit{true, -10, 3};
    // Clearing drops the computed ranges but keeps the typed limit, so the merges that follow can
    // apply it again. The view then starts at -10, while its maximum still comes from the
    // automatic ranges.
    ryn::clearComputedRanges(record);
    ryn::mergeChannelRange(record, *definitionWithAutoRange(0, 80));
    ryn::mergeChannelRange(record, *definitionWithAutoRange(10, 120));
    EXPECT_DOUBLE_EQ(record.viewRange.min.value, -10);
    EXPECT_DOUBLE_EQ(record.viewRange.max.value, 200);
    EXPECT_EQ(record.viewRange.min.style, 3);
}

// A channel is listed under its name and its identity name, so every recompute merges it twice;
// the rounded range must not be rounded once more (0 to 400 would become 0 to 500).
TEST(ChannelRangeMergeTest, MergingTheSameRangeAgainChangesNothing)
{
    ryn::ChannelProperties record;
    ryn::clearComputedRanges(record);
    // 70 to 250 has the span 180 and the step 200, which gives 0 to 400. Uniting that with itself
    // changes nothing, so the merge has to round the incoming range and not the stored one.
    const ryn::LogChannelInfoPtr speed = definitionWithAutoRange(70, 250);
    for (int merge = 1; merge <= 3; ++merge)
    {
        ryn::mergeChannelRange(record, *speed);
        EXPECT_EQ(record.autoRange, limits(true, 0, true, 400)) << merge;
        EXPECT_EQ(record.viewRange, limits(true, 0, true, 400)) << merge;
    }
    // One merge after clearing must give the same range as three merges, so the result does not
    // depend on how often the channel was listed.
    ryn::clearComputedRanges(record);
    ryn::mergeChannelRange(record, *speed);
    EXPECT_EQ(record.viewRange, limits(true, 0, true, 400));
}

TEST(ChannelRangeMergeTest, EndsWithoutDataStayOutOfTheUnion)
{
    ryn::ChannelProperties record;
    ryn::clearComputedRanges(record);
    ryn::mergeChannelRange(record, *definitionWithAutoRange(-3, 7));
    EXPECT_EQ(record.viewRange, limits(true, -5, true, 10));
    // The infinite maximum is left out of the union; otherwise the upper end would become
    // infinite. The finite 0 beside it already lies within -5 to 10.
    ryn::mergeChannelRange(record, *definitionWithAutoRange(0, kInf));
    EXPECT_EQ(record.autoRange, limits(true, -5, true, 10));
    EXPECT_EQ(record.viewRange, limits(true, -5, true, 10));

    // Automatic limits of 0 and 0 with infinite data limits describe a channel without data. The
    // ends checked here stay disabled, which is not the same as an enabled range from 0 to 0.
    ryn::ChannelProperties empty;
    ryn::LogChannelInfoPtr noData = definitionWithAutoRange(0, 0);
    noData->dataLimitsMin = -kInf;
    noData->dataLimitsMax = kInf;
    ryn::mergeChannelRange(empty, *noData);
    EXPECT_FALSE(empty.autoRange.min.enabled);
    EXPECT_FALSE(empty.viewRange.max.enabled);
}

// fromName turns unknown text into kDefault, while name gives an empty text for an unknown code,
// so the two are not inverse for every integer. Text is not trimmed: "Cubic " with its trailing
// blank reads as the default.
TEST(InterpolationNameTest, UnknownNamesReadAsDefaultAndUnknownCodesWriteNothing)
{
    EXPECT_EQ(ryn::interpolation::fromName(L"Cubic"), 3);
    EXPECT_EQ(ryn::interpolation::fromName(L"MultiSelect"), -3);
    EXPECT_EQ(ryn::interpolation::fromName(L"Spline"), ryn::interpolation::kDefault);
    // Names are read in any case, and a longer or shorter one is no name of the table.
    EXPECT_EQ(ryn::interpolation::fromName(L"cUBIC"), 3);
    EXPECT_EQ(ryn::interpolation::fromName(L"LINEAR"), 1);
    EXPECT_EQ(ryn::interpolation::fromName(L"Cubic "), ryn::interpolation::kDefault);
    EXPECT_EQ(ryn::interpolation::fromName(L"Cubi"), ryn::interpolation::kDefault);
    EXPECT_EQ(ryn::interpolation::name(-1), L"Undefined");
    EXPECT_EQ(ryn::interpolation::name(7), L"");
}

// Saves the map, loads the text into a second map and returns that one. The parameter is not const
// because serializeChannelProperties serves both directions through one reference. The text is
// handed out when xml is not null.
ryn::ChannelPropertiesMap roundTrip(ryn::ChannelPropertiesMap& map, ulvo::String* xml = nullptr)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"properties");
    ryn::serializeChannelProperties(out, map);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    if (xml)
        *xml = text;
    ryn::ChannelPropertiesMap read;
    // This record is absent from the text, so the caller can tell whether loading replaces the map
    // or adds to it.
    read[L"Stale"].decimalPlaces = 4;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"properties");
    ryn::serializeChannelProperties(in, read);
    in.leaveChild();
    return read;
}

TEST(ChannelPropertiesArchiveTest, RoundTripKeepsEveryArchivedFieldAndReplacesTheMap)
{
    ryn::ChannelPropertiesMap map;
    ryn::ChannelProperties& speed = map[L"Speed"];
    speed.colour = ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{10, 20, 30, 255});
    speed.globalColourOverride = true;
    speed.alarms = limits(false, 0, true, 250);
    speed.limits = ChannelLimits{ChannelLimit{true, 0, 3}, ChannelLimit{true, 300, 2}};
    // The view range is not archived. It is enabled here so that the check after loading can find
    // its minimum disabled.
    speed.viewRange = limits(true, 1, true, 2);
    speed.decimalPlaces = 2;
    speed.displayUnits = ulvo::units::UnitID(L"km/h", L"velocity");
    speed.userBaseUnits = ulvo::units::UnitID(L"m/s", L"velocity");
    speed.baseUnitLookup[ulvo::units::UnitID(L"m/s", L"velocity")] = ulvo::units::UnitID(L"mph", L"velocity");
    speed.interpolation = ryn::interpolation::kCosine;
    speed.zeroOffset = false;
    map[L"RPM"];

    ulvo::String xml;
    ryn::ChannelPropertiesMap read = roundTrip(map, &xml);
    // Interpolation is archived by name and not by code, and the zero offset as an element of its
    // own. Loading relies on these spellings, so changing one changes the format.
    EXPECT_NE(xml.find(L"interpolation=\"Cosine\""), ulvo::String::npos) << xml;
    EXPECT_NE(xml.find(L"<zero_offset>0</zero_offset>"), ulvo::String::npos) << xml;
    // Name order: "RPM" before "Speed".
    EXPECT_LT(xml.find(L"name=\"RPM\""), xml.find(L"name=\"Speed\""));

    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.count(L"Stale"), 0u);
    const ryn::ChannelProperties& back = read.at(L"Speed");
    EXPECT_EQ(back.colour.colour(), (ulvo::gui::wx::Colour{10, 20, 30, 255}));
    EXPECT_TRUE(back.globalColourOverride);
    EXPECT_EQ(back.alarms, speed.alarms);
    EXPECT_EQ(back.limits, speed.limits);
    EXPECT_FALSE(back.viewRange.min.enabled);
    EXPECT_EQ(back.decimalPlaces, 2);
    EXPECT_EQ(back.displayUnits, speed.displayUnits);
    EXPECT_EQ(back.userBaseUnits, speed.userBaseUnits);
    EXPECT_EQ(back.baseUnitLookup, speed.baseUnitLookup);
    EXPECT_EQ(back.interpolation, ryn::interpolation::kCosine);
    EXPECT_FALSE(back.zeroOffset);
    EXPECT_TRUE(read.at(L"RPM").zeroOffset);
}

TEST(ChannelPropertiesArchiveTest, UnknownInterpolationAndMissingFieldsLoadAsDefaults)
{
    ryn::ChannelPropertiesMap read;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // Both items carry the key "Gear" and end in one record. The second has no decimal_places, yet
    // the 1 from the first stays: a repeated key reads over the record without resetting it.
    in.fromString(L"<properties><item><key name=\"Gear\"/><value interpolation=\"Spline\" "
                  L"decimal_places=\"1\"/></item><item><key name=\"Gear\"/><value "
                  L"global_colour_override=\"1\"/></item></properties>");
    in.enterChild(L"properties");
    ryn::serializeChannelProperties(in, read);
    in.leaveChild();
    ASSERT_EQ(read.size(), 1u);
    const ryn::ChannelProperties& gear = read.at(L"Gear");
    EXPECT_EQ(gear.interpolation, ryn::interpolation::kDefault);
    EXPECT_EQ(gear.decimalPlaces, 1);
    EXPECT_TRUE(gear.globalColourOverride);
    EXPECT_TRUE(gear.zeroOffset);
    EXPECT_EQ(gear.colour, ulvo::gui::wx::SmartColour());
}

// The archived fields of two maps, or where they first differ.
std::string differenceBetween(const ryn::ChannelPropertiesMap& a, const ryn::ChannelPropertiesMap& b)
{
    // The loop advances both iterators but checks one for the end, so unequal sizes must return
    // first; otherwise right could run past its map.
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
    {
        const ryn::ChannelProperties& x = left->second;
        const ryn::ChannelProperties& y = right->second;
        const std::string name = left->first.text().utf8_string();
        const auto sameLimits = [](const ChannelLimits& p, const ChannelLimits& q)
        {
            // Two NaN values count as equal here, unlike in the equality of ChannelLimits. Without
            // this, a NaN that both routes read alike would be reported as a difference.
            const auto same = [](const ChannelLimit& m, const ChannelLimit& n)
            {
                return m.enabled == n.enabled && m.style == n.style &&
                       (m.value == n.value || (std::isnan(m.value) && std::isnan(n.value)));
            };
            return same(p.min, q.min) && same(p.max, q.max);
        };
        // Records are paired by position, so the names are compared before the fields. A later
        // message then speaks of one channel and not of two unrelated ones.
        if (!(left->first == right->first))
            return "names " + name;
        if (!(x.colour == y.colour) || x.globalColourOverride != y.globalColourOverride)
            return name + " colour";
        if (!sameLimits(x.alarms, y.alarms) || !sameLimits(x.limits, y.limits))
            return name + " limits";
        if (x.decimalPlaces != y.decimalPlaces || x.interpolation != y.interpolation ||
            x.zeroOffset != y.zeroOffset)
            return name + " numbers";
        if (!(x.displayUnits == y.displayUnits) || !(x.userBaseUnits == y.userBaseUnits) ||
            x.baseUnitLookup != y.baseUnitLookup)
            return name + " units";
    }
    return {};
}

// Reads the records once through a memento, which takes the walk by names, and once through the
// XML archive itself; both must agree, also on throwing and on what a throw leaves behind.
void expectBothReadsAgree(const wchar_t* records)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(ulvo::String(L"<properties>") + records + L"</properties>");
    ASSERT_TRUE(in.enterChild(L"properties"));
    // The memento is taken while the archive stands inside the properties element, so both reads
    // start at the same place.
    const ulvo::RCPtr<ulvo::ArchiveMemento> walk = in.createMemento();
    // Each route has a fresh map and its own try block, so a throw in the first does not skip the
    // second. What a map holds when its read throws is kept and compared too.
    ryn::ChannelPropertiesMap byNames;
    ryn::ChannelPropertiesMap direct;
    bool namesThrew = false;
    bool directThrew = false;
    try
    {
        ryn::serializeChannelProperties(*walk, byNames);
    }
    catch (const ulvo::Exception&)
    {
        namesThrew = true;
    }
    try
    {
        ryn::serializeChannelProperties(in, direct);
    }
    catch (const ulvo::Exception&)
    {
        directThrew = true;
    }
    in.leaveChild();
    EXPECT_EQ(namesThrew, directThrew) << ulvo::String(records).utf8_string();
    EXPECT_EQ(differenceBetween(byNames, direct), "") << ulvo::String(records).utf8_string();
}

TEST(ChannelPropertiesArchiveTest, ReadStraightFromTheDocumentAgreesWithTheWalkByNames)
{
    ryn::ChannelPropertiesMap map;
    ryn::ChannelProperties& speed = map[L"Speed \u20ac"];
    speed.colour = ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{10, 20, 30, 255});
    speed.alarms = limits(false, -1.25e-7, true, 250);
    speed.limits = ChannelLimits{ChannelLimit{true, 0, 3}, ChannelLimit{true, 300, 2}};
    speed.decimalPlaces = 2;
    speed.displayUnits = ulvo::units::UnitID(L"km/h", L"velocity");
    speed.baseUnitLookup[ulvo::units::UnitID(L"m/s", L"velocity")] = ulvo::units::UnitID(L"mph", L"velocity");
    speed.interpolation = ryn::interpolation::kCubic;
    speed.zeroOffset = false;
    map[L"RPM"];
    ulvo::String written;
    roundTrip(map, &written);
    const std::size_t open = written.find(L"<properties>");
    const std::size_t close = written.rfind(L"</properties>");
    ASSERT_NE(open, ulvo::String::npos);
    ASSERT_NE(close, ulvo::String::npos);
    // The opening tag has 12 characters, so this cuts out what lies between the tags.
    // expectBothReadsAgree puts its own pair around the records.
    const ulvo::String records = written.substr(open + 12, close - open - 12);
    expectBothReadsAgree(records.wc_str());

    // The rows carry no expected values: a row passes when both routes give the same records and
    // agree on whether they throw. Text that fails to load is therefore a valid row. The rows
    // leave out the enclosing properties element, which the helper adds.
    const wchar_t* const hostile[] = {
        // Repeated names: the first child or item of each counts; a repeated key reads over.
        L"<item><key name=\"A\"/><key name=\"B\"/><value decimal_places=\"3\"><colour value=\"#FF0000\"/>"
        L"<colour value=\"#00FF00\"/><alarms><min enabled=\"1\" value=\"2\"/><min enabled=\"0\"/></alarms>"
        L"</value><value decimal_places=\"4\"/></item><item><key name=\"A\"/><value "
        L"interpolation=\"Hold\"/></item>",
        // Texts around the elements, comments, unknown children, missing key and value.
        L"\n  <!-- c --><item>\n <other/><value global_colour_override=\"1\">\n  <limits>\n   <max "
        L"enabled=\"1\" value=\"12.5\" style=\"4\"/></limits></value></item><item/><Item><key "
        L"name=\"X\"/></Item>",
        // Flags and numbers in every form the text reader knows, and some it does not.
        L"<item><key name=\"F\"/><value global_colour_override=\"yes\" decimal_places=\"0x1F\"><alarms><min "
        L"enabled=\"TRUE\" value=\" 1.5\" style=\"$1F\"/><max enabled=\"2\" value=\"1e400\" "
        L"style=\"1Fh\"/></alarms><limits><min enabled=\"\" value=\"nan\" style=\"b101\"/><max value=\"-0\" "
        L"style=\"\"/></limits></value></item>",
        L"<item><key name=\"G\"/><value decimal_places=\"\u00e9\"/></item>",
        L"<item><key name=\"H\"/><value decimal_places=\"99999999999\"/></item>",
        L"<item><key name=\"I\"/><value><alarms><max value=\"abc\"/></alarms></value></item>",
        L"<item><key name=\"J\"/><value><alarms><max value=\"1,5\" style=\"-7\"/></alarms></value></item>",
        // Colours by name, by a wrong text and empty.
        L"<item><key name=\"K\"/><value><colour value=\"red\"/></value></item><item><key name=\"L\"/><value>"
        L"<colour value=\"junk\"/></value></item><item><key name=\"M\"/><value><colour/></value></item>",
        // The zero offset text: empty, a word, a CDATA section, behind an element or a comment.
        L"<item><key name=\"N\"/><value><zero_offset/></value></item><item><key name=\"O\"/><value>"
        L"<zero_offset>no</zero_offset></value></item><item><key "
        L"name=\"P\"/><value><zero_offset><![CDATA[0]]>"
        L"</zero_offset></value></item><item><key name=\"Q\"/><value><zero_offset><x/>0</zero_offset></value>"
        L"</item><item><key name=\"R\"/><value><zero_offset><!--z-->0</zero_offset></value></item>",
        // The children in another order than written, some of them twice.
        L"<item><key name=\"T\"/><value><base_unit_lookup><item><key unit=\"a\"/><value unit=\"b\"/></item>"
        L"</base_unit_lookup><zero_offset>0</zero_offset><limits><min enabled=\"1\" "
        L"value=\"3\"/></limits><colour "
        L"value=\"#0000FF\"/><alarms><max enabled=\"1\" value=\"9\"/></alarms><colour "
        L"value=\"#FF0000\"/><limits><min "
        L"enabled=\"1\" value=\"4\"/></limits><user_base_units unit=\"u\"/><display_units "
        L"unit=\"d\"/><zero_offset>1"
        L"</zero_offset></value></item>",
        // Lookups with missing parts and a repeated key; units of wide characters.
        L"<item><key name=\"S\"/><value><display_units unit=\"\u00b0C\" quantity=\"temp\" group=\"\u4e2d\"/>"
        L"<base_unit_lookup><item><key unit=\"m\"/></item><item><value unit=\"ft\"/></item><item><key "
        L"unit=\"m\" group=\"g\"/><value unit=\"yd\"/></item><other/></base_unit_lookup></value></item>",
    };
    for (const wchar_t* records : hostile)
        expectBothReadsAgree(records);
}

// An XML archive the direct writer does not recognise: records go through the archive's calls.
class ArchivePathXml : public ulvo::ArchiveXml
{
public:
    using ulvo::ArchiveXml::ArchiveXml;
};

// Writes the map two elements deep and then a flag into the outer element. The flag shows where
// the archive stands after the records: a writer that left the position wrong would put it
// elsewhere and change the text.
ulvo::String writtenRecords(ulvo::ArchiveXml& out, ryn::ChannelPropertiesMap& map, bool escape)
{
    out.setOption(escape);
    out.enterChild(L"channels");
    out.enterChild(L"properties");
    ryn::serializeChannelProperties(out, map);
    out.leaveChild();
    bool flag = true;
    out.namedValue(L"after", flag);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

TEST(ChannelPropertiesArchiveTest, WrittenStraightIntoTheDocumentAsTheArchiveCallsWriteIt)
{
    ryn::ChannelPropertiesMap map;
    // The name holds the characters that XML reserves and one outside ASCII. The limits below add
    // NaN, an infinity, a tiny and a huge number, whose text two writers could easily spell
    // differently.
    ryn::ChannelProperties& speed = map[L"Speed <\"&'> \u20ac"];
    speed.colour = ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{10, 20, 30, 128});
    speed.globalColourOverride = true;
    speed.alarms = ChannelLimits{ChannelLimit{true, -1.25e-7, 4}, ChannelLimit{false, std::nan(""), -3}};
    speed.limits = ChannelLimits{ChannelLimit{true, 1e300, 3}, ChannelLimit{true, -kInf, 2}};
    speed.decimalPlaces = -7;
    speed.displayUnits = ulvo::units::UnitID(L"\u00b0C & co", L"temp<");
    speed.displayUnits.qualifier = L"g\"";
    speed.baseUnitLookup[ulvo::units::UnitID(L"m/s", L"velocity")] = ulvo::units::UnitID(L"mph", L"velocity");
    speed.baseUnitLookup[ulvo::units::UnitID(L"m", L"length")] = ulvo::units::UnitID(L"ft", L"length");
    speed.interpolation = ryn::interpolation::kCosine;
    speed.zeroOffset = false;
    map[L""].interpolation = 77;
    map[L"System"].colour = ulvo::gui::wx::SmartColour(5);
    map[L"Named"].colour = ulvo::gui::wx::SmartColour("red");
    map[L"Held"].interpolation = ryn::interpolation::kHold;
    // ArchivePathXml overrides nothing, so it differs from ArchiveXml by its type alone, and its
    // text serves as the expected one. Both write the same map under both values of the option.
    for (const bool escape : {true, false})
    {
        ulvo::ArchiveXml direct(ulvo::Archive::kSaving);
        ArchivePathXml calls(ulvo::Archive::kSaving);
        const ulvo::String expected = writtenRecords(calls, map, escape);
        // Two texts that both lacked the records would also be equal, so one record is looked up
        // first.
        EXPECT_NE(expected.find(L"name=\"Held\""), ulvo::String::npos);
        EXPECT_EQ(writtenRecords(direct, map, escape), expected);
    }
    // With an empty map there are no items to write, and the surrounding elements and the flag
    // must still come out alike.
    ryn::ChannelPropertiesMap none;
    ulvo::ArchiveXml direct(ulvo::Archive::kSaving);
    ArchivePathXml calls(ulvo::Archive::kSaving);
    EXPECT_EQ(writtenRecords(direct, none, true), writtenRecords(calls, none, true));
}

// Key comparison in the lookup ignores the qualifier: b differs from a only there, so count(b)
// finds the entry stored under a. Assigning through b would replace that entry's unit and not add
// a second entry.
TEST(BaseUnitLookupTest, KeysDifferingOnlyInTheirGroupAreOneEntry)
{
    ryn::BaseUnitLookup lookup;
    ulvo::units::UnitID a(L"m/s", L"velocity");
    ulvo::units::UnitID b = a;
    b.qualifier = L"other";
    lookup[a] = ulvo::units::UnitID(L"km/h", L"velocity");
    EXPECT_EQ(lookup.count(b), 1u);
}

} // namespace
