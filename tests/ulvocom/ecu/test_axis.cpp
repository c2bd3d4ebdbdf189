// Axes: stored, computed, option-driven and table-driven breakpoints, their counts and names.
#include "ulvocom_axis.h"
#include "ulvocom_option.h"
#include "ulvocom_table.h"
#include "valueitem_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace ecutest;
using ulvocom::Axis;
using ulvocom::Option;
using ulvocom::Table;

Dimensions at(std::uint32_t i)
{
    return Dimensions::single(i);
}

TEST(EcuAxis, NewAxisComputesItsPointsFromItsIndex)
{
    Definition d;
    Axis axis(d.ort.get());
    EXPECT_EQ(0u, axis.cellCount());
    EXPECT_EQ(Var::kI32, axis.valueType());
    EXPECT_TRUE(sameVar(real(0.0), axis.fixedStart()));
    EXPECT_TRUE(sameVar(real(1.0), axis.fixedStep()));
    axis.setPointCount(5);
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(sameVar(integer(i), axis.readValue(at(i), nullptr)));
        EXPECT_TRUE(sameVar(real(i), axis.readReal(at(i))));
    }
}

TEST(EcuAxis, ZeroStepCountsAsOne)
{
    Definition d;
    Axis axis(d.ort.get());
    axis.setPointCount(3);
    axis.setFixedStart(10.0);
    axis.setFixedStep(0.0);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sameVar(real(10.0 + i), axis.readReal(at(i))));
    Var low;
    Var high;
    axis.range(&low, &high, {}, false);
    EXPECT_TRUE(sameVar(real(10.0), low));
    EXPECT_TRUE(sameVar(real(13.0), high));
    axis.setFixedStep(2.5);
    axis.setFixedStart(0.0);
    EXPECT_TRUE(sameVar(real(10.0), ulvocom::axisPoint(axis, 4, nullptr)));
}

TEST(EcuAxis, UserScalarScalesStartAndStepAsADifference)
{
    Definition d;
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    scalar.setGain(real(2.0));
    scalar.setOffset(real(1.0));
    scalar.setEnabled(true);
    Axis axis(d.ort.get());
    axis.setPointCount(2);
    axis.setUserScalarIndex(0);
    axis.setFixedStep(5.0);
    EXPECT_TRUE(sameVar(real(1.0), ulvocom::axisStart(axis, nullptr)));
    EXPECT_TRUE(sameVar(real(10.0), ulvocom::axisOffset(axis, nullptr)));
    EXPECT_TRUE(sameVar(real(1.0), axis.readReal(at(0))));
    EXPECT_TRUE(sameVar(real(11.0), axis.readReal(at(1))));
}

TEST(EcuAxis, FlagsChooseTheSources)
{
    Definition d;
    Option& start = valueItem<Option>(d, 2, 0x20, L"start");
    Option& step = valueItem<Option>(d, 2, 0x22, L"step");
    Option& count = valueItem<Option>(d, 2, 0x24, L"count");
    ASSERT_TRUE(start.writeValue(Var(100, Var::kU16), {}, 0));
    ASSERT_TRUE(step.writeValue(Var(20, Var::kU16), {}, 0));
    ASSERT_TRUE(count.writeValue(Var(4, Var::kU16), {}, 0));
    Axis axis(d.ort.get());
    axis.setPointCount(3);
    axis.setFixedStart(7.0);
    axis.setFlags(Axis::kLegacyOptions);
    axis.setStartValue(integer(0));
    axis.setStepValue(integer(1));
    EXPECT_TRUE(axis.startFromOption() && axis.stepFromOption() && !axis.isTableDriven());
    EXPECT_TRUE(sameVar(Var(100, Var::kU16), ulvocom::axisStart(axis, nullptr)));
    EXPECT_TRUE(sameVar(Var(140, Var::kU16), ulvocom::axisPoint(axis, 2, nullptr)));
    try
    {
        axis.setFixedStart(1.0);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(ulvo::String(L"Cannot set fixed start on Axis that uses a start option"),
                  ulvo::String(e.what()));
    }
    axis.setFlags(Axis::kLegacyTable);
    EXPECT_TRUE(axis.isTableDriven() && !axis.startFromOption());
    axis.setFlags(Axis::kIndependent | Axis::kCountFromOption);
    axis.setPointCount(2);
    EXPECT_TRUE(axis.hasVariableSize());
    EXPECT_EQ(4u, axis.cellCount());
    EXPECT_EQ(&count, axis.getDependency(2));
}

