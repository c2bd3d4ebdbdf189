// The maths families a data source builds from libraries, and the distance channel it chooses or
// generates from the distance settings.
#include "fake_log_source.h"
#include "log_datasourceglobal.h"
#include "log_distancesettings.h"
#include "log_mathlibrary.h"
#include "maths_mathchannel.h"

#include <gtest/gtest.h>

namespace
{

using ryn::testing::FakeChannelData;
using ryn::testing::FakeLogSource;

constexpr std::int64_t kSourceMathsSecond = 1000000000;

FakeChannelData sourceMathsChannel(const wchar_t* name, const wchar_t* unit, std::size_t samples = 4)
{
    FakeChannelData data =
        ryn::testing::fakeFixedRateChannel(name, kSourceMathsSecond, std::vector<double>(samples, 1.0));
    data.units = ulvo::units::UnitID(unit, L"");
    return data;
}

ulvo::RCPtr<FakeLogSource> openSourceMathsLog(std::vector<FakeChannelData> channels)
{
    ryn::installMathChannels();
    ulvo::RCPtr<FakeLogSource> source(new FakeLogSource());
    for (FakeChannelData& data : channels)
        source->addChannelData(std::move(data));
    source->setDuration(4 * kSourceMathsSecond);
    ulvo::String error;
    EXPECT_TRUE(source->open(L"fake", &error)) << ulvo::toUtf8(error);
    return source;
}

ryn::LogChannelInfoPtr sourceMathsDefinition(const wchar_t* name, const wchar_t* script)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = script;
    info->guid = ulvo::Uuid(true);
    return info;
}

ulvo::String scriptOfChannel(const ryn::LogChannelPtr& channel)
{
    return channel ? channel->getInfo()->script : ulvo::String(L"(none)");
}

TEST(SourceMathsTest, FamiliesKeepTheirChannelsByIdentityAndDetachThoseThatGo)
{
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", L"km/h")});
    ryn::MathLibrary library;
    const ryn::LogChannelInfoPtr doubled = sourceMathsDefinition(L"Doubled", L"'Speed' * 2");
    const ryn::LogChannelInfoPtr layered = sourceMathsDefinition(L"Layered", L"layer(1)'Speed'");
    library.addChannel(doubled);
    library.addChannel(layered);

    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    const ryn::LogChannelPtr channel = source->findChannel(L"Doubled");
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isMaths());
    EXPECT_FALSE(source->findChannel(L"Layered")) << "maths over layers belongs to the global layer";
    EXPECT_EQ(library.channels()[0]->script, L"'Speed' * 2") << "the library's definition is left alone";

    const auto state = source->loadChannelsState();
    EXPECT_FALSE(source->buildLocalMathChannels(library, {}));
    EXPECT_EQ(source->loadChannelsState(), state) << "an unchanged library publishes nothing";

    doubled->script = L"'Speed' * 3";
    EXPECT_TRUE(source->buildLocalMathChannels(library, {}));
    EXPECT_EQ(source->findChannel(L"Doubled"), channel);
    EXPECT_EQ(scriptOfChannel(channel), L"'Speed' * 3");

    doubled->flags.enabled = 0;
    EXPECT_TRUE(source->buildLocalMathChannels(library, {}));
    EXPECT_FALSE(source->findChannel(L"Doubled"));
    EXPECT_TRUE(channel->isDetached());

    // The families are apart: a global library leaves the local channels be.
    doubled->flags.enabled = 1;
    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    ryn::MathLibrary global;
    global.addChannel(sourceMathsDefinition(L"Power", L"'Speed' + 1"));
    ASSERT_TRUE(source->buildGlobalMathChannels(global, {}));
    EXPECT_TRUE(source->findChannel(L"Doubled"));
    EXPECT_TRUE(source->findChannel(L"Power"));
}

