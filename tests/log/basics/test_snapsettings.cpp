/*
 * Checks SnapSettings, which picks a grid period from its mode and divisor and rounds times and
 * distances to a given period. The period functions and the snap functions are separate steps: the
 * caller passes a period into snapTime or snapDistance. Turning snapping off affects both, and the
 * settings are also saved to and loaded from an archive.
 */
#include "log_snapsettings.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

TEST(SnapSettingsTest, DefaultsDivisorAndNamesWithoutCase)
{
    ryn::SnapSettings settings;
    EXPECT_TRUE(settings.isEnabled());
    EXPECT_EQ(settings.mode(), ryn::SnapMode::FastestRate);
    EXPECT_EQ(settings.divisor(), 1u);
    settings.setDivisor(0);
    EXPECT_EQ(settings.divisor(), 1u) << "0 is stored as 1";
    settings.setDivisor(4);
    settings.setEnabled(false);
    // Each of the three settings is moved away from its default so that reset has something to
    // restore.
    settings.setMode(ryn::SnapMode::Line);
    settings.reset();
    EXPECT_EQ(settings, ryn::SnapSettings());

    EXPECT_EQ(ryn::snapModeNames().valueNoCase(L"fastestrate"), ryn::SnapMode::FastestRate);
    // findNoCase returns an optional, so a miss can be told from a real mode. The whole name has
    // to match, which is why "Lines" finds nothing.
    EXPECT_EQ(ryn::snapModeNames().findNoCase(L"LINE"), ryn::SnapMode::Line);
    EXPECT_FALSE(ryn::snapModeNames().findNoCase(L"Lines").has_value());
    const auto entries = ryn::snapModeNames().labelEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, L"FastestRate");
}

TEST(SnapSettingsTest, PeriodsAndRounding)
{
    ryn::SnapSettings settings;
    EXPECT_EQ(settings.timePeriod(1000, 10), 10) << "fastest rate";
    settings.setDivisor(3);
    // In fastest-rate mode the second argument is divided with integer division: 10 / 3 gives 3,
    // and 10 / 20 gives 0.
    EXPECT_EQ(settings.timePeriod(1000, 10), 3);
    settings.setDivisor(20);
    EXPECT_EQ(settings.timePeriod(1000, 10), 10) << "a zero period falls back to the fastest";
    settings.setMode(ryn::SnapMode::Line);
    // In line mode the first argument is divided instead: 1000 / 20 is 50.
    EXPECT_EQ(settings.timePeriod(1000, 10), 50);
    EXPECT_EQ(settings.timePeriod(-1000, 10), 10) << "a negative period falls back";
    EXPECT_DOUBLE_EQ(settings.distancePeriod(10.0), 0.5);
    // 0.001 is the smallest-step fallback for a negative line distance, and below it is also the
    // result in fastest-rate mode, whatever the line distance.
    EXPECT_DOUBLE_EQ(settings.distancePeriod(-10.0), 0.001);
    settings.setMode(ryn::SnapMode::FastestRate);
    EXPECT_DOUBLE_EQ(settings.distancePeriod(250.0), 0.001);
    settings.setEnabled(false);
    // While disabled, the line period comes back undivided, although the divisor is still 20.
    EXPECT_EQ(settings.timePeriod(1000, 10), 1000);
    EXPECT_DOUBLE_EQ(settings.distancePeriod(250.0), 250.0);
    EXPECT_EQ(settings.snapTime(14, 10), 14) << "disabled";

    settings.setEnabled(true);
    const struct
    {
        std::int64_t time;
        std::int64_t snapped;
    } times[] = {{14, 10}, {15, 20}, {-14, -10}, {-15, -10}, {-16, -20}, {0, 0}, {25, 30}};
    for (const auto& row : times)
        EXPECT_EQ(settings.snapTime(row.time, 10), row.snapped) << row.time;
    // Without this rule a zero period would mean a division by zero.
    EXPECT_EQ(settings.snapTime(14, 0), 14) << "a zero period leaves the time";
    // The largest value ends in 7, so rounding up to the next multiple of 10 would overflow.
    EXPECT_EQ(settings.snapTime(std::numeric_limits<std::int64_t>::max(), 10),
              std::numeric_limits<std::int64_t>::max())
        << "saturated";
    EXPECT_DOUBLE_EQ(settings.snapDistance(1.24, 0.5), 1.0);
    // 1.25 / 0.5 is 2.5, which rounds up to 3 steps, or 1.5; 1.24 gives 2.48 and so 2 steps.
    EXPECT_DOUBLE_EQ(settings.snapDistance(1.25, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(settings.snapDistance(1.25, 0.0), 1.25);
}

TEST(SnapSettingsTest, ArchiveKeepsWhatIsAbsent)
{
    ryn::SnapSettings settings;
    settings.setEnabled(false);
    settings.setMode(ryn::SnapMode::Line);
    settings.setDivisor(5);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"snap");
    settings.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"enabled=\"0\""), ulvo::String::npos) << text;

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"snap");
    ryn::SnapSettings back;
    back.serialize(in);
    in.leaveChild();
    EXPECT_EQ(back, settings);

    ulvo::ArchiveXml partial(ulvo::Archive::kLoading);
    partial.fromString(L"<snap divisor=\"0\"/>");
    partial.enterChild(L"snap");
    ryn::SnapSettings kept;
    // Line is set before loading because the default mode could not show whether a missing
    // attribute was kept or reset.
    kept.setMode(ryn::SnapMode::Line);
    kept.serialize(partial);
    partial.leaveChild();
    EXPECT_TRUE(kept.isEnabled());
    EXPECT_EQ(kept.mode(), ryn::SnapMode::Line);
    EXPECT_EQ(kept.divisor(), 1u) << "a stored 0 reads as 1";
}

} // namespace
