/*
 * Checks the channel name lists, units and switches that decide where distance comes from: first
 * what applyDefaults fills in, then a save to XML text and a load back into another object.
 */
#include "log_distancesettings.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

TEST(DistanceChannelSettings, NewRecordsAndDefaults)
{
    ryn::DistanceChannelSettings settings;
    EXPECT_TRUE(settings.speedChannels.empty());
    EXPECT_EQ(settings.getLatLonUnits(), L"deg");
    // The two settings fare differently: applyDefaults turns the switch on again but keeps a unit
    // that is already set.
    settings.useGps = false;
    settings.speedUnits = L"km/h";
    settings.applyDefaults();
    EXPECT_TRUE(settings.useGps);
    EXPECT_EQ(settings.getSpeedUnits(), L"km/h");
    EXPECT_EQ(settings.distanceChannels, std::vector<ulvo::String>{L"Distance"});
    ASSERT_EQ(settings.speedChannels.size(), 10u);
    EXPECT_EQ(settings.speedChannels.front(), L"Ground Speed");
    EXPECT_EQ(settings.speedChannels.back(), L"RF Wheel Spd");
    EXPECT_EQ(settings.latitudeChannels.size(), 6u);
    EXPECT_EQ(settings.longitudeChannels.back(), L"Lon");
    EXPECT_EQ(settings.gpsValidChannels.size(), 5u);
}

TEST(DistanceChannelSettings, ArchiveReplacesWhatTheKeysHold)
{
    ryn::DistanceChannelSettings settings;
    settings.applyDefaults();
    settings.useDistanceChannel = false;
    // An emptied list must be saved as empty and not come back as the defaults.
    settings.distanceChannels.clear();
    settings.distanceUnits = L"mi";
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"distance_config");
    settings.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"distance_config");
    ryn::DistanceChannelSettings back;
    // The leftover name shows that loading replaces a list instead of appending: the saved list is
    // empty, so this one must end empty too.
    back.distanceChannels = {L"stale"};
    back.serialize(in);
    in.leaveChild();
    EXPECT_FALSE(back.useDistanceChannel);
    EXPECT_TRUE(back.useSpeedChannel);
    EXPECT_TRUE(back.distanceChannels.empty());
    EXPECT_EQ(back.speedChannels, settings.speedChannels);
    EXPECT_EQ(back.gpsValidChannels, settings.gpsValidChannels);
    EXPECT_EQ(back.getDistanceUnits(), L"mi");
    EXPECT_EQ(back.getLatLonUnits(), L"deg");
}
