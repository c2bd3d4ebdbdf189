/*
 * Builds run list documents in a storage session, saves them into a scratch folder and reads them
 * back as a LogRunList, so the tests cover the way through a real file. The fixture owns the
 * session and the folder; its helpers add items, and saved() writes whatever has been added up to
 * then, so a test must finish its document first. Separate tests check how tick counts become
 * nanoseconds and how a run's start is moved from one time zone to another.
 */
#include "log_logrunlistfile.h"
#include "log_runzones.h"

#include "../support/runlist_zone_cases.h"
#include "scratch_folder.h"

#include "ulvo_brindleitem.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace
{

// A run list document made with our storage library, as a logger would write it.
class RunListFileTest : public ::testing::Test
{
protected:
    // The reference taken here is given back in the destructor, so the session and the items in it
    // last as long as the test.
    RunListFileTest() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~RunListFileTest() override { BL5_remRefCount(m_session); }

    // The list item 272 is created on first use and then shared by all runs. A test that never
    // asks for it gets a document without a run list.
    BL5_Item runList()
    {
        if (!m_list)
            m_list = Brindle5::Item::appendItem(BL5_getRoot(m_session), 272);
        return m_list;
    }

    BL5_Item addRun() { return Brindle5::Item::appendItem(runList(), 110); }

    // The size of T becomes the stored width, so callers name the type: a bare 7 would be stored
    // as an int instead of one byte. A failing ASSERT leaves only this helper, and the test goes
    // on.
    template<class T>
    static void put(BL5_Item item, std::uint16_t vid, T value)
    {
        ASSERT_EQ(BL5_setValue(item, vid, &value, sizeof value), BL5_OK) << vid;
    }

    // A dated run with its length.
    BL5_Item addDatedRun(std::int64_t ticks, std::int64_t rate)
    {
        // 13524 holds the ticks and 13514 the ticks per second; 1073, 1072 and 1071 hold year,
        // month and day. The date is fixed at 14 July 2024, and the time of day is left out.
        const BL5_Item run = addRun();
        put<std::int64_t>(run, 13524, ticks);
        put<std::int64_t>(run, 13514, rate);
        put<std::uint16_t>(run, 1073, 2024);
        put<std::uint8_t>(run, 1072, 7);
        put<std::uint8_t>(run, 1071, 14);
        return run;
    }

    ulvo::String saved()
    {
        const ulvo::String path((m_folder.path() / "runs.rl").string());
        // The location keeps a bare pointer into this string, so it has to stay alive until
        // BL5_save returns.
        const std::u16string wide = Brindle5::toUtf16(path);
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(BL5_save(m_session, &location), BL5_OK);
        return path;
    }

    // Starts from an empty list. Tests about what an earlier list keeps call readLogRunListFile
    // themselves.
    ryn::LogRunList read()
    {
        ryn::LogRunList list;
        EXPECT_TRUE(ryn::readLogRunListFile(saved(), list));
        return list;
    }

    // Declared before the session, so it is destroyed last, after the destructor has given the
    // session back.
    ulvo::testing::ScratchFolder m_folder;
    BL5_Session m_session;
    BL5_Item m_list = nullptr;
};

TEST(LogRunLength, TicksAtTheirRateInNanoseconds)
{
    // The result is ticks * 1000000000 / rate. For 3 ticks at rate 3, dividing first would give
    // 333333333 * 3 = 999999999 and lose a nanosecond. A result that does not fit into 64 bits
    // becomes 0, as does one with a negative rate.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const struct
    {
        std::int64_t ticks, rate, nanoseconds;
    } cases[] = {
        {90000, 0, 90000000000},              // no rate: milliseconds
        {90000000, 1000000, 90000000000},     // microseconds
        {3, 3, 1000000000},                   // whole product first: no tick lost
        {7, 3, 2333333333},                   // truncated
        {-7, 3, -2333333333},                 // toward zero
        {1500000000, 1500000000, 1000000000}, // a rate above 1e9 is not read as 1e9
        {5, 1000000000, 5},
        {90000, -1000, 0}, // a negative rate
        {kMax, 1, 0},      // beyond 64 bits
        {kMax / 1000000 + 1, 0, 0},
        {kMax, 2000000000, kMax / 2}, // the product alone needs 128 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::logRunLengthNanoseconds(c.ticks, c.rate), c.nanoseconds)
            << c.ticks << " at " << c.rate;
}

TEST_F(RunListFileTest, ReadsZonesAndEveryValueOfARun)
{
    // The zone names belong to the list item, not to a run: 2032 is the target zone and 2033 that
    // of the logger's clock.
    BL5_setUtf8(runList(), 2032, "Europe/London");
    BL5_setUtf8(runList(), 2033, "UTC");
    const BL5_Item run = addDatedRun(90000, 1000);
    // 1070 to 1067 hold hour, minute, second and milliseconds, downwards from the date values.
    put<std::uint16_t>(run, 1041, 41);
    put<std::uint8_t>(run, 1070, 13);
    put<std::uint8_t>(run, 1069, 4);
    put<std::uint8_t>(run, 1068, 5);
    put<std::uint16_t>(run, 1067, 678);
    // Eight different bytes in each position make a shortened or reordered read show up.
    put<std::uint64_t>(run, 13510, 0x1122334455667788u);
    put<std::uint64_t>(run, 13516, 0x99AABBCCDDEEFF00u);
    const ryn::LogRunList list = read();
    EXPECT_EQ(list.targetTimeZone, "Europe/London");
    EXPECT_EQ(list.rtcTimeZone, "UTC");
    ASSERT_EQ(list.runs.size(), 1u);
    const ryn::LogRunItem& item = list.runs[0];
    EXPECT_EQ(item.number, 41) << "the loggers keep the run number in 1041";
    EXPECT_EQ(item.lapBeacons, -1) << "the file holds no count";
    EXPECT_EQ(item.length.count(), 90000000000);
    EXPECT_TRUE(item.download);
    EXPECT_EQ(item.dataStart, 0x1122334455667788u);
    EXPECT_EQ(item.dataEnd, 0x99AABBCCDDEEFF00u);
    const ulvo::SYSTEMTIME& s = item.start;
    // The third number is the day of the week, where 0 is Sunday, as 14 July 2024 was.
    EXPECT_EQ((std::array<int, 8>{s.wYear, s.wMonth, s.wDayOfWeek, s.wDay, s.wHour, s.wMinute, s.wSecond,
                                  s.wMilliseconds}),
              (std::array<int, 8>{2024, 7, 0, 14, 13, 4, 5, 678}));
}

TEST_F(RunListFileTest, LengthsFollowEachRunsRate)
{
    addDatedRun(90000, 0);
    addDatedRun(90000000, 1000000);
    addDatedRun(3, 3);
    // Ticks and rate beyond the signed 32-bit range: 3000000000 / 1500000000 is 2 seconds.
    addDatedRun(3000000000, 1500000000);
    const ryn::LogRunList list = read();
    ASSERT_EQ(list.runs.size(), 4u);
    const std::int64_t expected[] = {90000000000, 90000000000, 1000000000, 2000000000};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.runs[i].length.count(), expected[i]) << i;
}

TEST_F(RunListFileTest, OlderPositionsAreUnsignedAndStandInForZero)
{
    const BL5_Item older = addDatedRun(1, 1);
    // Above 2147483647, so a signed 32-bit read would give -294967296 here.
    put<std::uint32_t>(older, 10069, 4000000000u);
    put<std::uint32_t>(older, 10070, 4000000001u);
    // 13510 holds 7 and wins over the 9 in 10069, while the 0 in 13516 counts as absent and lets
    // the 11 in 10070 through.
    const BL5_Item both = addDatedRun(1, 1);
    put<std::uint64_t>(both, 13510, 7);
    put<std::uint32_t>(both, 10069, 9);
    put<std::uint64_t>(both, 13516, 0);
    put<std::uint32_t>(both, 10070, 11);
    const ryn::LogRunList list = read();
    ASSERT_EQ(list.runs.size(), 2u);
    EXPECT_EQ(list.runs[0].dataStart, 4000000000u);
    EXPECT_EQ(list.runs[0].dataEnd, 4000000001u);
    EXPECT_EQ(list.runs[1].dataStart, 7u);
    EXPECT_EQ(list.runs[1].dataEnd, 11u) << "13516 holding 0 gives way too";
}

TEST_F(RunListFileTest, AMissingMonthOrDayLeavesTheStartUnknown)
{
    // Year and hour are stored in both runs, yet the whole start is dropped: the year reads 0 as
    // well, so no half-filled date gets out.
    for (const auto& [month, day] : {std::pair<std::uint8_t, std::uint8_t>{0, 14}, {7, 0}})
    {
        const BL5_Item run = addRun();
        put<std::uint16_t>(run, 1073, 2024);
        put<std::uint8_t>(run, 1072, month);
        put<std::uint8_t>(run, 1071, day);
        put<std::uint8_t>(run, 1070, 9);
    }
    const ryn::LogRunList list = read();
    ASSERT_EQ(list.runs.size(), 2u);
    for (const ryn::LogRunItem& run : list.runs)
    {
        EXPECT_TRUE(ryn::isUnknownStart(run.start));
        EXPECT_EQ(run.start.wYear, 0);
    }
    EXPECT_EQ(list.runs[1].number, 1) << "without 1041 the position numbers the run";
    EXPECT_EQ(list.runs[0].length.count(), 0) << "no ticks";
}

TEST_F(RunListFileTest, ADetachedRunIsLeftOut)
{
    // The lengths of 1, 2 and 3 seconds tell the runs apart. With the second one detached the
    // third moves up to position 1, which becomes its number.
    addDatedRun(1, 1);
    const BL5_Item second = addDatedRun(2, 1);
    addDatedRun(3, 1);
    ASSERT_EQ(BL5_detachItem(second), BL5_OK);
    // Saving leaves detached items out, so the open document is read; our library takes a
    // detached item out of its siblings.
    ryn::LogRunList list;
    ryn::readLogRunList(BL5_getRoot(m_session), list);
    ASSERT_EQ(list.runs.size(), 2u);
    EXPECT_EQ(list.runs[0].length.count(), 1000000000);
    EXPECT_EQ(list.runs[1].length.count(), 3000000000);
    EXPECT_EQ(list.runs[1].number, 1);
}

TEST_F(RunListFileTest, WithoutARunListTheListStaysAsItWas)
{
    // A run item directly under the root does not count as a run, as it has no list item 272 above
    // it. The read still succeeds: a document without a run list is valid.
    Brindle5::Item::appendItem(BL5_getRoot(m_session), 110);
    ryn::LogRunList list;
    list.rtcTimeZone = "Kept";
    EXPECT_TRUE(ryn::readLogRunListFile(saved(), list));
    EXPECT_EQ(list.rtcTimeZone, "Kept");
    EXPECT_TRUE(list.runs.empty());
}

TEST_F(RunListFileTest, RunsAreAppendedAndAbsentZonesReadEmpty)
{
    addDatedRun(1, 1);
    ryn::LogRunList list;
    list.rtcTimeZone = "Old";
    // Two runs already in the list plus one from the file make three. The zones differ from the
    // runs here: once a list item exists, a missing zone name overwrites the old text with an
    // empty one.
    list.runs.resize(2);
    EXPECT_TRUE(ryn::readLogRunListFile(saved(), list));
    EXPECT_EQ(list.rtcTimeZone, "");
    EXPECT_EQ(list.targetTimeZone, "");
    EXPECT_EQ(list.runs.size(), 3u);
}

TEST_F(RunListFileTest, AFileOfAnotherKindIsRefused)
{
    const std::filesystem::path text = m_folder.path() / "notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(text) << "not a storage document";
    ryn::LogRunList list;
    list.rtcTimeZone = "Kept";
    EXPECT_FALSE(ryn::readLogRunListFile(ulvo::String(text.string()), list));
    EXPECT_FALSE(ryn::readLogRunListFile(ulvo::String((m_folder.path() / "absent.rl").string()), list));
    EXPECT_EQ(list.rtcTimeZone, "Kept");
}

// Fields are narrowed to the 16 bits that SYSTEMTIME holds. The day of the week is handed in, not
// worked out from the date.
ulvo::SYSTEMTIME runZoneTime(const runlisttest::ZoneFields& f, std::uint16_t dayOfWeek = 0)
{
    ulvo::SYSTEMTIME t{};
    t.wYear = static_cast<std::uint16_t>(f.year);
    t.wMonth = static_cast<std::uint16_t>(f.month);
    t.wDayOfWeek = dayOfWeek;
    t.wDay = static_cast<std::uint16_t>(f.day);
    t.wHour = static_cast<std::uint16_t>(f.hour);
    t.wMinute = static_cast<std::uint16_t>(f.minute);
    t.wSecond = static_cast<std::uint16_t>(f.second);
    t.wMilliseconds = static_cast<std::uint16_t>(f.millisecond);
    return t;
}

// An array can be compared and printed by the test library, field by field.
std::array<int, 8> runZoneFieldsOf(const ulvo::SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

TEST(RunZones, UtcShownInLondonAgreesWithZoneinfo)
{
    const ryn::RunZonePair zones{date::locate_zone("UTC"), date::locate_zone("Europe/London")};
    // The pair is source zone, then target zone. The 3 goes in and is expected back unchanged,
    // even if the shift crosses midnight, because the conversion does not recompute the day of the
    // week.
    for (const runlisttest::ZoneCase& c : runlisttest::kUtcToLondon)
        EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(runZoneTime(c.utc, 3), zones)),
                  runZoneFieldsOf(runZoneTime(c.london, 3)))
            << c.utc.year << "-" << c.utc.month << "-" << c.utc.day << " " << c.utc.hour << ":"
            << c.utc.minute;
}

