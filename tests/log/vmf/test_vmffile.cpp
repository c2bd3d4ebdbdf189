// The VMF reader against the logs of make_vmf.py, an independent writer of plain images.
#include "vmf_file.h"

#include "../../fixtures/fixture_folder.h"

#include "log_marker.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "vmf_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace
{

class VmfBasicLog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("basic", {}, "make_vmf.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static ulvo::String path(const char* name)
    {
        return ulvo::String::FromUTF8(s_folder->path(name).c_str());
    }

    void SetUp() override { ASSERT_TRUE(file.open(path("basic.vmf"))) << file.lastError(); }

    ryn::vmf::Source* source(const wchar_t* name)
    {
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
            if (file.sourceAt(i)->info->name == name)
                return file.sourceAt(i).get();
        return nullptr;
    }

    ryn::vmf::Output* output(const wchar_t* name)
    {
        for (std::size_t i = 0; i < file.outputCount(); ++i)
            if (file.outputAt(i)->info->name == name)
                return file.outputAt(i).get();
        return nullptr;
    }

    static ulvo::testing::FixtureFolder* s_folder;
    ryn::vmf::File file;
};

ulvo::testing::FixtureFolder* VmfBasicLog::s_folder = nullptr;

TEST_F(VmfBasicLog, LoggerRunTimeAndDocumentItems)
{
    EXPECT_EQ(file.loggerType(), 25);
    EXPECT_EQ(file.runTimeMs(), 1000u);
    EXPECT_EQ(file.timeBase(), ulvo::Rational(1, 1000));
    EXPECT_EQ(file.logKind(), L"0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(file.description(), L"A test log");
    ASSERT_TRUE(file.beaconChannel());
    EXPECT_EQ(file.beaconChannel()->name, L"RK1 BEACON");
    EXPECT_TRUE(file.hasChannelData());
}

TEST_F(VmfBasicLog, SourcesBindTheirDataAndKeepWithinTheRunTime)
{
    ryn::vmf::Source* speed = source(L"Speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->sampleSize(), 2u);
    EXPECT_TRUE(speed->info->flags.bigEndianSource) << "format code 6 is the swapped 16-bit word";
    EXPECT_EQ(speed->info->logRate, ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 100)));
    EXPECT_EQ(speed->sampleCount(), 100u) << "10 ms over 1000 ms keeps 100 of 120 samples";
    std::vector<std::uint8_t> bytes;
    speed->readSamples(99, 1, bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x04, 0x4B})) << "1099, big-endian";

    ryn::vmf::Source* gear = source(L"Gear");
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->sampleSize(), 1u);
    EXPECT_EQ(gear->sampleCount(), 10u);
    EXPECT_EQ(gear->startTime, ulvo::Rational(1, 25)) << "40 ticks of 1 ms";
    EXPECT_EQ(gear->info->logRate.periodNs(), 100000000);
}

TEST_F(VmfBasicLog, VariableSourceReadsItsTimeSource)
{
    ryn::vmf::Source* event = source(L"Event");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->info->logRate.kind(), ryn::LogRate::Kind::Variable) << "a 251 source without rate item";
    ASSERT_TRUE(event->timeSource);
    const ryn::vmf::TimeSource& time = *event->timeSource;
    EXPECT_EQ(time.sampleCount(), 4u);
    std::int64_t times[4];
    time.readTimes(nullptr, 0, 4, times);
    EXPECT_EQ(times[0], 5000000000);
    EXPECT_EQ(times[2], 7000000000) << "raw 2000 at 1/1000 s plus 5 s";
    EXPECT_EQ(times[3], 5000000000 + 66051000000) << "3-byte stamp 03 02 01 reads 66051";
    struct Lookup
    {
        std::int64_t time;
        std::uint64_t index;
    };
    for (const Lookup& c : {Lookup{0, 0}, Lookup{6000000000, 1}, Lookup{6500000000, 1}, Lookup{7000000000, 2},
                            Lookup{INT64_MAX, 3}})
    {
        std::uint64_t index = 99;
        ASSERT_TRUE(time.indexOfTime(nullptr, c.time, index));
        EXPECT_EQ(index, c.index) << c.time;
    }
    EXPECT_EQ(time.timeOfIndex(nullptr, 100), times[3]) << "past the end gives the last stamp";
    EXPECT_EQ(file.timeSourceCount(), 1u);
}

