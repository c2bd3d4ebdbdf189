/*
 * Checks the channel list's helpers for rounding a value in place to three significant digits, for
 * inserting and assigning channel names, and for reading a list of names from XML. The cases lean
 * on the edges, such as NaN, rows outside the list and a length that no memory could hold. The
 * assignment goes through a row model and its signal; the other helpers work on plain values and
 * lists.
 */
#include "channellist_adjustmentnames.h"
#include "channellist_namelist.h"
#include "channellist_viewmodel.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(ChannelListRounding, MenuValuesKeepThreeSignificantDigits)
{
    // 999.6 has to carry into a fourth digit and give 1000. 1.5e308 is close to the largest
    // double, so a scaling step that overflowed would show as infinity.
    const struct
    {
        double value;
        double rounded;
    } doubles[] = {{123456.0, 123000.0}, {-0.0012345, -0.00123}, {0.0, 0.0},
                   {4200.0, 4200.0},     {999.6, 1000.0},        {1.5e308, 1.5e308}};
    for (const auto& item : doubles)
    {
        ulvocom::Var value = ulvocom::Var::fromDouble(item.value);
        ryn::roundToSignificantInPlace(value);
        EXPECT_EQ(value.type(), ulvocom::Var::kDouble);
        // The allowed error scales with the result, so 0 has to come back exactly.
        EXPECT_NEAR(value.toDouble(), item.rounded, std::fabs(item.rounded) * 1e-12) << item.value;
    }
    ulvocom::Var nan = ulvocom::Var::fromDouble(std::numeric_limits<double>::quiet_NaN());
    ryn::roundToSignificantInPlace(nan);
    EXPECT_TRUE(std::isnan(nan.toDouble()));

    ulvocom::Var single = ulvocom::Var::fromFloat(0.012345f);
    ryn::roundToSignificantInPlace(single);
    EXPECT_EQ(single.type(), ulvocom::Var::kFloat);
    EXPECT_FLOAT_EQ(single.floatValue(), 0.0123f);

    // Half precision 0x57B7 is 123.4375; it comes back as a float.
    ulvocom::Var half(0x57B7u, ulvocom::Var::kHalf);
    ryn::roundToSignificantInPlace(half);
    EXPECT_EQ(half.type(), ulvocom::Var::kFloat);
    EXPECT_FLOAT_EQ(half.floatValue(), 123.0f);

    // Integers are not rounded: 123456 does not become 123000.
    ulvocom::Var integer = ulvocom::Var::fromSigned(123456, ulvocom::Var::kI32);
    ryn::roundToSignificantInPlace(integer);
    EXPECT_EQ(integer.type(), ulvocom::Var::kI32);
    EXPECT_EQ(integer.toDouble(), 123456.0);
}

TEST(ChannelListNames, InsertionsGoBehindTheRowOrAtTheEnd)
{
    const std::vector<ulvo::String> list{L"a", L"b", L"c"};
    const struct
    {
        // Zero-based row to insert behind; -1 and 7 lie outside the three rows and mean the end.
        int after;
        std::vector<ulvo::String> result;
    } cases[] = {{0, {L"a", L"x", L"y", L"b", L"c"}},
                 {2, {L"a", L"b", L"c", L"x", L"y"}},
                 {-1, {L"a", L"b", L"c", L"x", L"y"}},
                 {7, {L"a", L"b", L"c", L"x", L"y"}}};
    for (const auto& item : cases)
        EXPECT_EQ(ryn::namesInsertedAfter(list, item.after, {L"x", L"y"}), item.result) << item.after;
}

TEST(ChannelListNames, AssigningDropsThePlaceholderAndSignalsOnce)
{
    ryn::ChannelNameRows rows;
    rows.setPendingElement(ryn::ChannelName(L"new"));
    rows.append(ryn::ChannelName(L"old1"));
    rows.append(ryn::ChannelName(L"old2"));
    rows.append(ryn::ChannelName(L"old3"));
    int changes = 0;
    struct Receiver : ulvo::GuardedObject
    {
    } receiver;
    // The count has to be one for the whole exchange of three names for two, however many rows
    // change.
    rows.changedSignal().connect(&receiver,
                                 [&](const ulvo::ModelSelection&, const ulvo::Model*) { ++changes; });
    ryn::assignChannelNames(rows, {L"RPM", L"Speed"});
    EXPECT_EQ(ryn::channelNamesOf(rows), (std::vector<ulvo::String>{L"RPM", L"Speed"}));
    EXPECT_EQ(rows.pendingElement(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rows.text(ulvo::ModelIndex(1, 0), 5), L"Speed");
}

TEST(ChannelListArchive, AHugeLengthReservesLittleAndReadsTheItems)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // The length is 2^64 - 1, so reserving it as written would throw; the two items decide the
    // result instead.
    in.fromString(
        L"<channels length=\"18446744073709551615\"><item name=\"RPM\"/><item name=\"Speed\"/></channels>");
    ASSERT_TRUE(in.enterChild(L"channels"));
    // The old entry shows whether loading replaces the list or adds to it.
    std::vector<ulvo::String> names{L"stale"};
    ryn::serializeChannelNameList(in, names);
    EXPECT_EQ(names, (std::vector<ulvo::String>{L"RPM", L"Speed"}));
    EXPECT_LE(names.capacity(), ryn::kMaxChannelListReserve);
}

} // namespace