TEST(SourceMathsTest, OnlyTheGlobalLayerTakesMathsOverLayers)
{
    ryn::MathLibrary library;
    library.addChannel(sourceMathsDefinition(L"Layered", L"layer(1)'Speed'"));
    library.addChannel(sourceMathsDefinition(L"Plain", L"'Speed' * 2"));
    library.addChannel(sourceMathsDefinition(L"Broken", L"'Speed' +"));

    ryn::installMathChannels();
    ulvo::RCPtr<ryn::LogDataSourceGlobal> global(new ryn::LogDataSourceGlobal(nullptr));
    ulvo::String error;
    ASSERT_TRUE(global->open(L"", &error));
    ASSERT_TRUE(global->buildGlobalMathChannels(library, {}));
    const auto ordinary = openSourceMathsLog({sourceMathsChannel(L"Speed", L"km/h")});
    ASSERT_TRUE(ordinary->buildGlobalMathChannels(library, {}));

    struct Placement
    {
        const wchar_t* name;
        bool inGlobalLayer;
    };
    for (const Placement& p :
         {Placement{L"Layered", true}, Placement{L"Plain", false}, Placement{L"Broken", false}})
    {
        EXPECT_EQ(bool(global->findChannel(p.name)), p.inGlobalLayer) << ulvo::toUtf8(p.name);
        EXPECT_EQ(bool(ordinary->findChannel(p.name)), !p.inGlobalLayer) << ulvo::toUtf8(p.name);
    }
}

TEST(SourceMathsTest, AnAdjustmentChannelTakesTheScriptOfItsSettings)
{
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", L"km/h")});
    ryn::LogChannelInfoPtr adjustment = sourceMathsDefinition(L"Adjusted", L"'Stored' * 99");
    adjustment->flags.adjustment = 1;
    adjustment->adjustmentBase = L"Speed";
    adjustment->offset = ulvocom::Var::fromDouble(2.5);
    ryn::MathLibrary library;
    library.addChannel(adjustment);
    ASSERT_TRUE(source->buildGlobalAdjustments(library, {}));
    const ryn::LogChannelPtr channel = source->findChannel(L"Adjusted");
    ASSERT_TRUE(channel);
    EXPECT_EQ(scriptOfChannel(channel), adjustment->buildAdjustmentScript());
}

// What the distance settings choose among the channels of a log.
struct DistanceChoiceCase
{
    const char* what;
    std::vector<FakeChannelData> channels;
    std::function<void(ryn::DistanceChannelSettings&)> settings;
    const wchar_t* expectedName;
    const wchar_t* expectedScript;
};