TEST(RunZones, SkippedTimesStayAndRepeatedOnesTakeTheEarlierInstant)
{
    const ryn::RunZonePair zones{date::locate_zone("Europe/London"), date::locate_zone("UTC")};
    // London went from 01:00 to 02:00 on 31 March 2024, so 01:30 never existed and there is no
    // instant to convert. On 27 October 01:30 came twice, at 00:30 and at 01:30 UTC, and the first
    // is taken.
    const ulvo::SYSTEMTIME skipped = runZoneTime({2024, 3, 31, 1, 30, 0, 0});
    EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(skipped, zones)), runZoneFieldsOf(skipped));
    EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(runZoneTime({2024, 10, 27, 1, 30, 0, 0}), zones)),
              runZoneFieldsOf(runZoneTime({2024, 10, 27, 0, 30, 0, 0})));
}

TEST(RunZones, NothingChangesWithoutBothZonesOrACalendarDate)
{
    const date::time_zone* london = date::locate_zone("Europe/London");
    // In July London is an hour ahead of UTC, so treating a null zone as UTC would change the hour
    // and fail here.
    const ulvo::SYSTEMTIME july = runZoneTime({2024, 7, 1, 12, 0, 0, 0});
    EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(july, {nullptr, london})), runZoneFieldsOf(july));
    EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(july, {london, nullptr})), runZoneFieldsOf(july));
    const ryn::RunZonePair zones{date::locate_zone("UTC"), london};
    // An all-zero start, 30 February and month 13 name no day, so they must come back untouched
    // and not rolled over into a neighbouring month.
    for (const ulvo::SYSTEMTIME& odd :
         {runZoneTime({0, 0, 0, 0, 0, 0, 0}), runZoneTime({2024, 2, 30, 12, 0, 0, 0}),
          runZoneTime({2024, 13, 1, 12, 0, 0, 0})})
        EXPECT_EQ(runZoneFieldsOf(ryn::convertRunStart(odd, zones)), runZoneFieldsOf(odd));
    EXPECT_TRUE(ryn::runZoneDatabaseAvailable());
}

} // namespace
