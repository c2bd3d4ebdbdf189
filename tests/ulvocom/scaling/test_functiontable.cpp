#include "ulvocom_functionstring.h"
#include "ulvocom_functiontable.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ulvocom::FunctionString;
using ulvocom::FunctionTable;
using ulvocom::Var;

namespace
{

Var ftInt(std::int64_t value)
{
    return Var::fromSigned(value, Var::kI32);
}

Var ftReal(double value)
{
    return Var::fromDouble(value);
}

FunctionTable zeroToHundredTable(bool interpolate)
{
    FunctionTable table;
    table.setEntries({{ftInt(0), ftReal(0.0)}, {ftInt(10), ftReal(100.0)}});
    table.setInterpolate(interpolate);
    return table;
}

template<class T>
void ftXmlRoundTrip(T& source, T& target)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"table");
    source.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"table");
    target.serialize(in);
    in.leaveChild();
}

} // namespace

TEST(FunctionTable, RawToRealInterpolatesStepsAndHandlesTheOutside)
{
    const FunctionTable linear = zeroToHundredTable(true);
    EXPECT_EQ(linear.toReal(ftInt(5)).toDouble(), 50.0);
    EXPECT_EQ(linear.toReal(ftInt(-5)).toDouble(), -50.0);
    EXPECT_EQ(linear.toReal(ftInt(20)).toDouble(), 100.0);
    const FunctionTable stepping = zeroToHundredTable(false);
    EXPECT_EQ(stepping.toReal(ftInt(5)).toDouble(), 0.0);
    EXPECT_EQ(stepping.toReal(ftInt(6)).toDouble(), 100.0);
    EXPECT_EQ(stepping.toReal(ftInt(-5)).toDouble(), 0.0);

    FunctionTable withError = zeroToHundredTable(true);
    withError.setErrorValue(ftReal(-1.0));
    EXPECT_EQ(withError.toReal(ftInt(20)).toDouble(), -1.0);
    withError.setErrorText(L"Out of range");
    EXPECT_EQ(withError.toReal(ftInt(20)).type(), Var::kUndefined);
    EXPECT_EQ(withError.toReal(ftInt(5)).toDouble(), 50.0);
}

TEST(FunctionTable, EmptyAndSingleEntryTables)
{
    FunctionTable empty;
    EXPECT_EQ(empty.toReal(ftInt(3)).type(), Var::kUndefined);
    EXPECT_EQ(empty.toRaw(ftReal(3)).type(), Var::kI32);
    EXPECT_EQ(empty.toRaw(ftReal(3)).payload(), 0u);
    empty.setErrorValue(ftReal(9));
    EXPECT_EQ(empty.toReal(ftInt(3)).toDouble(), 9.0);

    FunctionTable single;
    single.setEntries({{ftInt(4), ftReal(40.0)}});
    EXPECT_EQ(single.toReal(ftInt(4)).toDouble(), 40.0);
    EXPECT_EQ(single.toReal(ftInt(7)).toDouble(), 40.0);
    EXPECT_EQ(single.toReal(ftInt(1)).toDouble(), 40.0);
    EXPECT_EQ(single.toRaw(ftReal(-3)).signedPayload(), 4);
}

TEST(FunctionTable, RealToRawUsesTheFirstSegmentThenTheChord)
{
    FunctionTable table;
    // Reals rise and fall: entry order, not sorted by real.
    table.setEntries({{ftInt(0), ftReal(0.0)}, {ftInt(10), ftReal(100.0)}, {ftInt(20), ftReal(50.0)}});
    EXPECT_EQ(table.toRaw(ftReal(75.0)).toDouble(), 7.5);
    EXPECT_EQ(table.toRaw(ftReal(-10.0)).toDouble(), 0.0);
    EXPECT_EQ(table.toRaw(ftReal(500.0)).toDouble(), 20.0);
    EXPECT_EQ(table.lowestReal().toDouble(), 0.0);
    EXPECT_EQ(table.highestReal().toDouble(), 100.0);
    EXPECT_EQ(table.realAt(2).toDouble(), 50.0);
    EXPECT_EQ(table.realAt(3).toDouble(), 100.0);
    EXPECT_EQ(table.rawAt(9).signedPayload(), 20);
}