TEST(SourceMathsTest, DistanceComesFromARecordedChannelASpeedOrGpsInThatOrder)
{
    const auto none = [](ryn::DistanceChannelSettings&) {};
    const DistanceChoiceCase cases[] = {
        {"recorded, names match without case",
         {sourceMathsChannel(L"distance", L""), sourceMathsChannel(L"Speed", L"m/s")},
         [](ryn::DistanceChannelSettings& s) {
             s.distanceChannels = {L"Distance", L"GPS Distance"};
         },
         L"distance",
         L""},
        {"speed without units takes the fallback",
         {sourceMathsChannel(L"Speed", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             s.speedChannels = {L"Speed"};
             s.speedUnits = L"km/h";
         },
         L"Calculated Distance",
         L"integrate('Speed'[km/h][m/s])"},
        {"speed in m/s needs no conversion",
         {sourceMathsChannel(L"Speed", L"m/s")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"Speed"}; },
         L"Calculated Distance",
         L"integrate('Speed'[m/s])"},
        {"a unit spelled M/S is converted",
         {sourceMathsChannel(L"Speed", L"M/S")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"Speed"}; },
         L"Calculated Distance",
         L"integrate('Speed'[M/S][m/s])"},
        {"speed off: GPS without a valid channel",
         {sourceMathsChannel(L"Speed", L"m/s"), sourceMathsChannel(L"Lat", L"deg"),
          sourceMathsChannel(L"Lon", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             s.useSpeedChannel = false;
             s.speedChannels = {L"Speed"};
             s.latitudeChannels = {L"Lat"};
             s.longitudeChannels = {L"Lon"};
             s.gpsValidChannels = {L"Valid"};
         },
         L"Calculated Distance",
         L"integrate_sum(gps_haversine_delta('Lon'[deg][rad],'Lat'[deg][rad],1000))"},
        {"GPS gated by its valid channel",
         {sourceMathsChannel(L"Lat", L"rad"), sourceMathsChannel(L"Lon", L"rad"),
          sourceMathsChannel(L"GPSValid", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             s.latitudeChannels = {L"Lat"};
             s.longitudeChannels = {L"Lon"};
             s.gpsValidChannels = {L"GPSValid"};
         },
         L"Calculated Distance",
         L"integrate_sum(if(prev('GPSValid'),gps_haversine_delta('Lon'[rad],'Lat'[rad],1000),0))"},
        {"latitude alone gives none",
         {sourceMathsChannel(L"Lat", L"deg")},
         [](ryn::DistanceChannelSettings& s) { s.latitudeChannels = {L"Lat"}; },
         nullptr,
         nullptr},
        {"nothing named", {sourceMathsChannel(L"Speed", L"m/s")}, none, nullptr, nullptr},
    };
    for (const DistanceChoiceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto source = openSourceMathsLog(c.channels);
        ryn::DistanceChannelSettings settings;
        settings.distanceUnits = L"km";
        c.settings(settings);
        const ryn::LogChannelPtr distance = source->addCalculatedDistance(settings);
        EXPECT_EQ(source->getDistanceChannel(), distance);
        if (!c.expectedName)
        {
            EXPECT_FALSE(distance) << ulvo::toUtf8(distance->getName());
            continue;
        }
        ASSERT_TRUE(distance);
        EXPECT_EQ(distance->getName(), c.expectedName);
        EXPECT_EQ(scriptOfChannel(distance), c.expectedScript);
        EXPECT_TRUE(source->findChannel(c.expectedName));
    }
}

TEST(SourceMathsTest, ADistanceChannelWithoutSamplesGivesNoneAndSpeedIsNotTried)
{
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", L"m/s")});
    ryn::MathLibrary library;
    library.addChannel(sourceMathsDefinition(L"Distance", L"'Nope' + 1"));
    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    const ryn::LogChannelPtr empty = source->findChannel(L"Distance");
    ASSERT_TRUE(empty);
    ASSERT_FALSE(empty->isStale());
    ryn::DistanceChannelSettings settings;
    settings.distanceChannels = {L"Distance"};
    settings.speedChannels = {L"Speed"};
    EXPECT_FALSE(source->addCalculatedDistance(settings));
    EXPECT_FALSE(source->getDistanceChannel());
    EXPECT_FALSE(source->findChannel(L"Calculated Distance"));
}

TEST(SourceMathsTest, ARecordedDistanceWithoutUnitsTakesTheSettingsUnits)
{
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Distance", L"")});
    ryn::DistanceChannelSettings settings;
    settings.distanceChannels = {L"Distance"};
    settings.distanceUnits = L"km";
    const ryn::LogChannelPtr distance = source->addCalculatedDistance(settings);
    ASSERT_TRUE(distance);
    EXPECT_EQ(distance->getInfo()->effectiveUnits(), ulvo::units::UnitID(L"km", L"distance"));
}

TEST(SourceMathsTest, TheSameSettingsKeepTheCalculatedChannelAndAChangeDetachesIt)
{
    const auto source =
        openSourceMathsLog({sourceMathsChannel(L"Speed", L"m/s"), sourceMathsChannel(L"Lat", L"rad"),
                            sourceMathsChannel(L"Lon", L"rad")});
    ryn::DistanceChannelSettings settings;
    settings.speedChannels = {L"Speed"};
    settings.latitudeChannels = {L"Lat"};
    settings.longitudeChannels = {L"Lon"};
    const ryn::LogChannelPtr fromSpeed = source->addCalculatedDistance(settings);
    ASSERT_TRUE(fromSpeed);
    const auto state = source->loadChannelsState();
    EXPECT_EQ(source->addCalculatedDistance(settings), fromSpeed);
    EXPECT_EQ(source->loadChannelsState(), state);

    settings.useSpeedChannel = false;
    const ryn::LogChannelPtr fromGps = source->addCalculatedDistance(settings);
    ASSERT_TRUE(fromGps);
    EXPECT_NE(fromGps, fromSpeed);
    EXPECT_TRUE(fromSpeed->isDetached());
    EXPECT_EQ(source->findChannel(L"Calculated Distance"), fromGps);
}

} // namespace
