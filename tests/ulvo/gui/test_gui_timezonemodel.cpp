/*
 * Checks the time zone model and its free functions against the date library's zone database and
 * the C library. Tests that depend on the local zone set TZ through ScopedTz, which puts the
 * environment back when the test ends.
 */
#include "ulvo_gui_wx_timezonemodel.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

// Sets TZ for the scope, restoring what was there.
class ScopedTz
{
public:
    explicit ScopedTz(const char* value)
    {
        // The old value is copied into a string because setenv() may invalidate the pointer that
        // getenv() returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", value, 1);
    }
    ~ScopedTz()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    // Empty means TZ was not set at all, which differs from TZ set to an empty string; the
    // destructor then unsets it.
    std::optional<std::string> m_old;
};

TEST(TimeZoneModel, ListsTheDatabaseZonesAndFindsThemByName)
{
    uw::TimeZoneModel model;
    ASSERT_GT(model.rowCount(), 300);
    EXPECT_EQ(model.columnCount(), 1);
    const ulvo::ModelIndex utc = model.indexOf("UTC");
    ASSERT_TRUE(utc.isValid());
    EXPECT_EQ(model.text(utc, ulvo::RoleText), String("UTC"));
    EXPECT_EQ(model.zoneAt(utc.row()), date::locate_zone("UTC"));
    EXPECT_FALSE(model.indexOf("Mars/Olympus_Mons").isValid());
    EXPECT_EQ(model.zoneAt(-1), nullptr);
    EXPECT_EQ(model.zoneAt(model.rowCount()), nullptr);
    EXPECT_EQ(uw::findTimeZone("Mars/Olympus_Mons"), nullptr);
}

TEST(TimeZoneModel, TheCurrentZoneComesFromTz)
{
    // The leading colon is a form POSIX allows in TZ; it must not end up in the zone's name.
    ScopedTz tz(":Europe/Berlin");
    ASSERT_NE(uw::currentTimeZone(), nullptr);
    EXPECT_EQ(uw::timeZoneName(uw::currentTimeZone()), String("Europe/Berlin"));
}

TEST(TimeZoneModel, AZoneConvertsAcrossADaylightSavingChangeAsTheCLibraryDoes)
{
    using namespace std::chrono;
    const uw::TimeZone* berlin = uw::findTimeZone("Europe/Berlin");
    ASSERT_NE(berlin, nullptr);
    ScopedTz tz("Europe/Berlin");
    // localtime_r() is not required to read TZ itself, so the C library is told of the new value
    // here.
    tzset();
    // Berlin moves from 02:00 CET to 03:00 CEST at 2026-03-29 01:00 UTC.
    const auto change = date::sys_days{date::year{2026} / 3 / 29} + hours{1};
    // The offsets give 00:59, 01:59, 03:00 and 03:59 local time, so both sides of the skipped hour
    // are covered.
    for (const minutes offset : {minutes{-61}, minutes{-1}, minutes{0}, minutes{59}})
    {
        const auto instant = change + offset;
        const auto local = berlin->to_local(instant);
        const auto localMinutes = duration_cast<minutes>(local - floor<days>(local)).count();
        const std::time_t seconds = duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
        std::tm broken{};
        localtime_r(&seconds, &broken);
        EXPECT_EQ(localMinutes, broken.tm_hour * 60 + broken.tm_min) << offset.count();
    }
    // The change itself must read 03:00, which is 3 * 60 = 180 minutes after local midnight,
    // whatever the C library says.
    EXPECT_EQ(
        duration_cast<minutes>(berlin->to_local(change) - floor<days>(berlin->to_local(change))).count(),
        180);
}

} // namespace
