// Value items: limits, steps, texts, dependencies and what their copies share.
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "valueitem_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

using namespace ecutest;
using ulvocom::ComType;
using ulvocom::Option;

// One row of the limits test: the type and scaling given to a fresh item, and the bounds that
// minimum() and maximum() should return. The bounds are Vars, so a row states the type of a bound
// as well as its number.
struct Limits
{
    const char* what;
    std::uint32_t type;
    Var multiplier;
    Var offset;
    bool reciprocal;
    // Zero means that the row sets no mask and leaves the whole raw type in use.
    std::uint64_t mask;
    Var minimum;
    Var maximum;
};

TEST(EcuComType, NaturalLimitsFollowTheScalingAndRawRange)
{
    // Bounds come from scaling the ends of the raw range and ordering the results. For the
    // decreasing i16, raw -32768 times -0.5 gives the maximum 16384.0 and raw 32767 gives the
    // minimum -16383.5. A mask bounds the raw value in place: 0x0F0 reaches 240, not 15, and a
    // signed 0xFFF field runs from -2048 to 2047. The first reciprocal has its pole at raw 0, so
    // its upper bound is 1000 over raw 1 and its lower one 1000 over raw 255.
    const Limits cases[] = {
        {"u8 identity", 1, real(1.0), real(0.0), false, 0, Var(0, Var::kU8), Var(255, Var::kU8)},
        {"i16 decreasing", 130, real(-0.5), real(0.0), false, 0, real(-16383.5), real(16384.0)},
        {"float", 68, real(1.0), real(0.0), false, 0, Var::fromFloat(-1e10f), Var::fromFloat(1e10f)},
        {"double", 72, real(1.0), real(0.0), false, 0, real(-1e10), real(1e10)},
        {"unsigned field", 2, real(1.0), real(0.0), false, 0x0F0, Var(0, Var::kU16), Var(0x0F0, Var::kU16)},
        {"signed field", 130, real(1.0), real(0.0), false, 0xFFF, integer(-2048, Var::kI16),
         integer(2047, Var::kI16)},
        // The limit on the gain's side sits next to the pole; the other side at the raw range's end.
        {"reciprocal", 1, real(1000.0), real(0.0), true, 0, real(1000.0 / 255), real(1000.0)},
        {"reciprocal, negative gain", 1, real(-1000.0), real(0.5), true, 0, real(-2000.0),
         real(-1000.0 / 255.5)},
        {"reciprocal, pole outside", 1, real(100.0), real(5.0), true, 0, real(100.0 / 260), real(100.0 / 6)},
    };
    for (const Limits& c : cases)
    {
        Definition d;
        Parameter& item = valueItem(d, c.type);
        item.setMultiplier(c.multiplier);
        item.setOffset(c.offset);
        item.setReciprocal(c.reciprocal);
        item.setRealFlag(true);
        if (c.mask)
            item.setBitMask(c.mask);
        EXPECT_TRUE(sameVar(c.minimum, item.minimum())) << c.what;
        EXPECT_TRUE(sameVar(c.maximum, item.maximum())) << c.what;
    }
}

TEST(EcuComType, StoredLimitsStayWithinTheNaturalOnes)
{
    Definition d;
    Parameter& item = valueItem(d, 1);
    item.setRealFlag(true);
    // 300 is more than a u8 can hold, so range() answers 255 for it. The minimum of 10 lies inside
    // the natural limits and comes back unchanged.
    item.setMaximum(real(300.0));
    item.setMinimum(real(10.0));
    Var low;
    Var high;
    item.range(&low, &high, {}, true);
    EXPECT_EQ(10.0, low.toDouble());
    EXPECT_EQ(255.0, high.toDouble());
    // The maximum now lies below the stored minimum of 10. range() pulls the low bound down to the
    // high one and gives 5 to 5 instead of a reversed pair.
    item.setMaximum(real(5.0));
    item.range(&low, &high, {}, true);
    EXPECT_EQ(5.0, low.toDouble());
    EXPECT_EQ(5.0, high.toDouble());
}

