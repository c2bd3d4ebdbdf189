// The maths families a data source builds from libraries, and the distance channel it chooses or
// generates from the distance settings.
#include "fake_log_source.h"
#include "log_channelsamplereader.h"
#include "log_datasourceglobal.h"
#include "log_distancesettings.h"
#include "log_mathlibrary.h"
#include "maths_builtinfunctions.h"
#include "maths_mathchannel.h"
#include "memory_log.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace
{

using ryn::testing::FakeChannelData;
using ryn::testing::FakeLogSource;

constexpr std::int64_t kSourceMathsSecond = 1000000000;

// Builds a channel of constant 1.0 samples, one per second. With the default of four samples it
// fits the four second log that openSourceMathsLog sets up.
FakeChannelData sourceMathsChannel(const wchar_t* name, const wchar_t* unit, std::size_t samples = 4)
{
    FakeChannelData data =
        ryn::testing::fakeFixedRateChannel(name, kSourceMathsSecond, std::vector<double>(samples, 1.0));
    data.units = ulvo::units::UnitID(unit, L"");
    return data;
}

// Takes the channels by value, so they can be moved into the source while a caller such as the
// table test keeps its own copy. The maths channels are installed first, before a test builds any
// channel from a script.
ulvo::RCPtr<FakeLogSource> openSourceMathsLog(std::vector<FakeChannelData> channels)
{
    ryn::installMathChannels();
    ulvo::RCPtr<FakeLogSource> source(new FakeLogSource());
    for (FakeChannelData& data : channels)
        source->addChannelData(std::move(data));
    source->setDuration(4 * kSourceMathsSecond);
    ulvo::String error;
    // A fatal assertion cannot be used in a function that returns a value, so a failed open is
    // recorded here and the source is returned all the same.
    EXPECT_TRUE(source->open(L"fake", &error)) << ulvo::toUtf8(error);
    return source;
}

// The script is stored unchecked, so a test can pass text that does not parse, such as 'Speed' +
// with nothing after it.
ryn::LogChannelInfoPtr sourceMathsDefinition(const wchar_t* name, const wchar_t* script)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = script;
    info->guid = ulvo::Uuid(true);
    return info;
}

// A missing channel gives a readable text, so a failed lookup shows up as a mismatch in the
// comparison and not as a crash.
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

    // The build functions return whether the published channel set changed, which the steps below
    // check in both directions.
    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    const ryn::LogChannelPtr channel = source->findChannel(L"Doubled");
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isMaths());
    EXPECT_FALSE(source->findChannel(L"Layered")) << "maths over layers belongs to the global layer";
    EXPECT_EQ(library.channels()[0]->script, L"'Speed' * 2") << "the library's definition is left alone";

    // Comparing the state pointer is stricter than comparing contents: a rebuild that published an
    // equal set would still fail here.
    const auto state = source->loadChannelsState();
    EXPECT_FALSE(source->buildLocalMathChannels(library, {}));
    EXPECT_EQ(source->loadChannelsState(), state) << "an unchanged library publishes nothing";

    // The library shares this definition object, so an edit in place is seen by the next build
    // without adding the channel again.
    doubled->script = L"'Speed' * 3";
    EXPECT_TRUE(source->buildLocalMathChannels(library, {}));
    // The channel object stays the same and only takes the new script, so code holding a pointer
    // to it need not look it up again.
    EXPECT_EQ(source->findChannel(L"Doubled"), channel);
    EXPECT_EQ(scriptOfChannel(channel), L"'Speed' * 3");

    doubled->flags.enabled = 0;
    EXPECT_TRUE(source->buildLocalMathChannels(library, {}));
    EXPECT_FALSE(source->findChannel(L"Doubled"));
    // The local pointer keeps the removed channel object alive, so its detached state can still be
    // read.
    EXPECT_TRUE(channel->isDetached());

    // The families are apart: a global library leaves the local channels be.
    doubled->flags.enabled = 1;
    // Brings the local channel back first, so that the global build below has something it could
    // wrongly remove.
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
    // The global layer is a source of its own, built here without a host. It gets the same library
    // as the ordinary source, so the two placements can be compared directly.
    ulvo::RCPtr<ryn::LogDataSourceGlobal> global(new ryn::LogDataSourceGlobal(nullptr));
    ulvo::String error;
    ASSERT_TRUE(global->open(L"", &error));
    ASSERT_TRUE(global->buildGlobalMathChannels(library, {}));
    const auto ordinary = openSourceMathsLog({sourceMathsChannel(L"Speed", L"km/h")});
    ASSERT_TRUE(ordinary->buildGlobalMathChannels(library, {}));

    // States where a definition belongs. The ordinary source must show the exact opposite of the
    // global layer, so each definition lands in one of the two and never in both or neither. A
    // script that does not parse counts as ordinary.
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
    // The stored script names a channel that is not in the log. If it were used, the comparison at
    // the end would fail, which proves that the script comes from the base channel and the offset.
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
    // One row of the table: the channels in the log, the changes made to the settings, and the
    // outcome. A null expected name means that no distance channel may result; an empty expected
    // script means that a recorded channel is taken as it is.
    const char* what;
    std::vector<FakeChannelData> channels;
    std::function<void(ryn::DistanceChannelSettings&)> settings;
    const wchar_t* expectedName;
    // "%0" stands for the identity name of the channel named here.
    const wchar_t* expectedScript;
    // Set only where the expected script holds the placeholder. Left null, the script is compared
    // as written.
    const wchar_t* identityOf = nullptr;
};

