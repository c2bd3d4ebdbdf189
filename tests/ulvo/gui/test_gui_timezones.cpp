/*
 * Checks the time zone model against the zone database and the C library, then the selector widget
 * built on a shown frame. The selector tests press its buttons through click() and read back the
 * chosen zone, the button labels and the zones announced by zoneChanged. TZ is set through
 * ScopedTz before a selector is made, because the expected local zone follows from it.
 */
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_timezoneselector.h"

#include "shown_frame_fixture.h"

#include <date/tz.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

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
        // getenv() returns a pointer into the environment, which setenv() may invalidate, so the
        // text is copied first.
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
    // Has no value when TZ was unset before, so that the destructor can tell this from an empty TZ
    // and remove the variable again.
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
    // Rows run from 0 to rowCount() - 1; the row just before and the row just after must both give
    // null.
    EXPECT_EQ(model.zoneAt(-1), nullptr);
    EXPECT_EQ(model.zoneAt(model.rowCount()), nullptr);
    EXPECT_EQ(uw::findTimeZone("Mars/Olympus_Mons"), nullptr);
}

TEST(TimeZoneModel, TheCurrentZoneComesFromTz)
{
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
    // Makes the C library take up the TZ set above, as localtime_r() need not do so by itself.
    tzset();
    // Berlin moves from 02:00 CET to 03:00 CEST at 2026-03-29 01:00 UTC.
    const auto change = date::sys_days{date::year{2026} / 3 / 29} + hours{1};
    // At -61 minutes it is 00:59 in Berlin and at -1 minute 01:59; at 0 the clock already reads
    // 03:00 and at 59 it reads 03:59.
    for (const minutes offset : {minutes{-61}, minutes{-1}, minutes{0}, minutes{59}})
    {
        const auto instant = change + offset;
        const auto local = berlin->to_local(instant);
        // Subtracting the start of the local day leaves the time of day, the same measure as
        // tm_hour * 60 + tm_min below.
        const auto localMinutes = duration_cast<minutes>(local - floor<days>(local)).count();
        const std::time_t seconds = duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
        std::tm broken{};
        localtime_r(&seconds, &broken);
        EXPECT_EQ(localMinutes, broken.tm_hour * 60 + broken.tm_min) << offset.count();
    }
    EXPECT_EQ(
        duration_cast<minutes>(berlin->to_local(change) - floor<days>(berlin->to_local(change))).count(),
        180);
}

// Invokes clicked() directly, so the tests need no mouse events and no pointer position.
void click(uw::Button* button)
{
    button->clicked();
}

class TimeZoneSelectorTest : public ShownFrameFixture
{
protected:
    uw::TimeZoneSelector* makeSelector()
    {
        auto* selector = new uw::TimeZoneSelector(frame);
        // Connected after construction, so the zone chosen while the selector is being built is
        // not recorded and changes holds only what the test itself causes.
        selector->zoneChanged.connect([this](const uw::TimeZone* zone) { changes.push_back(zone); });
        return selector;
    }
    std::vector<const uw::TimeZone*> changes;
};

TEST_F(TimeZoneSelectorTest, StartsOnTheLocalZoneAndTheButtonsChoose)
{
    ScopedTz tz("America/Chicago");
    uw::TimeZoneSelector* selector = makeSelector();
    EXPECT_EQ(uw::timeZoneName(selector->timeZone()), String("America/Chicago"));
    EXPECT_EQ(String(selector->localButton()->GetLabel()), String("Local Time (America/Chicago)"));
    EXPECT_EQ(String(selector->defaultButton()->GetLabel()), String("Default (America/Chicago)"));

    click(selector->utcButton());
    EXPECT_EQ(selector->timeZone(), uw::findTimeZone("UTC"));
    EXPECT_EQ(selector->text(), String("UTC"));
    // Never given a default, the default button chooses the local zone.
    click(selector->defaultButton());
    EXPECT_EQ(uw::timeZoneName(selector->timeZone()), String("America/Chicago"));
    // One entry for each click. The ASSERT stops the test before changes[0] could be read from an
    // empty vector.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], uw::findTimeZone("UTC"));
}

// A default zone puts its name on the button and is what a click chooses. After null the label is
// plain "Default" and a click gives UTC, which is the local zone in this test.
TEST_F(TimeZoneSelectorTest, TheDefaultZoneNamesItsButton)
{
    ScopedTz tz("UTC");
    uw::TimeZoneSelector* selector = makeSelector();
    selector->setDefaultZone(uw::findTimeZone("Asia/Tokyo"));
    EXPECT_EQ(String(selector->defaultButton()->GetLabel()), String("Default (Asia/Tokyo)"));
    click(selector->defaultButton());
    EXPECT_EQ(uw::timeZoneName(selector->timeZone()), String("Asia/Tokyo"));
    selector->setDefaultZone(nullptr);
    EXPECT_EQ(String(selector->defaultButton()->GetLabel()), String("Default"));
    click(selector->defaultButton());
    EXPECT_EQ(uw::timeZoneName(selector->timeZone()), String("UTC"));
}

TEST_F(TimeZoneSelectorTest, NoZoneIsNullAndAnnouncedAsNull)
{
    ScopedTz tz("UTC");
    uw::TimeZoneSelector* selector = makeSelector();
    selector->selectZone(nullptr);
    EXPECT_EQ(selector->timeZone(), nullptr);
    // back() on an empty vector is undefined, hence the ASSERT before it.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), nullptr);
}

} // namespace