TEST(EcuComType, StepsMoveByDistinctDisplayedValues)
{
    Definition d;
    // With no scaling one step is one raw value, and steps stop at the ends of the type: 250 plus
    // 10 gives 255, and 3 minus 10 gives 0.
    Parameter& whole = valueItem(d, 1, 0x10, L"whole");
    EXPECT_EQ(7.0, whole.adjustBy(integer(5), 2).toDouble());
    EXPECT_EQ(255.0, whole.adjustBy(integer(250), 10).toDouble());
    EXPECT_EQ(0.0, whole.adjustBy(integer(3), -10).toDouble());
    // Raw steps that show the same rounded value do not count.
    Parameter& coarse = valueItem(d, 1, 0x11, L"coarse");
    // Raw 1 to 4 scale to 0.4, 0.8, 1.2 and 1.6, which show as 0, 1, 1 and 2. One step from 0
    // therefore crosses two raw values to reach 1, and the second step crosses two more to reach
    // 2.
    coarse.setMultiplier(real(0.4));
    EXPECT_EQ(1.0, coarse.adjustBy(real(0.0), 1).toDouble());
    EXPECT_EQ(2.0, coarse.adjustBy(real(0.0), 2).toDouble());
    // Past 65535 raw steps without a new value the input comes back.
    Parameter& flat = valueItem(d, 4, 0x20, L"flat");
    // Even 65535 raw steps add up to less than 0.0001, which still shows as 0.
    flat.setMultiplier(real(1e-9));
    EXPECT_EQ(0.0, flat.adjustBy(real(0.0), 1).toDouble());
    Parameter& fine = valueItem(d, 1, 0x12, L"fine");
    fine.setMultiplier(real(0.25));
    // With fractions shown, raw 5 counts as a new value, 1.25. Rounded to whole numbers it would
    // still show as 1, and the step would go on to raw 6.
    fine.setRealFlag(true);
    EXPECT_EQ(1.25, fine.adjustBy(real(1.0), 1).toDouble());
    auto& names = d.add<ulvocom::Enumeration>(L"names");
    for (int v = 0; v < 3; ++v)
        names.addEntry(Var(v, Var::kU8), L"entry");
    Parameter& named = valueItem(d, 1, 0x13, L"named");
    // Steps on an enumerated item stay within its entries: five steps up from 0 stop at 2, the
    // last of the three, although the u8 could go on to 255.
    named.setEnumerationIndex(0);
    EXPECT_EQ(2.0, named.adjustBy(Var(0, Var::kU8), 5).toDouble());
    EXPECT_EQ(0.0, named.adjustBy(Var(2, Var::kU8), -5).toDouble());
}

TEST(EcuComType, TextsFollowTheFormat)
{
    Definition d;
    Parameter& item = valueItem(d, 130);
    item.setMultiplier(real(0.5));
    struct Case
    {
        const char* what;
        // Run on the one shared item before the row's text is taken. Settings add up from row to
        // row, so moving or removing a row changes what the later ones test.
        std::function<void()> set;
        Var raw;
        const wchar_t* text;
    };
    // The scaled value is what gets formatted: raw 5 times 0.5 is 2.5, shown as 3, 2.5 or 2.50,
    // and raw 20 becomes 10, shown in hexadecimal as 0x000A. The hexadecimal row has to clear the
    // pattern and the real flag left by the rows before it. In the last row raw 0 is the divisor
    // of a reciprocal, so there is no value to show.
    const Case cases[] = {
        {"rounded", [] {}, integer(5, Var::kI16), L"3"},
        {"rounded negative", [] {}, integer(-5, Var::kI16), L"-3"},
        {"real", [&] { item.setRealFlag(true); }, integer(5, Var::kI16), L"2.5"},
        {"pattern", [&] { item.setFormatText(L"#.##"); }, integer(5, Var::kI16), L"2.50"},
        {"hexadecimal", [&] { item.setFormatText({}), item.setRealFlag(false), item.setRadixMode(1); },
         integer(20, Var::kI16), L"0x000A"},
        {"error radix", [&] { item.setRadixMode(3); }, integer(20, Var::kI16), L"Error"},
        {"pole", [&] { item.setRadixMode(0), item.setReciprocal(true); }, integer(0, Var::kI16), L"Error"},
    };
    for (const Case& c : cases)
    {
        c.set();
        ulvo::String text;
        item.toText(text, c.raw, {}, -1);
        EXPECT_EQ(ulvo::String(c.text), text) << c.what;
    }
    // 7 is not stored as a mode; the item reports 0.
    item.setRadixMode(7);
    EXPECT_EQ(0, item.radixMode());
    item.setFormatText(L"9.999");
    EXPECT_EQ(3, item.decimals());
    // Smaller steps get more places, but not as many as writing the step out would take: 0.125
    // gets 2, not 3.
    for (auto [step, places] : {std::pair{12.0, 0}, {2.5, 1}, {0.25, 2}, {0.005, 3}, {0.05, 2}, {0.125, 2}})
        EXPECT_EQ(places, ComType::autoDecimals(step)) << step;
}