TEST(EcuAxis, PointCountsFromAnOptionStayWithinTheRecords)
{
    Definition d;
    Option& count = valueItem<Option>(d, 72, 0x20, L"count");
    count.setRealFlag(true);
    Axis axis(d.ort.get());
    axis.setFlags(Axis::kIndependent | Axis::kCountFromOption);
    axis.setPointCount(0);
    struct Case
    {
        double value;
        std::uint32_t maxPoints;
        std::uint32_t expected;
    };
    const Case cases[] = {{std::nan(""), 0, 0}, {-3.0, 0, 0},  {4294967296.0, 0, 65535},
                          {4e9, 0, 65535},      {12.9, 0, 12}, {4e9, 16, 16}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(count.writeReal(real(c.value), {}, 0));
        axis.setMaxPointCount(c.maxPoints);
        EXPECT_EQ(c.expected, axis.cellCount()) << c.value;
    }
}

TEST(EcuAxis, TableOptionSwitchesTheSourceTable)
{
    Definition d;
    auto& names = d.add<ulvocom::Enumeration>(L"tables");
    names.addEntry(Var(0, Var::kU8), L"first");
    names.addEntry(Var(1, Var::kU8), L"second");
    Option& choice = valueItem<Option>(d, 1, 0x20, L"choice");
    choice.setEnumerationIndex(0);
    Table& first = valueItem<Table>(d, 1, 0x30, L"first");
    Table& second = valueItem<Table>(d, 1, 0x40, L"second");
    first.setPointCount(2);
    second.setPointCount(2);
    d.image().setBytes(0x30, {5, 6});
    d.image().setBytes(0x40, {50, 60});
    Axis axis(d.ort.get());
    axis.setFlags(Axis::kLegacyTable);
    axis.setTableOption(0);
    axis.setPointCount(2);
    EXPECT_EQ(&first, axis.sourceTable());
    EXPECT_TRUE(sameVar(Var(6, Var::kU8), axis.readValue(at(1), nullptr)));
    ASSERT_TRUE(choice.writeValue(Var(1, Var::kU8), {}, 0));
    EXPECT_EQ(&second, axis.sourceTable());
    EXPECT_TRUE(sameVar(Var(60, Var::kU8), axis.readValue(at(1), nullptr)));
}

TEST(EcuAxis, NamesJoinTheTableAndItsChannel)
{
    Definition d;
    valueItem(d, 2, 0x20, L"Engine speed");
    Table& table = valueItem<Table>(d, 1, 0x30, L"Speed axis");
    table.tableAxis().setSourceIndex(0);
    Axis axis(d.ort.get());
    axis.setFlags(Axis::kLegacyTable);
    axis.setSourceIndex(0);
    EXPECT_EQ(ulvo::String(L"Speed axis: Engine speed"), axis.displayName());
    Axis byChannel(d.ort.get());
    byChannel.setSourceIndex(0);
    EXPECT_EQ(ulvo::String(L"Engine speed"), byChannel.displayName());
}

TEST(EcuAxis, TablesTakingEachOthersAxesEnd)
{
    Definition d;
    Table& a = valueItem<Table>(d, 1, 0x30, L"a");
    Table& b = valueItem<Table>(d, 1, 0x40, L"b");
    a.tableAxis().setFlags(Axis::kLegacyTable);
    a.tableAxis().setSourceIndex(1);
    a.tableAxis().setPointCount(3);
    b.tableAxis().setFlags(Axis::kLegacyTable);
    b.tableAxis().setSourceIndex(0);
    b.tableAxis().setPointCount(3);
    EXPECT_LE(a.cellCount(), 3u);
    EXPECT_NO_THROW(a.tableAxis().readValue(at(1), nullptr));
    EXPECT_NO_THROW(a.tableAxis().displayName());
}

TEST(EcuAxis, CopiesKeepPointsAndOwnTheirFormat)
{
    Definition d;
    Axis axis(d.ort.get());
    axis.setPoints({real(1.0), real(2.5)});
    axis.setPointCount(2);
    axis.setFormatterText(L"#.#");
    Axis copy(axis);
    EXPECT_TRUE(sameVar(real(2.5), copy.readValue(at(1), nullptr)));
    ASSERT_NE(nullptr, copy.format());
    copy.format()->parse(L"#");
    ulvo::String text;
    axis.realToText(text, real(2.5), {}, -1);
    EXPECT_EQ(ulvo::String(L"2.5"), text);
    // Whole breakpoints: the value becomes an integer before the pattern rounds it.
    copy.realToText(text, real(2.5), {}, -1);
    EXPECT_EQ(ulvo::String(L"2"), text);
}

} // namespace