TEST(SourceMathsTest, DistanceComesFromARecordedChannelASpeedOrGpsInThatOrder)
{
    // Changes nothing, for the row in which the settings name no channel at all.
    const auto none = [](ryn::DistanceChannelSettings&) {};
    const DistanceChoiceCase cases[] = {
        {"recorded, names match without case",
         {sourceMathsChannel(L"distance", L""), sourceMathsChannel(L"Speed", L"m/s")},
         [](ryn::DistanceChannelSettings& s) {
             // The first name matches despite its different case, and the recorded channel wins
             // although a speed channel is also in the log.
             s.distanceChannels = {L"Distance", L"GPS Distance"};
         },
         L"distance",
         L""},
        {"speed without units takes the fallback",
         {sourceMathsChannel(L"Speed", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             // The channel has no units of its own, so the fallback is written as the first
             // bracket and the conversion target as the second: km/h is read, m/s is integrated,
             // and the result is in metres.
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
        {"a unit the catalogue lacks (M/S) is left out",
         {sourceMathsChannel(L"Speed", L"M/S")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"Speed"}; },
         L"Calculated Distance",
         L"integrate('Speed'[m/s])"},
        {"a unit a script cannot hold is left out",
         {sourceMathsChannel(L"Speed", L"km]h")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"Speed"}; },
         L"Calculated Distance",
         L"integrate('Speed'[m/s])"},
        {"a name with a quote goes by its identity",
         {sourceMathsChannel(L"Car's Speed", L"km/h")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"car's speed"}; },
         L"Calculated Distance",
         L"integrate('%0'[km/h][m/s])",
         L"Car's Speed"},
        {"a name with a bracket is written as it is",
         {sourceMathsChannel(L"Speed]", L"m/s")},
         [](ryn::DistanceChannelSettings& s) { s.speedChannels = {L"Speed]"}; },
         L"Calculated Distance",
         L"integrate('Speed]'[m/s])"},
        {"a GPS valid channel with a quote goes by its identity",
         {sourceMathsChannel(L"Lat", L"deg"), sourceMathsChannel(L"Lon", L"deg"),
          sourceMathsChannel(L"GPS 'ok'", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             // Names stand between single quotes in a script, so a quote inside a name would end
             // it early. The identity name takes its place; Lat and Lon need no such replacement
             // and keep their own names.
             s.latitudeChannels = {L"Lat"};
             s.longitudeChannels = {L"Lon"};
             s.gpsValidChannels = {L"GPS 'ok'"};
         },
         L"Calculated Distance",
         L"integrate_sum(if(prev('%0'),gps_haversine_delta('Lon'[deg][rad],'Lat'[deg][rad],1000),0))",
         L"GPS 'ok'"},
        {"speed off: GPS without a valid channel",
         {sourceMathsChannel(L"Speed", L"m/s"), sourceMathsChannel(L"Lat", L"deg"),
          sourceMathsChannel(L"Lon", L"")},
         [](ryn::DistanceChannelSettings& s)
         {
             // The log does hold a speed channel, and it would win if this were left on. The
             // longitude has no units and is read as degrees, and the valid channel named below is
             // not in the log, so the script gets no gate.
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
             // Both coordinates are already in radians, so each gets one bracket instead of a
             // conversion. The gate replaces a step with 0 where the valid channel's condition is
             // false, so the sum stays level there.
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
        // Each row gets a fresh source, so a distance channel generated for one row cannot
        // influence the choice in the next.
        const auto source = openSourceMathsLog(c.channels);
        ryn::DistanceChannelSettings settings;
        settings.distanceUnits = L"km";
        c.settings(settings);
        const ryn::LogChannelPtr distance = source->addCalculatedDistance(settings);
        // Holds for rows without a result too: both sides are then null.
        EXPECT_EQ(source->getDistanceChannel(), distance);
        if (!c.expectedName)
        {
            // The message is evaluated only when the check fails, and then the pointer is not
            // null, so reading the name is possible.
            EXPECT_FALSE(distance) << ulvo::toUtf8(distance->getName());
            continue;
        }
        ASSERT_TRUE(distance);
        EXPECT_EQ(distance->getName(), c.expectedName);
        ulvo::String expected = c.expectedScript;
        // The identity name is only known once the source has the channel, so the placeholder is
        // filled in here and not in the table.
        if (c.identityOf)
            expected.Replace(L"%0", source->findChannel(c.identityOf)->identityName());
        EXPECT_EQ(scriptOfChannel(distance), expected);
        EXPECT_TRUE(source->findChannel(c.expectedName));
    }
}

TEST(SourceMathsTest, ADistanceChannelWithoutSamplesGivesNoneAndSpeedIsNotTried)
{
    // Speed is present and named in the settings, so it could supply a distance. The test shows
    // that it is not used once a distance channel has been matched by name.
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", L"m/s")});
    ryn::MathLibrary library;
    // The script refers to a channel the log lacks, which leaves the maths channel listed but
    // without samples.
    library.addChannel(sourceMathsDefinition(L"Distance", L"'Nope' + 1"));
    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    const ryn::LogChannelPtr empty = source->findChannel(L"Distance");
    ASSERT_TRUE(empty);
    // A stale channel might still be waiting to be computed. Ruling that out makes sure the
    // missing samples are a settled result when the choice is made.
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
    // The unit name comes from the settings, and the effective units also carry the quantity
    // distance.
    EXPECT_EQ(distance->getInfo()->effectiveUnits(), ulvo::units::UnitID(L"km", L"distance"));
}

TEST(SourceMathsTest, TheSameSettingsKeepTheCalculatedChannelAndAChangeDetachesIt)
{
    // Speed and GPS channels are both present, so turning speed off later leaves a second way to
    // calculate the distance.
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
    // The same state pointer means that repeating the call published nothing, not merely that it
    // found an equal channel.
    EXPECT_EQ(source->loadChannelsState(), state);

    settings.useSpeedChannel = false;
    const ryn::LogChannelPtr fromGps = source->addCalculatedDistance(settings);
    ASSERT_TRUE(fromGps);
    // A different script gives a new channel object here, unlike the library builds, which keep
    // the object and change its script. Holders of the old one see it detached and must look the
    // name up again.
    EXPECT_NE(fromGps, fromSpeed);
    EXPECT_TRUE(fromSpeed->isDetached());
    EXPECT_EQ(source->findChannel(L"Calculated Distance"), fromGps);
}

TEST(SourceMathsTest, AFamilyWhosePublishFailsKeepsItsChannelsAlive)
{
    // Without the rank checks no exception would be thrown, and this test depends on that
    // exception to make the publish fail.
    if (!ryn::lockorder::kChecked)
        GTEST_SKIP() << "lock ranks are checked in debug builds only";
    const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", L"km/h")});
    ryn::MathLibrary library;
    library.addChannel(sourceMathsDefinition(L"Doubled", L"'Speed' * 2"));
    ASSERT_TRUE(source->buildLocalMathChannels(library, {}));
    const ryn::LogChannelPtr channel = source->findChannel(L"Doubled");
    ASSERT_TRUE(channel);

    // A lock that ranks after the source's makes the publish refuse the write lock.
    std::mutex later;
    {
        ryn::RankedLock<std::mutex> held(later, ryn::LockRank::Worker);
        // The empty library asks for Doubled to be removed. The exception comes before the new set
        // is published, so the removal must not have happened in part.
        EXPECT_THROW(source->buildLocalMathChannels(ryn::MathLibrary(), {}), ryn::LockOrderException);
    }
    EXPECT_EQ(source->findChannel(L"Doubled"), channel);
    // Channels may only be detached after the publish has succeeded. Detaching first would leave
    // the source listing a dead channel whenever the publish throws.
    EXPECT_FALSE(channel->isDetached()) << "a channel the published set still lists must not be dead";

    // The same request goes through once the other lock is released, so the failed attempt left
    // nothing behind that blocks a retry.
    EXPECT_TRUE(source->buildLocalMathChannels(ryn::MathLibrary(), {}));
    EXPECT_TRUE(channel->isDetached());
    EXPECT_FALSE(source->findChannel(L"Doubled"));
}

TEST(SourceMathsTest, UnitsLeftOutOfADistanceScriptAreLogged)
{
    for (const wchar_t* unit : {L"M/S", L"km]h"})
    {
        SCOPED_TRACE(ulvo::toUtf8(unit));
        // Installed before the source exists and anew for each unit, so a warning logged for the
        // first unit cannot satisfy the check for the second.
        ulvo::testing::InstalledMemoryLog log;
        const auto source = openSourceMathsLog({sourceMathsChannel(L"Speed", unit)});
        ryn::DistanceChannelSettings settings;
        settings.speedChannels = {L"Speed"};
        ASSERT_TRUE(source->addCalculatedDistance(settings));
        const std::vector<std::string> texts = log.texts();
        // One single entry must hold both the warning level and the unit. A warning about
        // something else, or the unit in an ordinary message, is not enough.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const std::string& text)
                                {
                                    return text.find("<Warning>") != std::string::npos &&
                                           text.find(ulvo::toUtf8(unit)) != std::string::npos;
                                }))
            << (texts.empty() ? std::string("nothing logged") : texts.back());
    }
}

// A source whose host hands out a maths context, so that generated channels compute.
struct ComputingLog
{
    // Must stay before the source so that it outlives it, because the source is built with a
    // pointer to this host.
    ryn::testing::RecordingSourceHost host;
    ulvo::RCPtr<FakeLogSource> source;
};

// Returned through a pointer because the source keeps to the host's address, so the struct must
// not be moved after it is built. The context is put into the host before the source is created
// and opened.
std::unique_ptr<ComputingLog> openComputingLog(std::vector<FakeChannelData> channels, std::int64_t duration)
{
    ryn::installMathChannels();
    auto log = std::make_unique<ComputingLog>();
    ulvo::RCPtr<ryn::MathInfo> context(new ryn::MathInfo());
    // Generated scripts need both parts: the function model supplies calls such as integrate, and
    // the unit system carries out conversions such as km/h to m/s.
    context->functions = ryn::builtinMathFunctionModel();
    context->unitSystem = ulvo::units::makeUnitSystem();
    log->host.context = context;
    log->source = new FakeLogSource(&log->host);
    for (FakeChannelData& data : channels)
        log->source->addChannelData(std::move(data));
    log->source->setDuration(duration);
    ulvo::String error;
    EXPECT_TRUE(log->source->open(L"fake", &error)) << ulvo::toUtf8(error);
    return log;
}

// Reads the channel from its first sample to its last and returns the values as doubles. A channel
// without samples gives an empty vector.
std::vector<double> sourceMathsValues(const ryn::LogChannelPtr& channel)
{
    std::vector<double> values;
    ryn::ChannelSampleReader reader(channel);
    for (reader.rewind(); reader.isValid(); reader.next())
        values.push_back(reader.currentAsReal());
    return values;
}

TEST(SourceMathsTest, TenSecondsAt36KmPerHourIntegrateTo100Metres)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* unit;
        const wchar_t* fallback;
    };
    // The second case reaches the same speed by a harder road: the unit comes from the settings,
    // and the quote in the name forces the script to use the identity name.
    for (const Case& c : {Case{L"Speed", L"km/h", L""}, Case{L"Car's Speed", L"", L"km/h"}})
    {
        SCOPED_TRACE(ulvo::toUtf8(c.name));
        // Eleven samples one second apart span ten seconds. 36 km/h is 10 m/s, so sample 0 stands
        // at 0 m, sample 5 at 50 m and sample 10 at 100 m.
        FakeChannelData speed =
            ryn::testing::fakeFixedRateChannel(c.name, kSourceMathsSecond, std::vector<double>(11, 36.0));
        speed.units = ulvo::units::UnitID(c.unit, L"");
        const auto log = openComputingLog({speed}, 10 * kSourceMathsSecond);
        ryn::DistanceChannelSettings settings;
        settings.speedChannels = {c.name};
        settings.speedUnits = c.fallback;
        const ryn::LogChannelPtr distance = log->source->addCalculatedDistance(settings);
        ASSERT_TRUE(distance);
        ryn::MathStatus status;
        ulvo::String text, detail;
        distance->getStatus(text, detail, status);
        // Checked before the samples are read, so a script that fails to compute is reported with
        // its status text and not just as a wrong sample count.
        ASSERT_TRUE(status.ok) << ulvo::toUtf8(text);
        const std::vector<double> metres = sourceMathsValues(distance);
        ASSERT_EQ(metres.size(), 11u);
        EXPECT_NEAR(metres.front(), 0.0, 1e-9);
        EXPECT_NEAR(metres[5], 50.0, 1e-9);
        EXPECT_NEAR(metres.back(), 100.0, 1e-9);
    }
}