TEST(EcuComType, TextsReadBack)
{
    Definition d;
    Parameter& flag = valueItem(d, 1, 0x10, L"flag");
    flag.setBitMask(0x08);
    // The words for off give a zero typed kU32, while "on" below gives the mask's own bit, 0x08,
    // in the item's type.
    for (const wchar_t* off : {L"off", L"No", L"0"})
        EXPECT_TRUE(sameVar(Var(0, Var::kU32), flag.fromText(off, {}, nullptr))) << off;
    EXPECT_TRUE(sameVar(Var(0x08, Var::kU8), flag.fromText(L"on", {}, nullptr)));
    // An empty text gives the empty value, whose type is 0. The last argument may be null when the
    // caller does not need the outcome.
    EXPECT_EQ(0u, flag.fromText(L"", {}, nullptr).type());
    Parameter& item = valueItem(d, 2, 0x20, L"value");
    item.setMultiplier(real(0.5));
    bool ok = false;
    // The scaling is undone on the way in: 12.5 / 0.5 is raw 25.
    EXPECT_TRUE(sameVar(Var(25, Var::kU16), item.fromText(L"12.5", {}, &ok)));
    EXPECT_TRUE(ok);
    // ok is still true from the read before, so finding it false proves that a failed read writes
    // it.
    EXPECT_EQ(0u, item.fromText(L"twelve", {}, &ok).type());
    EXPECT_FALSE(ok);
    // Hexadecimal text is taken as the raw value itself. Undoing the scaling would have given 32
    // instead of 16.
    EXPECT_TRUE(sameVar(Var(0x10, Var::kU16), item.fromText(L"0x10", {}, &ok)));
}

TEST(EcuComType, DependenciesEndAtTheEnumeration)
{
    Definition d;
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    auto& names = d.add<ulvocom::Enumeration>(L"names");
    Option& naming = valueItem<Option>(d, 1, 0x10, L"naming");
    Option& option = valueItem<Option>(d, 1, 0x11, L"option");
    option.setNamingOption(0);
    option.setUserScalarIndex(0);
    // The count is a fixed three slots here, filled or not: the naming option, the user scalar and
    // the enumeration, in that order.
    EXPECT_EQ(3u, option.dependencyCount());
    EXPECT_EQ(&naming, option.getDependency(0));
    EXPECT_EQ(&scalar, option.getDependency(1));
    EXPECT_EQ(nullptr, option.getDependency(2));
    // Once the enumeration is set, slot 1 reads null although the scalar index has not been
    // changed.
    option.setEnumerationIndex(0);
    EXPECT_EQ(&names, option.getDependency(2));
    EXPECT_EQ(nullptr, option.getDependency(1));
    EXPECT_EQ(nullptr, option.getDependency(-1));
    try
    {
        // An index past the last slot throws, whereas -1 above just gave null.
        option.getDependency(3);
        // Reached when the call returns normally; without this line a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ("ComType::getDependency", e.what());
    }
}

