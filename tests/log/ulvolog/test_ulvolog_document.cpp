/*
 * Writes documents with chosen contents, opens them in a UlvoLogSession and checks the runs,
 * channel entries and markers it builds from them. The base fixture supplies the open and
 * openError helpers, the session and the path of the file. Some tests then save through the
 * session, or through a second one that edits the file, and read the result with a fresh session.
 * Item and value numbers are used directly where a test checks what is stored rather than what the
 * session reports.
 */
#include "ulvolog_test_support.h"

#include "ulvo_brindleitem.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

class UlvoLogDocumentReadTest : public UlvoLogDocumentTest
{
protected:
    // Names come in the order in which the run holds its entries, so comparing the lists also
    // checks the order in which channels are found.
    std::vector<std::string> entryNames(std::size_t run = 0) const
    {
        std::vector<std::string> names;
        for (const auto& entry : m_session->runs().at(run)->entries())
            names.push_back(entry->info()->name.ToStdString());
        return names;
    }

    // The document's bytes, to show that reading wrote nothing into it.
    std::string fileBytes() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// All the channels given share this one stream of 16-bit words, a ramp with as many words as there
// are samples.
UlvoLogStreamSpec streamOf(std::vector<UlvoLogChannel> channels, std::uint64_t samples = 4)
{
    UlvoLogStreamSpec stream;
    stream.channels = std::move(channels);
    stream.data = packElements(rampValues(samples), 2);
    return stream;
}

TEST_F(UlvoLogDocumentReadTest, DocumentLevelFailuresGiveTheirTexts)
{
    UlvoLogDocument newer = singleStreamDocument({});
    // Format 4 is refused, while format 3 at the end of this test must still open.
    newer.formatVersion = 4;
    EXPECT_EQ(openError(newer), "File is not compatible with this version of Ulvo Ryndesk");

    UlvoLogDocument empty = singleStreamDocument({});
    empty.runs.clear();
    EXPECT_EQ(openError(empty), "File does not contain any log runs");

    // The run item's type is named in the text.
    UlvoLogDocument noEquipment = singleStreamDocument({});
    noEquipment.globalEquipment = false;
    noEquipment.runs[0].groups.clear();
    EXPECT_EQ(openError(noEquipment), "No EQUIP_KPD_LOGGER defined globally or for log run 272");

    UlvoLogDocument version3 = singleStreamDocument({});
    version3.formatVersion = 3;
    open(version3);
}

TEST_F(UlvoLogDocumentReadTest, RunWithItsOwnEquipmentUsesItsFrequencyAndChannels)
{
    UlvoLogDocument document =
        singleStreamDocument(streamOf({UlvoLogChannel{.name = "Speed"}}), UlvoLogLogGroup{0, 10});
    document.runs[0].ownFrequency = 1000;
    // 5000 ticks of the run's own 1000 Hz clock are 5 s, and the log group's 10 ticks are 10 ms.
    // Both expected values depend on the clock of the run's own logger being used.
    document.runs[0].durationTicks = 5000;
    open(document);
    const UlvoLogRun& run = *m_session->runs()[0];
    EXPECT_NE(run.equipment(), BL5_getItem(BL5_getRoot(m_session->handle()), 33, 0));
    EXPECT_EQ(run.durationNs(), 5000000000);
    EXPECT_EQ(stream().rate().periodNs(), 10000000);
    ASSERT_TRUE(run.findEntry(L"Speed"));
    EXPECT_EQ(BL5_getParent(run.findEntry(L"Speed")->channelItem()), run.equipment());
    // The test gives the run no lap beacon; 32 is what it reports then.
    EXPECT_EQ(run.lapBeacon(), 32);
}

TEST_F(UlvoLogDocumentReadTest, ChannelsOfOneNameGetNumberedNames)
{
    UlvoLogRecordSpec record;
    // The three channels differ in their keys and share only the name, so each must keep an entry.
    // The first found keeps the plain name and the later ones get .2 and .3, counted across the
    // streams of the run.
    record.streams.push_back(streamOf({UlvoLogChannel{.name = "Temp", .key = "a"}}));
    record.streams.push_back(
        streamOf({UlvoLogChannel{.name = "Temp", .key = "b"}, UlvoLogChannel{.name = "Temp", .key = "c"}}));
    UlvoLogDocument document = singleStreamDocument({});
    document.runs[0].groups[0].records = {record};
    open(document);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Temp", "Temp.2", "Temp.3"}));
    const UlvoLogRun& run = *m_session->runs()[0];
    // "Temp.3" is the second channel of the second stream, so the numbered name has to lead to
    // that stream and not to the first one.
    EXPECT_EQ(&run.findEntry(L"Temp.3")->stream(), &stream(0, 1));
    EXPECT_EQ(run.findEntry(L"Temp.2")->info()->channelIndex, 1);
}

TEST_F(UlvoLogDocumentReadTest, ReadingLeavesTheDocumentUnchanged)
{
    // Own-sensor channels have no sensor kind in the document: read as scalar, not written.
    UlvoLogChannel channel{.name = "Raw", .units = "V"};
    const UlvoLogDocument document = singleStreamDocument(streamOf({channel}));
    open(document);
    const std::string before = fileBytes();
    const UlvoLogChannelEntry* entry = m_session->runs()[0]->findEntry(L"Raw");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(kps::Item::hasValue(entry->channelItem(), 8064));
    ASSERT_TRUE(entry->info()->sensor());
    EXPECT_TRUE(entry->info()->sensor()->flags & LogSensorInfo::kKindScalar);
    // Compared in the text form that UnitID gives for V, as that need not be the spelling written
    // to the document.
    EXPECT_EQ(entry->info()->units.toString().ToStdString(),
              ulvo::units::UnitID(L"V").toString().ToStdString());
    // Closed before the bytes are compared again, so that a write made on closing would show as
    // well.
    m_session->close();
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(UlvoLogDocumentReadTest, MathsSensorChannelGivesARawAndAScriptedEntry)
{
    UlvoLogChannel channel{
        .name = "Power", .sensor = UlvoLogChannel::Sensor::Maths, .script = "Volts * Amps"};
    open(singleStreamDocument(streamOf({channel})));
    const UlvoLogRun& run = *m_session->runs()[0];
    ASSERT_EQ(run.entries().size(), 2u);
    const LogChannelInfo& raw = *run.entries()[0]->info();
    const LogChannelInfo& maths = *run.entries()[1]->info();
    const std::string rawName = raw.name.ToStdString();
    // The raw entry's name is a tilde, 36 more characters and then the name of the channel, which
    // therefore starts at position 37.
    ASSERT_EQ(rawName.size(), 1 + 36 + 5);
    EXPECT_EQ(rawName.front(), '~');
    EXPECT_EQ(rawName.substr(37), "Power");
    EXPECT_FALSE(raw.flags.listed);
    EXPECT_EQ(maths.name.ToStdString(), "Power");
    // The scripted entry builds on the raw one: it has the raw definition as its base and reads
    // the same stream.
    EXPECT_EQ(maths.getBase().get(), &raw);
    EXPECT_TRUE(maths.flags.maths);
    EXPECT_EQ(maths.script.ToStdString(), "Volts * Amps");
    EXPECT_EQ(&run.entries()[0]->stream(), &run.entries()[1]->stream());
    // The plain name must lead to the scripted entry, although the raw one comes first in the
    // list; the raw one is found by its longer name.
    EXPECT_EQ(run.findEntry(L"Power"), run.entries()[1].get());
    EXPECT_EQ(run.findEntry(raw.name), run.entries()[0].get());
    EXPECT_EQ(run.extraDefinitions().size(), 1u);
}

TEST_F(UlvoLogDocumentReadTest, DerivedChannelsFollowTheirReferencesOnceEach)
{
    UlvoLogChannel wheel{.name = "Wheel"};
    wheel.derived.push_back(
        UlvoLogChannel{.name = "WheelFront", .derived = {UlvoLogChannel{.name = "WheelFrontLeft"}}});
    // This value of shown must leave the channel out of the listed ones, while it still gets its
    // entry.
    wheel.derived.push_back(UlvoLogChannel{.name = "WheelRear", .shown = 1});
    const UlvoLogDocument document = singleStreamDocument(streamOf({wheel}, 7));
    open(document);
    // Each channel is followed by those derived from it before the next one at its level:
    // "WheelFrontLeft" comes before "WheelRear".
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Wheel", "WheelFront", "WheelFrontLeft", "WheelRear"}));
    const UlvoLogRun& run = *m_session->runs()[0];
    const LogChannelInfo& frontLeft = *run.findEntry(L"WheelFrontLeft")->info();
    EXPECT_EQ(frontLeft.getBase(), run.findEntry(L"WheelFront")->info());
    // A derived channel has no stream of its own here; its seven samples are those of the root's
    // stream.
    EXPECT_EQ(frontLeft.sampleCount(), 7u);
    EXPECT_FALSE(run.findEntry(L"WheelRear")->info()->flags.listed);
    EXPECT_TRUE(run.findEntry(L"Wheel")->info()->flags.listed);

    // A reference back from the derived channel to its root makes a cycle: still read once each.
    m_session->close();
    {
        // A session of its own makes the change and ends with this block, before the file is
        // opened again for reading.
        UlvoLogSession editing;
        ASSERT_TRUE(editing.open(ulvo::String(m_path)));
        const UlvoLogRun& edited = *editing.runs()[0];
        BL5_Item root = edited.findEntry(L"Wheel")->channelItem();
        BL5_Item leaf = edited.findEntry(L"WheelFrontLeft")->channelItem();
        const std::uint32_t key = 999;
        // The key is set first because the reference below is made through the same value,
        // kKeyVid.
        ASSERT_EQ(BL5_setValue(leaf, UlvoLogWriter::kKeyVid, &key, sizeof key), BL5_OK);
        ASSERT_TRUE(BL5_createReference(root, 9, UlvoLogWriter::kKeyVid, leaf));
        ASSERT_TRUE(editing.save(ulvo::String(m_path)));
    }
    m_session = std::make_unique<UlvoLogSession>();
    ASSERT_TRUE(m_session->open(ulvo::String(m_path))) << m_session->errorText().ToStdString();
    // The same four names as before: following the cycle without noting which channels were seen
    // would repeat them or never end.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Wheel", "WheelFront", "WheelFrontLeft", "WheelRear"}));
}

TEST_F(UlvoLogDocumentReadTest, ChannelsAreFoundBySearchingFromAStreamSource)
{
    UlvoLogStreamSpec stream = streamOf({UlvoLogChannel{.name = "Oil"}, UlvoLogChannel{.name = "Water"}});
    stream.throughSources = true;
    open(singleStreamDocument(stream));
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Oil", "Water"}));
}

TEST_F(UlvoLogDocumentReadTest, MarkersReadTheirFieldsAndDates)
{
    UlvoLogDocument document = singleStreamDocument({});
    document.frequency = 1000;
    // Each marker holds one case: a stored kind with a full date, month 13, the two-digit years 79
    // and 80, and a day that its month does not have. The last also gives its year in four digits.
    document.runs[0].markers = {
        UlvoLogMarkerSpec{.ticks = 1500,
                          .kind = 255,
                          .beacon = 32,
                          .title = "Lap",
                          .hours = 13,
                          .minutes = 5,
                          .seconds = 9,
                          .milliseconds = 250,
                          .day = 29,
                          .month = 2,
                          .year = 24},
        UlvoLogMarkerSpec{.ticks = 2000, .beacon = 7, .day = 1, .month = 13, .year = 24},
        UlvoLogMarkerSpec{.ticks = 2500, .beacon = 2, .day = 4, .month = 7, .year = 79},
        UlvoLogMarkerSpec{.ticks = 3000, .day = 4, .month = 7, .year = 80},
        UlvoLogMarkerSpec{.ticks = 3500, .day = 30, .month = 2, .year = 2023},
    };
    open(document);
    LogDataMarkerInfo list;
    // The second argument is added to the time of each marker: 1500 ticks at 1 kHz are 1.5 s,
    // which with this 1 s gives the 2.5 s expected below.
    m_session->runs()[0]->readMarkers(list, 1000000000);
    ASSERT_EQ(list.markers.size(), 5u);
    const Marker& lap = list.markers[0];
    EXPECT_EQ(lap.type, MarkerType::Beacon);
    EXPECT_EQ(lap.time, 2500000000);
    EXPECT_EQ(lap.beacon, 32);
    EXPECT_EQ(lap.title.ToStdString(), "Lap");
    // Dates are Julian day numbers, and 0 stands for no valid date.
    EXPECT_EQ(lap.rtcDate, 2460370) << "29 February 2024";
    EXPECT_EQ(lap.rtcTimeOfDay, ((13 * 60 + 5) * 60 + 9) * 1000000000LL + 250000000);
    // Kind from the beacon number when no kind is stored; month 13 keeps the time of day only.
    EXPECT_EQ(list.markers[1].type, MarkerType::Beacon);
    EXPECT_EQ(list.markers[1].rtcDate, 0);
    // No kind is stored here either: beacon number 2 gives a record marker where 7 gave a beacon.
    EXPECT_EQ(list.markers[2].type, MarkerType::Record);
    EXPECT_EQ(list.markers[2].rtcDate, 2480584) << "year 79 is 2079";
    EXPECT_EQ(list.markers[3].rtcDate, 2444425) << "year 80 is 1980";
    EXPECT_EQ(list.markers[4].rtcDate, 0) << "no 30 February";
}

TEST_F(UlvoLogDocumentReadTest, WrittenMarkersReadBackAndUnmovedOnesKeepTheirTicks)
{
    // At 32,768 Hz tick 3 lasts to 91,552.7 ns: converting its time back by truncation gives 2.
    UlvoLogDocument document = singleStreamDocument({});
    document.frequency = 32768;
    document.runs[0].markers = {UlvoLogMarkerSpec{.ticks = 3, .title = "Kept"},
                                UlvoLogMarkerSpec{.ticks = 40, .title = "Dropped"}};
    open(document);
    UlvoLogRun& run = *m_session->runs()[0];
    LogDataMarkerInfo list;
    run.readMarkers(list, 0);
    Marker added(MarkerType::Hand, 1000000000);
    added.title = L"Added";
    std::deque<Marker> markers{list.markers[0], added};
    // Replaces the markers of the run with those in the range, so the one at tick 40 is gone
    // afterwards. The 5 becomes the lap beacon, and the last 0 matches the offset the markers were
    // read with.
    run.writeMarkers(markers.begin(), markers.end(), 5, 0);
    ASSERT_TRUE(m_session->save(ulvo::String(m_path)));

    // A second session reads the saved file, so the checks below do not see values held by the
    // first.
    UlvoLogSession reopened;
    ASSERT_TRUE(reopened.open(ulvo::String(m_path)));
    const BL5_Item runItem = reopened.runs()[0]->item();
    ASSERT_EQ(BL5_getItemCount(runItem, 137), 2);
    EXPECT_EQ(kps::Item::valueOr<std::uint64_t>(BL5_getItem(runItem, 137, 0), 13521, 0), 3u);
    // One second at 32,768 Hz is exactly tick 32768.
    EXPECT_EQ(kps::Item::valueOr<std::uint64_t>(BL5_getItem(runItem, 137, 1), 13521, 0), 32768u);
    EXPECT_EQ(reopened.runs()[0]->lapBeacon(), 5);
    LogDataMarkerInfo back;
    reopened.runs()[0]->readMarkers(back, 0);
    EXPECT_EQ(back.markers[1].title.ToStdString(), "Added");
    EXPECT_EQ(back.markers[1].type, MarkerType::Hand);
    EXPECT_EQ(back.markers[1].time, 1000000000);
    // Without a date it is written as 1 January 2000.
    EXPECT_EQ(back.markers[1].rtcDate, 2451545);
    EXPECT_EQ(kps::Item::valueOr<std::uint32_t>(BL5_getItem(runItem, 137, 1), 1018, 0), 1000u);
}

} // namespace
} // namespace ryn::testing