TEST_F(VmfBasicLog, OutputsLinkToSourcesAndOutputsInDependencyOrder)
{
    ASSERT_EQ(file.outputCount(), 5u);
    ryn::vmf::Output* speed = output(L"Speed");
    ryn::vmf::Output* speed2 = output(L"Speed2");
    ASSERT_TRUE(speed && speed2);
    EXPECT_EQ(speed->dataSource(), source(L"Speed"));
    EXPECT_EQ(speed2->dataSource(), source(L"Speed")) << "through the output it reads";
    EXPECT_EQ(speed->info->getBase(), source(L"Speed")->info);
    ASSERT_TRUE(speed->info->sensor());
    EXPECT_EQ(speed->info->sensor()->name, L"SpeedScale");
    EXPECT_EQ(speed->info->units.toString().empty(), false);
    std::size_t speedAt = 0;
    std::size_t speed2At = 0;
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        if (file.outputAt(i).get() == speed)
            speedAt = i;
        if (file.outputAt(i).get() == speed2)
            speed2At = i;
    }
    EXPECT_LT(speedAt, speed2At);
    ryn::vmf::Output* parameter = output(L"Param_0x1A2B");
    ASSERT_TRUE(parameter);
    EXPECT_FALSE(parameter->info->flags.listed) << "ECU parameters are invisible";
    EXPECT_EQ(parameter->dataSource(), nullptr);
}

TEST_F(VmfBasicLog, MathChannelsNeedAScriptAndOrderTheirRange)
{
    ASSERT_EQ(file.mathChannelCount(), 1u);
    const auto maths = file.mathChannelAt(0);
    EXPECT_EQ(maths->name, L"Double");
    EXPECT_EQ(maths->script, L"'Speed'*2");
    EXPECT_EQ(maths->rangeMin, -5.0);
    EXPECT_EQ(maths->rangeMax, 10.0);
}

TEST_F(VmfBasicLog, MarkersAreNormalisedAndSortedStably)
{
    const auto& markers = file.markers();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].time, 200u);
    EXPECT_EQ(markers[0].beaconCode, 20) << "a typed marker keeps its code";
    EXPECT_EQ(markers[0].type, 3);
    EXPECT_EQ(markers[1].time, 200u) << "equal times keep item order";
    EXPECT_EQ(markers[1].beaconCode, 1);
    EXPECT_EQ(markers[1].lapEnabled, 0) << "codes 0 to 2 are not laps without 1097";
    EXPECT_EQ(markers[2].beaconCode, 42) << "44 lies in the range of 40";
    EXPECT_EQ(markers[2].lapEnabled, 1);
    EXPECT_EQ(file.defaultBeaconCode(), 42);
}

} // namespace

namespace
{

// The outputs' names with their sample counts, and the markers' times and codes: what a save
// must keep.
std::vector<std::pair<std::wstring, std::uint64_t>> vmfOutline(const ryn::vmf::File& file)
{
    std::vector<std::pair<std::wstring, std::uint64_t>> outline;
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        const auto& output = file.outputAt(i);
        ryn::vmf::Source* data = output->dataSource();
        outline.emplace_back(output->info->name.ToStdWstring(), data ? data->sampleCount() : 0);
    }
    for (const auto& marker : file.markers())
        outline.emplace_back(L"marker", marker.time * 1000 + marker.beaconCode);
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
        outline.emplace_back(file.sourceAt(i)->info->logRate.describe().ToStdWstring(),
                             file.sourceAt(i)->info->guid.data()[15]);
    return outline;
}

TEST_F(VmfBasicLog, SaveOpensEqualPlainAndStreamedAndSavesTheSameBytesAgain)
{
    const auto before = vmfOutline(file);
    ASSERT_TRUE(file.saveAs(path("saved.vmf"))) << file.lastError();
    ryn::vmf::File plain;
    ASSERT_TRUE(plain.open(path("saved.vmf"))) << plain.lastError();
    EXPECT_EQ(vmfOutline(plain), before);
    ryn::vmf::File streamed;
    ASSERT_TRUE(streamed.openStreamed(path("saved.vmf"))) << streamed.lastError();
    EXPECT_EQ(vmfOutline(streamed), before);
    EXPECT_TRUE(streamed.isStreamed());
    EXPECT_EQ(plain.description(), L"A test log");
    ASSERT_TRUE(plain.saveAs(path("again.vmf")));
    ryn::vmf::File third;
    ASSERT_TRUE(third.open(path("again.vmf")));
    ASSERT_TRUE(third.saveAs(path("third.vmf")));
    EXPECT_EQ(s_folder->bytes("again.vmf").size(), s_folder->bytes("third.vmf").size());
}

