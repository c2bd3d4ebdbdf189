/*
 * Checks zone conversion of logger times against a table of UTC and London pairs, then checks the
 * inputs that must come back unchanged. Both tests turn times into plain arrays, so a mismatch
 * shows all seven fields at once.
 */
#include "process_timezoneconverter.h"

#include "../support/runlist_zone_cases.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <array>

namespace
{

using ryn::logger::LoggerDateTime;
using ryn::logger::TimeZoneConverter;

LoggerDateTime converterTime(const runlisttest::ZoneFields& f)
{
    return {f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond};
}

std::array<int, 7> converterFields(const LoggerDateTime& t)
{
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
}

TEST(TimeZoneConverter, TheDialogsZonePairConvertsLikeZoneinfo)
{
    // The first zone is the one the times are read in, the second the one they are converted to;
    // locate_zone throws if the tz database lacks a name.
    const TimeZoneConverter converter({date::locate_zone("UTC"), date::locate_zone("Europe/London")});
    ASSERT_TRUE(converter.isActive());
    for (const runlisttest::ZoneCase& c : runlisttest::kUtcToLondon)
        EXPECT_EQ(converterFields(converter.convert(converterTime(c.utc))),
                  converterFields(converterTime(c.london)))
            << c.utc.year << "-" << c.utc.month << "-" << c.utc.day << " " << c.utc.hour << ":"
            << c.utc.minute;
}

TEST(TimeZoneConverter, WithoutBothZonesOrForOddFieldsTimesPass)
{
    // London is an hour ahead of UTC in July, so an unwanted conversion would show; in January
    // both clocks agree and would hide it.
    const LoggerDateTime july{2024, 7, 1, 12, 0, 0, 0};
    const date::time_zone* london = date::locate_zone("Europe/London");
    for (const TimeZoneConverter& converter :
         {TimeZoneConverter(), TimeZoneConverter({nullptr, london}), TimeZoneConverter({london, nullptr})})
    {
        EXPECT_FALSE(converter.isActive());
        EXPECT_EQ(converterFields(converter.convert(july)), converterFields(july));
    }
    const TimeZoneConverter converter({date::locate_zone("UTC"), london});
    for (const LoggerDateTime& odd :
         {LoggerDateTime{-1, 7, 1, 12, 0, 0, 0}, LoggerDateTime{2024, 7, 1, 12, 0, 0, 70000},
          LoggerDateTime{2024, 2, 30, 12, 0, 0, 0}})
        EXPECT_EQ(converterFields(converter.convert(odd)), converterFields(odd));
    // With London as the source, clocks jump from 01:00 to 02:00 that day, so 01:30 has no UTC
    // equivalent and is returned as given.
    EXPECT_EQ(converterFields(TimeZoneConverter({london, date::locate_zone("UTC")})
                                  .convert(LoggerDateTime{2024, 3, 31, 1, 30, 0, 0})),
              (std::array<int, 7>{2024, 3, 31, 1, 30, 0, 0}))
        << "a time the logger's zone skips";
}

} // namespace