TEST(EcuComType, CopiesShareOnlyTheFunctionTable)
{
    Definition d;
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    scalar.setGain(real(3.0));
    scalar.setEnabled(true);
    Parameter& item = valueItem(d, 2);
    ulvo::RCPtr<ulvocom::FunctionTable> table(new ulvocom::FunctionTable);
    table->setEntries({{Var(0, Var::kI32), real(0.0)}, {Var(100, Var::kI32), real(50.0)}});
    item.setFunctionTable(table.get());
    item.setUserScalarIndex(0);
    item.setFormatText(L"#.#");
    // Convert before cloning: the item must already hold kept routines and a bound scalar for
    // their absence in the copy to mean something.
    const Var before = item.rawToReal(Var(10, Var::kU16));
    ASSERT_TRUE(item.hasKeptRoutines());
    ASSERT_TRUE(item.hasBoundUserScalar());
    // The count is compared with this starting value, so the test does not depend on how many
    // holders the table has already. The inner block ends the copy's life and must bring the count
    // back.
    const int references = table->refCount();
    {
        auto copy = item.clone();
        auto& same = static_cast<Parameter&>(*copy);
        EXPECT_EQ(references + 1, table->refCount());
        EXPECT_EQ(table.get(), same.functionTable());
        EXPECT_FALSE(same.hasKeptRoutines());
        EXPECT_FALSE(same.hasBoundUserScalar());
        EXPECT_TRUE(sameVar(before, same.rawToReal(Var(10, Var::kU16))));
        // Both items find the same scalar, which belongs to the definition and is named by index.
        EXPECT_EQ(&scalar, same.userScalar());
        ASSERT_NE(item.picture(), same.picture());
        // Changes the copy's picture only. If the item shared it, 2.5 would lose its decimal in
        // the text below.
        same.picture()->parse(L"#");
        ulvo::String text;
        item.realToText(text, real(2.5), {}, -1);
        EXPECT_EQ(ulvo::String(L"2.5"), text);
    }
    EXPECT_EQ(references, table->refCount());
    ulvocom::Map& map = valueItem<ulvocom::Map>(d, 2, 0x40, L"map");
    map.setXPointCount(4);
    map.yAxis().setPoints({real(1.0), real(2.0)});
    auto copy = map.clone();
    auto& other = static_cast<ulvocom::Map&>(*copy);
    EXPECT_EQ(4u, other.xAxis().pointCount());
    EXPECT_EQ(2u, other.yAxis().points().size());
    // The copied axis belongs to the definition's object, as the source map's axis does.
    EXPECT_EQ(d.ort.get(), other.xAxis().owner());
}

// These lie outside the item until set: a copy must hold its own of each.
TEST(EcuComType, CopiesHoldTheRarelySetMembersOfTheirOwn)
{
    Definition d;
    ulvocom::Map& map = valueItem<ulvocom::Map>(d, 2, 0x40, L"map");
    map.setOldNames({L"old"});
    map.setCategories({3});
    map.setProfiles({1, 2});
    map.setDefaultBytes({7, 8});
    map.setViewRange(Var(10, Var::kU16), Var(20, Var::kU16));
    map.setFormatText(L"#.#");
    map.xAxis().setUnits({L"rpm", L"speed"});
    map.xAxis().setFormatterText(L"#");
    auto copy = map.clone();
    auto& other = static_cast<ulvocom::Map&>(*copy);
    // Emptying the source after the clone exposes sharing: a member held in common would now be
    // empty in the copy too.
    map.setOldNames({});
    map.setCategories({});
    map.setProfiles({});
    map.setDefaultBytes({});
    // Two empty bounds remove the view range, as hasViewRange() confirms for the source below.
    map.setViewRange({}, {});
    map.setFormatText({});
    map.xAxis().setUnits({});
    map.xAxis().setFormatterText({});
    EXPECT_EQ(std::vector<ulvo::String>{L"old"}, other.oldNames());
    EXPECT_EQ(std::vector<std::int32_t>{3}, other.categories());
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), other.profiles());
    EXPECT_EQ((std::vector<std::uint8_t>{7, 8}), other.defaultBytes());
    Var low, high;
    other.viewRangeBounds(&low, &high);
    EXPECT_TRUE(sameVar(Var(10, Var::kU16), low));
    EXPECT_TRUE(sameVar(Var(20, Var::kU16), high));
    EXPECT_TRUE(other.hasViewRange());
    EXPECT_FALSE(map.hasViewRange());
    EXPECT_EQ(ulvo::String(L"#.#"), other.ownFormatText());
    EXPECT_TRUE(map.ownFormatText().empty());
    EXPECT_EQ(ulvo::String(L"rpm"), other.xAxis().units().unit);
    EXPECT_EQ(ulvo::String(L"#"), other.xAxis().formatterText());
    EXPECT_TRUE(map.xAxis().formatterText().empty());
}

} // namespace