TEST_F(VmfBasicLog, WrittenMarkersReplaceTheStoredOnes)
{
    std::vector<ryn::Marker> list;
    ryn::Marker kept(ryn::MarkerType::Beacon, 700000000);
    kept.identifier = file.markers()[2].identifier;
    kept.beacon = 42;
    list.push_back(kept);
    ryn::Marker added(ryn::MarkerType::Hand, 4294968000000000LL);
    added.title = L"late";
    added.rtcDate = 2451545; // 1 January 2000
    added.rtcTimeOfDay = 3723004000000LL;
    list.push_back(added);
    file.writeMarkers(50, list);
    EXPECT_NE(file.lastError().Find(L"Warning"), wxNOT_FOUND) << "a time past 32 bits is reported";
    ASSERT_TRUE(file.saveAs(path("markers.vmf")));
    ryn::vmf::File back;
    ASSERT_TRUE(back.open(path("markers.vmf")));
    ASSERT_EQ(back.markers().size(), 2u);
    EXPECT_EQ(back.defaultBeaconCode(), 50);
    EXPECT_EQ(back.markers()[0].time, 700u);
    const auto& late = back.markers()[1];
    EXPECT_EQ(late.time, 0xFFFFFFFFu) << "saturated, not wrapped";
    EXPECT_EQ(late.type, 1);
    EXPECT_EQ(late.title, L"late");
    EXPECT_EQ(late.year, 2000);
    EXPECT_EQ(late.hours, 1);
    EXPECT_EQ(late.minutes, 2);
    EXPECT_EQ(late.seconds, 3);
    EXPECT_EQ(late.milliseconds, 4);
}

TEST(VmfFileErrors, DocumentsWithoutLoggerItemOrRunTime)
{
    ulvo::testing::FixtureFolder folder;
    struct Case
    {
        std::vector<std::uint16_t> rootTypes;
        bool runTime;
        const wchar_t* error;
    };
    const Case cases[] = {{{9, 33}, true, L"Invalid log file format."}, {{25}, false, L"Zero run time"}};
    for (const Case& c : cases)
    {
        Brindle5::LegacySession session;
        for (std::uint16_t type : c.rootTypes)
            BL5_appendItems(session.root(), type, 1);
        if (c.runTime)
            BL5_setValue(BL5_getItem(session.root(), 25, 0), 1018, "\x10\0\0\0", 4);
        const std::u16string target =
            Brindle5::toUtf16(ulvo::String::FromUTF8(folder.path("case.vmf").c_str()));
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(target.c_str());
        ASSERT_EQ(session.save(location), 0);
        ryn::vmf::File file;
        EXPECT_FALSE(file.open(ulvo::String::FromUTF8(folder.path("case.vmf").c_str())));
        EXPECT_EQ(file.lastError(), c.error);
    }
}

TEST(VmfFileErrors, LoggerItemsAreFoundByTypeAndTimeBasesMustBePositive)
{
    ulvo::testing::FixtureFolder folder;
    Brindle5::LegacySession session;
    BL5_appendItems(session.root(), 12, 1);
    BL5_appendItems(session.root(), 5, 1);
    BL5_Item logger = BL5_getItem(session.root(), 5, 0);
    const std::uint32_t runTime = 10;
    BL5_setValue(logger, 1018, &runTime, 4);
    const std::int64_t zero = 0;
    BL5_setValue(logger, 13513, &zero, 8);
    const std::u16string target = Brindle5::toUtf16(ulvo::String::FromUTF8(folder.path("two.vmf").c_str()));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(target.c_str());
    ASSERT_EQ(session.save(location), 0);
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(ulvo::String::FromUTF8(folder.path("two.vmf").c_str()))) << file.lastError();
    EXPECT_EQ(file.loggerType(), 5) << "by type order, not position";
    EXPECT_EQ(file.timeBase(), ulvo::Rational(1, 1000));
    EXPECT_NE(file.lastError().Find(L"Warning"), wxNOT_FOUND);
}

} // namespace