TEST(FunctionTable, SortsAcrossTypesAndCopiesUnshared)
{
    FunctionTable table;
    table.setEntries({{ftInt(3), ftReal(3)},
                      {ftInt(1), ftReal(1)},
                      {ftReal(1.5), ftReal(2)},
                      {ftReal(std::nan("")), ftReal(0)}});
    ASSERT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.entries()[0].raw.toDouble(), 1.0);

    ulvo::RCPtr<FunctionTable> source(new FunctionTable(table));
    ulvo::RCPtr<FunctionTable> second = source;
    EXPECT_EQ(source->refCount(), 2);
    FunctionTable* copy = new FunctionTable(*source);
    EXPECT_EQ(copy->refCount(), 0);
    EXPECT_TRUE(copy->equals(*source));
    {
        ulvo::RCPtr<FunctionTable> held(copy);
    }
    EXPECT_EQ(source->refCount(), 2);
}

TEST(FunctionTable, LegacyConstructorAndEquality)
{
    const std::int32_t raws[] = {-5, 5, -5, 5};
    const float reals[] = {0.f, 1.f, 0.f, 1.f};
    const FunctionTable table(2, raws, reals);
    EXPECT_EQ(table.minRaw().type(), Var::kI32);
    EXPECT_EQ(table.maxReal().type(), Var::kDouble);
    EXPECT_EQ(table.entries()[1].real.type(), Var::kFloat);
    EXPECT_EQ(table.toReal(ftInt(0)).toDouble(), 0.5);
    FunctionTable other(table);
    EXPECT_TRUE(other.equals(table));
    other.setSigned(true);
    EXPECT_FALSE(other.equals(table));
}

TEST(FunctionTable, ArchiveKeepsCrossedKeysAndStoredOrder)
{
    FunctionTable table;
    table.setEntries({{ftInt(2), ftReal(20.5)}, {ftInt(7), ftReal(-3.0)}});
    table.setErrorText(L"bad");
    table.setInterpolate(false);
    FunctionTable back;
    ftXmlRoundTrip(table, back);
    EXPECT_TRUE(back.equals(table));

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(
        L"<t lowreal=\"-4\" lowraw=\"1.5\"><map raw=\"9\" real=\"1\"/><map raw=\"3\" real=\"2\"/></t>");
    in.enterChild(L"t");
    FunctionTable crossed;
    crossed.serialize(in);
    in.leaveChild();
    EXPECT_EQ(crossed.minRaw().type(), Var::kI64);
    EXPECT_EQ(crossed.minRaw().signedPayload(), -4);
    EXPECT_EQ(crossed.minReal().toDouble(), 1.5);
    ASSERT_EQ(crossed.entries().size(), 2u);
    EXPECT_EQ(crossed.entries()[0].raw.signedPayload(), 9);
}

TEST(FunctionString, PointBasedNamesTheNearerValue)
{
    FunctionString names;
    names.setErrorText(L"?");
    names.setEntries({{ftInt(1), Var(), L"On"}, {ftInt(0), Var(), L"Off"}});
    const std::pair<double, const wchar_t*> cases[] = {
        {0.4, L"Off"}, {0.5, L"Off"}, {0.6, L"On"}, {-3, L"Off"}, {2, L"?"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(names.textFor(ftReal(value)), text) << value;
    FunctionString single;
    single.setEntries({{ftInt(4), Var(), L"Four"}});
    EXPECT_EQ(single.textFor(ftInt(4)), L"Four");
    EXPECT_EQ(single.textFor(ftInt(5)), L"");
}

TEST(FunctionString, RangeBasedMatchesValuesAndHalfOpenRanges)
{
    FunctionString ranges;
    ranges.setRangeBased(true);
    ranges.setErrorText(L"none");
    ranges.setEntries({{ftInt(1), ftInt(1), L"one"}, {ftInt(5), ftInt(10), L"five to ten"}});
    EXPECT_EQ(ranges.textFor(ftReal(0.5)), L"one");
    EXPECT_EQ(ranges.textFor(ftReal(1.49)), L"one");
    EXPECT_EQ(ranges.textFor(ftReal(9.99)), L"five to ten");
    EXPECT_EQ(ranges.textFor(ftInt(10)), L"none");
    EXPECT_EQ(ranges.textFor(ftReal(1e300)), L"none");
    EXPECT_EQ(ranges.textFor(ftReal(std::nan(""))), L"none");
}

TEST(FunctionString, ArchiveRoundTrip)
{
    FunctionString names;
    names.setErrorText(L"err");
    names.setEntries({{ftInt(2), Var(), L"two"}, {ftReal(0.5), ftReal(1.5), L"half"}});
    FunctionString back;
    ftXmlRoundTrip(names, back);
    EXPECT_EQ(back.errorText(), L"err");
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[0].text, L"half");
    EXPECT_TRUE(back.entries()[0].b == ftReal(1.5));
    EXPECT_EQ(back.entries()[1].b.type(), Var::kUndefined);
}
