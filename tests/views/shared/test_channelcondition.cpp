/*
 * Tests conditions that compare a channel's value at a time with a threshold, alone and joined in
 * pairs, and their storage as XML. A condition is filled in, bound to a layer to find its channel
 * by name, and then evaluated at a time. The fixture loads a small log and makes the layer that
 * the evaluation tests bind to.
 */
#include "views_channelcondition.h"

#include "log_layer.h"

#include "test_log_context.h"
#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::ChannelCondition;
using ryn::ChannelConditionPair;

constexpr std::int64_t kConditionSecond = 1000000000;

TEST(ChannelConditionCompare, SixComparisonsWithNaN)
{
    const double nan = std::nan("");
    // By these rows 0 is equal, 1 not equal, 2 at most, 3 at least, 4 less and 5 greater; other
    // codes never hold. NaN on either side satisfies only code 1.
    const struct
    {
        int comparison;
        double value;
        double threshold;
        bool holds;
    } rows[] = {
        {0, 5, 5, true},    {0, 5, 6, false},  {0, nan, 5, false}, {1, 5, 6, true},    {1, 5, 5, false},
        {1, nan, 5, true},  {1, 5, nan, true}, {2, 5, 5, true},    {2, 6, 5, false},   {2, nan, 5, false},
        {3, 5, 5, true},    {3, 4, 5, false},  {3, nan, 5, false}, {4, 4, 5, true},    {4, 5, 5, false},
        {4, nan, 5, false}, {5, 6, 5, true},   {5, 5, 5, false},   {5, nan, 5, false}, {6, 5, 5, false},
        {-1, 5, 5, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChannelCondition::compare(row.comparison, row.value, row.threshold), row.holds)
            << row.comparison << " " << row.value << " " << row.threshold;
}

// "Speed" 10, 20, NaN, 40 a second apart, held between samples.
class ChannelConditionTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        ryn::testing::TestLog log;
        log.duration = 4 * kConditionSecond;
        log.channels.push_back(
            ryn::testing::fakeFixedRateChannel(L"Speed", kConditionSecond, {10, 20, std::nan(""), 40}));
        ryn::LogFile* file = project.open(log);
        // The layer is made from the file only once loading has finished.
        ASSERT_TRUE(project.awaitLoaded(file));
        layer = new ryn::Layer(file, -1);
    }

    static ChannelCondition speedCondition(int comparison, double value, const wchar_t* channel = L"Speed")
    {
        ChannelCondition condition;
        condition.enabled = true;
        condition.channel = channel;
        condition.comparison = comparison;
        condition.value = value;
        return condition;
    }

    // Members are destroyed in reverse order, so the layer's reference goes before the project
    // that opened its file.
    ryn::testing::TestLogContext project;
    ulvo::RCPtr<ryn::Layer> layer;
};