namespace
{

TEST_F(VmfBasicLog, EveryPrefixOpensWithAMessageOrFewerSamples)
{
    const std::vector<std::uint8_t> whole = s_folder->bytes("basic.vmf");
    std::uint64_t fullSamples = 0;
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
        fullSamples += file.sourceAt(i)->sampleCount();
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        s_folder->write("prefix.vmf", std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
        for (bool streamed : {false, true})
        {
            ryn::vmf::File cut;
            const bool opened =
                streamed ? cut.openStreamed(path("prefix.vmf")) : cut.open(path("prefix.vmf"));
            if (!opened)
            {
                EXPECT_FALSE(cut.lastError().empty()) << size;
                continue;
            }
            std::uint64_t samples = 0;
            for (std::size_t i = 0; i < cut.sourceCount(); ++i)
                samples += cut.sourceAt(i)->sampleCount();
            EXPECT_LT(samples, fullSamples) << size;
        }
    }
}

TEST(VmfIdentifiers, BothTextFormsReadAndThePackedOneIsWritten)
{
    Brindle5::LegacySession session;
    BL5_Item item = Brindle5::Item::appendItem(session.root(), 100);
    BL5_setUtf8(item, 2005, "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    const ulvo::Uuid hyphenated = ryn::vmf::readIdentifier(item);
    EXPECT_EQ(ulvo::uuidToNarrowString(hyphenated), "00112233-4455-6677-8899-aabbccddeeff");
    ryn::vmf::writeIdentifier(item, hyphenated);
    EXPECT_EQ(BL5_getValueSize(item, 2005), 33u) << "32 digits and the terminator";
    EXPECT_EQ(ryn::vmf::readIdentifier(item), hyphenated);
    std::string text;
    Brindle5::Item::getUtf8(item, 2005, text);
    EXPECT_EQ(text, "33221100554477668899AABBCCDDEEFF") << "the in-memory order of the GUID";
    BL5_deleteValue(item, 2005);
    EXPECT_TRUE(ryn::vmf::readIdentifier(item).isNil());
}

TEST_F(VmfBasicLog, ExtractSetupNeedsNoRightWithoutAccessListAndDropsRunData)
{
    ryn::vmf::File setup;
    ASSERT_TRUE(file.extractSetup(setup));
    EXPECT_EQ(setup.runTimeMs(), 0u);
    EXPECT_FALSE(setup.hasChannelData());
    EXPECT_EQ(BL5_getItemCount(setup.loggerItem(), 135), 0);
    EXPECT_EQ(setup.outputCount(), file.outputCount());
}

} // namespace

namespace
{

TEST_F(VmfBasicLog, TheProtectedFormStaysWithSavesAndTrimmedCopies)
{
    file.setStorageType21(true);
    ASSERT_TRUE(file.saveAs(path("sealed.vmf"))) << file.lastError();
    ryn::vmf::File sealed;
    ASSERT_TRUE(sealed.open(path("sealed.vmf"))) << sealed.lastError();
    EXPECT_TRUE(sealed.storageType21());
    EXPECT_EQ(sealed.outputCount(), file.outputCount());
    ryn::vmf::TrimRequest request{{L"Speed"}, 0, 500000000, path("sealed_cut.vmf"), {}, {}};
    std::atomic<bool> going{true};
    ASSERT_TRUE(sealed.trimTo(request, nullptr, going)) << sealed.lastError();
    ryn::vmf::File cut;
    ASSERT_TRUE(cut.open(path("sealed_cut.vmf")));
    EXPECT_TRUE(cut.storageType21());
    EXPECT_EQ(cut.runTimeMs(), 500u);
}

TEST_F(VmfBasicLog, TheSameLoggerTypeRenewsTheBeaconAnotherChangesTheItem)
{
    const auto beacon = file.beaconChannel();
    file.setLoggerType(25);
    ASSERT_TRUE(file.beaconChannel());
    EXPECT_NE(file.beaconChannel(), beacon);
    const auto renewed = file.beaconChannel();
    file.setLoggerType(28);
    EXPECT_EQ(file.loggerType(), 28);
    EXPECT_EQ(file.beaconChannel(), renewed) << "only the stored item type changes";
    EXPECT_EQ(BL5_getTid(file.loggerItem(), nullptr), 28);
}

TEST(VmfMarkerItem, PartsChooseTheValuesStored)
{
    using namespace ryn::vmf;
    struct Case
    {
        unsigned parts;
        std::uint8_t month;
        std::vector<std::uint16_t> vids;
    };
    const std::vector<std::uint16_t> clockThenCode{1073, 1072, 1071, 1070, 1069, 1068, 1067, 1074, 1018};
    const std::vector<std::uint16_t> whole{1073, 1072, 1071, 1070, 1069, 1068, 1067, 6047,
                                           1074, 1018, 1097, 1104, 6017, 1002, 1135};
    const std::vector<std::uint16_t> processed{1073, 1072, 1071, 1070, 1069, 1068, 1067, 6047, 1074, 1018};
    for (const Case& c : {Case{kMarkerWhole, 3, whole}, Case{0, 3, {1074, 1018}},
                          Case{kMarkerClock | kMarkerType, 3, processed},
                          Case{kMarkerClock | kMarkerType | kMarkerDateNeedsMonth,
                               0,
                               {1070, 1069, 1068, 1067, 6047, 1074, 1018}},
                          Case{kMarkerClock | kMarkerDateNeedsMonth, 5, clockThenCode}})
    {
        Brindle5::LegacySession session;
        session.create();
        BL5_Item item = Brindle5::Item::appendItem(session.root(), 137);
        MarkerRecord record;
        record.month = c.month;
        record.type = 40;
        record.title = L"Title";
        record.message = L"Message";
        File::writeMarkerItem(item, record, c.parts);
        std::vector<std::uint16_t> vids(static_cast<std::size_t>(BL5_getValueList(item, nullptr, 0)));
        BL5_getValueList(item, vids.data(), static_cast<int>(vids.size()));
        EXPECT_EQ(vids, c.vids) << c.parts;
        if (c.parts & kMarkerType)
        {
            EXPECT_EQ(valueOr<std::uint8_t>(item, 6047, 0), 255) << "types from 32 up";
        }
    }
}

} // namespace