TEST(SourceMathsTest, AGpsPathSumsTheSameHaversineStepsAsTheReference)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    // A winding path of steps of about 60 m with one jump of several kilometres, which the
    // 1000 m limit drops.
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    for (int i = 0; i < 40; ++i)
    {
        // The offset stays on from sample 25, so only the step from 24 to 25 is long: 0.05 degrees
        // of latitude is about 5.5 km. Later steps are of normal length again, and the distance
        // must go on growing after the dropped one.
        const double jump = i >= 25 ? 0.05 : 0.0;
        latitudes.push_back(52.07 + 0.0004 * i + 0.0002 * std::sin(i * 0.7) + jump);
        longitudes.push_back(-1.02 + 0.0006 * i + 0.0003 * std::cos(i * 0.4));
    }
    FakeChannelData lat = ryn::testing::fakeFixedRateChannel(L"Lat", kSourceMathsSecond, latitudes);
    lat.units = ulvo::units::UnitID(L"deg", L"");
    FakeChannelData lon = ryn::testing::fakeFixedRateChannel(L"Lon", kSourceMathsSecond, longitudes);
    lon.units = ulvo::units::UnitID(L"deg", L"");
    const auto log = openComputingLog({lat, lon}, 40 * kSourceMathsSecond);
    ryn::DistanceChannelSettings settings;
    // With the speed channels out of play, the distance can only come from the two coordinate
    // channels.
    settings.useSpeedChannel = false;
    settings.latitudeChannels = {L"Lat"};
    settings.longitudeChannels = {L"Lon"};
    const ryn::LogChannelPtr distance = log->source->addCalculatedDistance(settings);
    ASSERT_TRUE(distance);

    // The limit equals the 1000 in the generated script, and longitudes go before latitudes, the
    // same order in which the script passes them to its haversine function.
    const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
        "maths/haversine_oracle.py", "1000",
        ryn::testing::pythonOracleLine(longitudes) + ryn::testing::pythonOracleLine(latitudes)));
    const std::vector<double> metres = sourceMathsValues(distance);
    ASSERT_EQ(metres.size(), expected.size());
    // The running sum is compared at every sample, so a wrong step is reported where it first
    // occurs and not only in the total.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(metres[i], expected[i], 1e-6) << "sample " << i;
    // Guards against two sums that agree because both are near zero. The 40 samples give 39 steps,
    // one is dropped, and 38 steps of about 60 m make roughly 2.3 km.
    EXPECT_GT(expected.back(), 1500.0);
}

