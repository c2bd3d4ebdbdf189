// The record schedule, rate narrowing and record byte count the setup writers share.
#include "export_schedule.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace
{

using ryn::RateBuckets;

// Bucket counts 1, 3, 0, 2, 0, 5, 7; entry j of bucket k is 10k + j + 1.
RateBuckets sampleBuckets()
{
    RateBuckets buckets = ryn::makeRateBuckets();
    const int counts[7] = {1, 3, 0, 2, 0, 5, 7};
    for (int k = 0; k < 7; ++k)
        for (int j = 0; j < counts[k]; ++j)
            buckets[k].entries.push_back(static_cast<std::uint16_t>(10 * k + j + 1));
    return buckets;
}

// Worked out by hand from the spreading rule: which entries tick t holds.
std::vector<std::uint16_t> handTick(int t)
{
    std::vector<std::uint16_t> entries{1};
    if (t % 2 == 0)
        entries.push_back(11);
    else
        entries.insert(entries.end(), {12, 13});
    if (t % 10 == 4)
        entries.push_back(31);
    if (t % 10 == 9)
        entries.push_back(32);
    const int fifty[5] = {9, 19, 29, 39, 49};
    for (int i = 0; i < 5; ++i)
        if (t % 50 == fifty[i])
            entries.push_back(static_cast<std::uint16_t>(51 + i));
    const int hundred[7] = {14, 28, 42, 57, 71, 85, 99};
    for (int i = 0; i < 7; ++i)
        if (t == hundred[i])
            entries.push_back(static_cast<std::uint16_t>(61 + i));
    return entries;
}

TEST(RecordSchedule, NarrowAndWideFormsFollowTheHandTable)
{
    for (const bool wide : {false, true})
    {
        ryn::ExportBytes expected;
        for (int t = 0; t < 100; ++t)
        {
            for (const std::uint16_t entry : handTick(t))
                wide ? expected.put16(entry) : expected.put8(static_cast<std::uint8_t>(entry));
            wide ? expected.put16(0x00FF) : expected.put8(0xFF);
        }
        if (wide)
            expected.put16(0xFFFF);
        ryn::ExportBytes written;
        ryn::writeRecordSchedule(sampleBuckets(), wide, written);
        EXPECT_EQ(written.bytes(), expected.bytes()) << (wide ? "wide" : "narrow");
    }
    EXPECT_EQ(ryn::recordByteCount(sampleBuckets()), 2 * (100 + 3 * 50 + 2 * 10 + 5 * 2 + 7));
}

TEST(RecordSchedule, EveryEntryOnceInEachPeriod)
{
    std::mt19937 random(98);
    for (int round = 0; round < 50; ++round)
    {
        RateBuckets buckets = ryn::makeRateBuckets();
        std::uint16_t next = 1;
        for (auto& bucket : buckets)
            for (int j = static_cast<int>(random() % 12); j > 0; --j)
                bucket.entries.push_back(next++);
        ryn::ExportBytes written;
        ryn::writeRecordSchedule(buckets, false, written);
        std::vector<std::vector<std::uint16_t>> ticks(1);
        for (const std::uint8_t byte : written.bytes())
            if (byte == 0xFF)
                ticks.emplace_back();
            else
                ticks.back().push_back(byte);
        ASSERT_EQ(ticks.size(), 101u);
        for (const auto& bucket : buckets)
            for (int start = 0; start < 100; start += bucket.divisor)
            {
                std::multiset<std::uint16_t> seen;
                for (int t = start; t < start + bucket.divisor; ++t)
                    for (const std::uint16_t entry : ticks[t])
                        if (std::find(bucket.entries.begin(), bucket.entries.end(), entry) !=
                            bucket.entries.end())
                            seen.insert(entry);
                ASSERT_EQ(seen, std::multiset<std::uint16_t>(bucket.entries.begin(), bucket.entries.end()));
            }
    }
}

TEST(RecordSchedule, ThreeEntriesAtDivisorTwo)
{
    RateBuckets buckets = ryn::makeRateBuckets();
    buckets[1].entries = {7, 8, 9};
    ryn::ExportBytes written;
    ryn::writeRecordSchedule(buckets, false, written);
    const std::vector<std::uint8_t>& bytes = written.bytes();
    ASSERT_EQ(bytes.size(), 50u * 1 + 50u * 2 + 100u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5),
              (std::vector<std::uint8_t>{7, 255, 8, 9, 255}));
}

TEST(RateRange, BaseTopAndTimeBase)
{
    struct Case
    {
        std::uint8_t lowest, highest, base, top, timeBase;
        bool narrowed;
    };
    const Case cases[] = {
        {1, 3, 0, 3, 1, false},    {2, 2, 0, 2, 1, false},   {4, 5, 3, 5, 10, false},
        {5, 9, 3, 9, 10, false},   {6, 8, 6, 8, 100, false}, {9, 9, 6, 9, 100, false},
        {16, 0, 6, 6, 100, false}, {0, 9, 0, 6, 1, true},    {3, 12, 3, 9, 10, true},
    };
    for (const Case& c : cases)
    {
        const ryn::RateRange range = ryn::narrowRateRange(c.lowest, c.highest);
        EXPECT_EQ(range.base, c.base) << int(c.lowest) << "-" << int(c.highest);
        EXPECT_EQ(range.top, c.top) << int(c.lowest) << "-" << int(c.highest);
        EXPECT_EQ(range.timeBase, c.timeBase) << int(c.lowest) << "-" << int(c.highest);
        EXPECT_EQ(range.narrowed, c.narrowed) << int(c.lowest) << "-" << int(c.highest);
    }
}

TEST(RecordByteCount, AboveSixteenBitsIsRefused)
{
    RateBuckets buckets = ryn::makeRateBuckets();
    buckets[0].entries.assign(327, 1);
    EXPECT_EQ(ryn::recordByteCount(buckets), 65400);
    buckets[0].entries.push_back(1);
    try
    {
        ryn::recordByteCount(buckets);
        FAIL() << "no error";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Record byte count 65600 exceeds 65535");
    }
}

TEST(NarrowEntry, AnEntryOutsideItsRangeIsRefused)
{
    EXPECT_EQ(ryn::narrowEntry(254, 245, 254, ulvo::String(L"a9"), 9), 254);
    try
    {
        ryn::narrowEntry(255, 245, 254, ulvo::String(L"a10"), 10);
        FAIL() << "no error";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Cannot fit channel 'a10' index (10) into record table");
    }
}

} // namespace
