/*
 * Checks the text written for a group of live channel values, and the rule that decides whether a
 * lap started between two cursor positions. The payload tests build values with channel, wrap them
 * in a group through payloadOf and compare whole strings, so key order, spacing and number format
 * are all pinned. The lap test calls its function directly and shares nothing with them.
 */
#include "live_payload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ulvocom::Var;

ryn::CursorChannelValue channel(const char* name, Var value)
{
    ryn::CursorChannelValue made;
    made.name = ulvo::fromUtf8(name);
    made.value = value;
    return made;
}

std::string payloadOf(std::vector<ryn::CursorChannelValue> values, bool lap = false)
{
    ryn::CursorRecord group;
    group.values = std::move(values);
    // Starts non-empty so that each expected text also proves the writer replaces the string's old
    // content instead of appending to it.
    std::string out = "left over";
    ryn::writeChannelDataPayload(out, group, lap);
    return out;
}

TEST(LivePayload, ValuesAreWrittenByTheirTypeAsPercentF)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(payloadOf({channel("RPM", Var::fromDouble(6500.0))}), "{cd: [{n:\"RPM\",v:6500.000000}]}");
    // ~0ull is 2^64 - 1, which a double rounds up to 2^64, hence the final 616 rather than 615.
    // 1e-7 vanishes in six decimals.
    EXPECT_EQ(payloadOf({channel("A", Var::fromFloat(1.25f)), channel("B", Var::fromSigned(-3, Var::kI16)),
                         channel("C", Var::fromUnsigned(~0ull)), channel("D", Var::fromDouble(-inf)),
                         channel("E", Var::fromDouble(inf)), channel("F", Var::fromDouble(1e-7))}),
              "{cd: [{n:\"A\",v:1.250000},{n:\"B\",v:-3.000000},{n:\"C\",v:18446744073709551616.000000},"
              "{n:\"D\",v:-inf},{n:\"E\",v:inf},{n:\"F\",v:0.000000}]}");
}

TEST(LivePayload, NanValuesAreLeftOutAndTheLapFlagLeads)
{
    EXPECT_EQ(
        payloadOf({channel("A", Var::nan()), channel("B", Var::fromDouble(2.0)), channel("C", Var::nan())}),
        "{cd: [{n:\"B\",v:2.000000}]}");
    EXPECT_EQ(payloadOf({channel("A", Var::nan())}, true), "{bcn:true,cd: []}");
    EXPECT_EQ(payloadOf({}), "{cd: []}");
}

TEST(LivePayload, NamesCannotBreakTheText)
{
    EXPECT_EQ(payloadOf({channel("a\"b\\c\x01\x1f", Var::fromDouble(1.0))}),
              "{cd: [{n:\"a\\\"b\\\\c\\u0001\\u001F\",v:1.000000}]}");
    // UTF-8 names go out byte for byte.
    EXPECT_EQ(payloadOf({channel("Drehzahl \xc3\xa4\xe2\x82\xac", Var::fromDouble(0.5))}),
              "{cd: [{n:\"Drehzahl \xc3\xa4\xe2\x82\xac\",v:0.500000}]}");
}

TEST(LivePayload, ALapCountsWhenItStartsAfterThePreviousCursorAndNoLaterThanThisOne)
{
    ryn::LogDataLapInfo laps;
    laps.laps.resize(2);
    laps.laps[0].start = 0;
    laps.laps[1].start = 5000;
    struct Row
    {
        std::int64_t previous, cursor;
        bool started;
    };
    // The range is open at the previous cursor and closed at this one: a start at 5000 counts for
    // 0 -> 5000 but not again for 5000 -> 9000. Moving backwards starts no lap.
    for (const Row row : {Row{0, 4999, false}, Row{0, 5000, true}, Row{4999, 6000, true},
                          Row{5000, 9000, false}, Row{9000, 1000, false}, Row{-10, 0, true}})
        EXPECT_EQ(ryn::lapStartedBetween(&laps, ryn::TimeValue(row.previous), ryn::TimeValue(row.cursor)),
                  row.started)
            << row.previous << " -> " << row.cursor;
    EXPECT_FALSE(ryn::lapStartedBetween(nullptr, ryn::TimeValue(0), ryn::TimeValue(6000)));
}

} // namespace