// Counts the changes it is told of.
class ChangeRecordingChannel : public ryn::LogChannel
{
public:
    explicit ChangeRecordingChannel(ryn::LogDataSource* source)
        : LogChannel(ryn::LogChannelInfo::create(), source)
    {
    }
    // This and the overrides around it describe a channel without samples, because only the change
    // notices matter here.
    std::uint64_t readSamples(ryn::SampleBlock&, std::uint64_t*) override { return 0; }
    bool findSampleIndex(std::int64_t, std::uint64_t*) override { return false; }
    std::int64_t getSampleTime(std::uint64_t) override { return 0; }
    bool hasData() override { return false; }
    bool onChannelChanged(LogChannel* changed) override
    {
        // The pointer is stored without a reference and is only ever compared. The test itself
        // holds the old distance channel, so that address cannot be reused by another channel
        // meanwhile.
        told.push_back(changed);
        return false;
    }
    std::int64_t getEndTime() override { return 0; }
    bool getStoredRange(std::uint64_t*, std::uint64_t*) override { return false; }
    bool isMaths() override { return false; }

    std::vector<LogChannel*> told;
};

TEST(SourceMathsTest, ASecondCallSendsNothingAndAChangeRebindsTheFollowers)
{
    const auto log =
        openComputingLog({sourceMathsChannel(L"Speed", L"m/s"), sourceMathsChannel(L"Lat", L"rad"),
                          sourceMathsChannel(L"Lon", L"rad")},
                         4 * kSourceMathsSecond);
    const ulvo::RCPtr<ChangeRecordingChannel> follower(new ChangeRecordingChannel(log->source.get()));
    // The follower has to be in the source's channel set before the distance is calculated, since
    // notices are expected to reach it from there.
    log->source->addChannel(follower);
    ryn::DistanceChannelSettings settings;
    settings.speedChannels = {L"Speed"};
    settings.latitudeChannels = {L"Lat"};
    settings.longitudeChannels = {L"Lon"};
    const ryn::LogChannelPtr fromSpeed = log->source->addCalculatedDistance(settings);
    ASSERT_TRUE(fromSpeed);

    // The first calculation may already have sent notices. Follower and host are both reset, so
    // that what is recorded next comes from the repeated call alone.
    follower->told.clear();
    log->host.changedChannels.clear();
    log->host.channelsChangedCount = 0;
    // An unchanged calculation must be silent as well as return the same channel; needless notices
    // would make followers bind again for nothing.
    EXPECT_EQ(log->source->addCalculatedDistance(settings), fromSpeed);
    EXPECT_TRUE(follower->told.empty());
    EXPECT_TRUE(log->host.changedChannels.empty());
    EXPECT_EQ(log->host.channelsChangedCount, 0);

    settings.useSpeedChannel = false;
    const ryn::LogChannelPtr fromGps = log->source->addCalculatedDistance(settings);
    ASSERT_TRUE(fromGps);
    EXPECT_TRUE(fromSpeed->isDetached());
    EXPECT_EQ(log->source->getDistanceChannel(), fromGps);
    // The notice names the old channel, not its replacement, because a follower has to recognise
    // the channel it is bound to. The search allows for other notices sent by the same call.
    EXPECT_NE(std::find(follower->told.begin(), follower->told.end(), fromSpeed.get()), follower->told.end())
        << "channels following the old distance channel are told to re-bind";
}

} // namespace