TEST_F(ChannelConditionTest, PairsByLogicWithAMissingChannelAndNaN)
{
    // With both sides disabled there is nothing to fail, so the pair holds.
    ChannelConditionPair fresh;
    fresh.bind(*layer);
    EXPECT_TRUE(fresh.evaluate(0)) << "both disabled";

    const ChannelCondition holds = speedCondition(ChannelCondition::kGreater, 15); // true at 1 s
    const ChannelCondition fails = speedCondition(ChannelCondition::kLess, 15);    // false at 1 s
    // The log has no channel of this name. The rows show that such a condition counts as false and
    // is not skipped: joined by kAnd with one that holds, it gives false, where a disabled one
    // would leave the other to decide.
    const ChannelCondition missing = speedCondition(ChannelCondition::kNotEqual, 1, L"Lap Time");
    const struct
    {
        ChannelCondition lhs;
        ChannelCondition rhs;
        int logic;
        bool holds;
    } rows[] = {
        {holds, fails, ChannelConditionPair::kOr, true},
        {fails, fails, ChannelConditionPair::kOr, false},
        {holds, holds, ChannelConditionPair::kXor, false},
        {fails, holds, ChannelConditionPair::kXor, true},
        {holds, holds, ChannelConditionPair::kAnd, true},
        {holds, fails, ChannelConditionPair::kAnd, false},
        {holds, holds, ChannelConditionPair::kAndNot, false},
        {holds, fails, ChannelConditionPair::kAndNot, true},
        {missing, holds, ChannelConditionPair::kOr, true},
        {missing, holds, ChannelConditionPair::kAnd, false},
        {holds, holds, 7, false},
    };
    for (const auto& row : rows)
    {
        ChannelConditionPair pair{row.lhs, row.rhs, row.logic};
        pair.bind(*layer);
        // Halfway between samples the value from 1 s, 20, still applies.
        EXPECT_EQ(pair.evaluate(kConditionSecond + kConditionSecond / 2), row.holds) << "logic " << row.logic;
    }

    // If the disabled left side took part, kAnd would give false here.
    ChannelConditionPair rightOnly{fails, holds, ChannelConditionPair::kAnd};
    rightOnly.lhs.enabled = false;
    rightOnly.bind(*layer);
    EXPECT_TRUE(rightOnly.evaluate(kConditionSecond)) << "the right one alone";
    // The flags change after bind with no second bind, so evaluate has to read them at the time of
    // the call.
    rightOnly.rhs.enabled = false;
    rightOnly.lhs.enabled = true;
    EXPECT_FALSE(rightOnly.evaluate(kConditionSecond)) << "the left one alone";

    // The sample at 2 s is NaN, which differs from every number. That is unlike a channel that was
    // not found, where even kNotEqual is false.
    ChannelCondition nanDiffers = speedCondition(ChannelCondition::kNotEqual, 30);
    ChannelCondition nanEquals = speedCondition(ChannelCondition::kEqual, 30);
    nanDiffers.bind(*layer);
    nanEquals.bind(*layer);
    EXPECT_TRUE(nanDiffers.evaluate(2 * kConditionSecond));
    EXPECT_FALSE(nanEquals.evaluate(2 * kConditionSecond));
    ChannelCondition absent = missing;
    absent.bind(*layer);
    EXPECT_FALSE(absent.reader.channel());
    EXPECT_FALSE(absent.evaluate(0)) << "never holds, not even for <>";
}

TEST(ChannelConditionArchive, RoundTripAndAbsentLogic)
{
    ChannelConditionPair pair;
    pair.logic = ChannelConditionPair::kAndNot;
    pair.lhs = ChannelConditionPair().lhs;
    pair.lhs.enabled = true;
    pair.lhs.channel = L"Engine Speed";
    pair.lhs.comparison = ChannelCondition::kGreaterOrEqual;
    pair.lhs.value = 6500.5;
    // The right side's enabled flag and comparison are left alone, so the checks below also cover
    // the defaults, disabled and kLess, after a round trip.
    pair.rhs.channel = L"Gear";
    pair.rhs.value = -2;
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.serializeObjectChild(L"conditions", pair);
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"<channel name=\"Engine Speed\""), ulvo::String::npos) << text;

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    ChannelConditionPair back;
    ASSERT_TRUE(in.serializeObjectChild(L"conditions", back));
    EXPECT_EQ(back.logic, ChannelConditionPair::kAndNot);
    EXPECT_TRUE(back.lhs.enabled);
    EXPECT_EQ(back.lhs.channel, L"Engine Speed");
    EXPECT_EQ(back.lhs.comparison, ChannelCondition::kGreaterOrEqual);
    EXPECT_EQ(back.lhs.value, 6500.5);
    EXPECT_FALSE(back.rhs.enabled);
    EXPECT_EQ(back.rhs.channel, L"Gear");
    EXPECT_EQ(back.rhs.comparison, ChannelCondition::kLess);
    EXPECT_EQ(back.rhs.value, -2);

    ulvo::String noLogic = text;
    // The attribute is cut out of the saved text to imitate a file without it. The assertion that
    // follows matters: had the pattern not matched, the text would still hold logic 3.
    noLogic.Replace(L" logic=\"3\"", L"");
    ASSERT_NE(noLogic, text);
    ulvo::ArchiveXml partial(ulvo::Archive::kLoading);
    partial.fromString(noLogic);
    ChannelConditionPair fresh;
    partial.serializeObjectChild(L"conditions", fresh);
    // Without the attribute the pair ends up with kOr, and the conditions are still read.
    EXPECT_EQ(fresh.logic, ChannelConditionPair::kOr);
    EXPECT_EQ(fresh.lhs.channel, L"Engine Speed");
}

} // namespace
