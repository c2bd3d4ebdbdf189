// Enumerations: texts of single values and ranges, lookups by text, stepping and limits.
#include "ecu_fixture.h"

#include "ulvo_brindleitem.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::Enumeration;
using ulvocom::Var;

Var i32(int value)
{
    return Var::fromSigned(value, Var::kI32);
}

TEST(Enumeration, TextsOfValuesAndRanges)
{
    Enumeration ranges(nullptr);
    ranges.addRange(i32(0), i32(10), L"Low");
    ranges.addRange(i32(10), i32(20), L"High");
    struct Case
    {
        Var value;
        const wchar_t* text;
    };
    for (const Case& c : {Case{Var::fromDouble(9.5), L"Low"}, Case{i32(10), L"High"}, Case{i32(20), L"-"},
                          Case{i32(-1), L"-"}})
    {
        ulvo::String text;
        ranges.toText(text, c.value, {}, -1);
        EXPECT_EQ(text, c.text) << c.value.toDouble();
    }
    EXPECT_EQ(ranges.maximum().toDouble(), 20) << "the largest entry's range end";
    EXPECT_EQ(ranges.minimum().toDouble(), 0);

    Enumeration mixed(nullptr);
    mixed.addEntry(i32(0), L"Off");
    mixed.addRange(i32(5), i32(8), L"Mid");
    EXPECT_EQ(mixed.maximum().toDouble(), 8);
    ulvo::String longest = L"ab";
    mixed.longestText(longest);
    EXPECT_EQ(longest, L"Off");
    longest = L"abcd";
    mixed.longestText(longest);
    EXPECT_EQ(longest, L"-");
}

TEST(Enumeration, TextsReadBackExactlyAndStepsHoldAtTheEnds)
{
    Enumeration onOff(nullptr);
    onOff.addEntry(i32(1), L"On");
    onOff.addEntry(i32(0), L"Off");
    bool ok = false;
    EXPECT_EQ(onOff.fromText(L"On", {}, &ok).toDouble(), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(onOff.fromText(L"on", {}, &ok).toDouble(), 1) << "entry 0's value";
    EXPECT_FALSE(ok);

    Enumeration three(nullptr);
    for (int i = 0; i < 3; ++i)
        three.addEntry(i32(i), ulvo::String::Format(L"%d", i));
    EXPECT_EQ(three.stepRaw(i32(0), 5, {}).toDouble(), 2);
    EXPECT_EQ(three.stepRaw(i32(2), -9, {}).toDouble(), 0);
    EXPECT_EQ(three.stepRaw(i32(7), 1, {}).toDouble(), 0) << "a value in no entry takes the first";
}

TEST(Enumeration, EmptyAndUnnamedEnumerations)
{
    Enumeration empty(nullptr);
    EXPECT_EQ(empty.valueType(), Var::kI32);
    EXPECT_EQ(empty.minimum().type(), 0u);
    EXPECT_EQ(empty.maximum().type(), 0u);
    EXPECT_EQ(empty.textAt(0), L"-");
    EXPECT_EQ(empty.valueAt(3).type(), 0u);

    ecutest::Definition d;
    d.add<Enumeration>(L"first");
    d.add<Enumeration>(L"second");
    auto& third = d.add<Enumeration>();
    EXPECT_EQ(third.position(), 2);
    EXPECT_EQ(third.displayName(), L"Enumeration 3");
    EXPECT_EQ(third.name(), L"Enumeration 3");
    EXPECT_EQ(third.text(2), L"Enumeration");

    // A value item shows its enumeration's texts as a table matching exact values.
    third.addEntry(i32(2), L"two");
    third.addEntry(Var::fromDouble(1.7), L"one");
    ecutest::TestItem& item = d.add<ecutest::TestItem>(L"item", ulvocom::EcuDataRef{0, 1, 0});
    item.enumeration = 2;
    const std::optional<ulvo::BitString> strings = item.enumerationBitStrings();
    ASSERT_TRUE(strings);
    EXPECT_TRUE(strings->matchOnValue());
    EXPECT_EQ(strings->find(1), ulvo::String(L"one"));
    EXPECT_EQ(strings->find(2), ulvo::String(L"two"));

    // Its storage form reads back as the same table.
    const BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    const BL5_Item stored = Brindle5::Item::appendItem(BL5_getRoot(session), 120);
    third.writeBrindle(stored);
    ulvo::BitString read;
    EXPECT_TRUE(read.readBrindle(stored));
    EXPECT_TRUE(read.matchOnValue());
    EXPECT_EQ(read.find(1), ulvo::String(L"one"));
    EXPECT_EQ(read.items().size(), 2u);
    BL5_remRefCount(session);
}

} // namespace
