// The definition's own items: regions and their checksums, ECU strings, the log buffer, log maps
// and the map a log map's results are meant for.
#include "ort_fixture.h"

#include "ulvo_archivexml.h"
#include "ulvo_logging.h"

#include <gtest/gtest.h>

namespace
{

using ecutest::OrtFixture;
using ulvocom::Dimensions;
using ulvocom::EcuDataRef;
using ulvocom::Region;
using ulvocom::Var;

// The end of a region is the place of its checksum, and the checksum's bytes belong to the region.
// Size and containment therefore run to the last checksum byte, not to the end address.
TEST(EcuRegion, AChecksumAtTheEndBoundsTheRegion)
{
    OrtFixture f;
    Region region(f.ort.get());
    region.setSized({0x1000, 1, 0}, 0x100, 2);
    // The end is the start plus the size less the checksum's width: 0x1000 + 0x100 - 2 = 0x10FE,
    // and its two bytes reach 0x10FF.
    EXPECT_EQ(0x10FE, region.end().address);
    EXPECT_EQ(2u, region.end().byteCount);
    EXPECT_EQ(0x100u, region.size());
    EXPECT_TRUE(region.contains(0x1000));
    EXPECT_TRUE(region.contains(0x10FF));
    EXPECT_FALSE(region.contains(0x1100));
    EXPECT_FALSE(region.contains(0x0FFF));
    EXPECT_TRUE(region.isWellFormed());
    // A region with no range set holds no address, not even 0.
    EXPECT_FALSE(Region(f.ort.get()).contains(0));
    EXPECT_EQ(0x1004, region.elementDataRef(Dimensions{4}).address);

    Region old(f.ort.get());
    // Here the checksum has no address. The end then becomes the last byte of the region, 0x2000 +
    // 0x80 - 1 = 0x207F, one byte wide, and the checksum type is 0.
    old.assignLegacy(0x80, {0x2000, 4, 0}, {EcuDataRef::kNoAddress, 1, 0}, L"Old", 3);
    EXPECT_EQ(0x207F, old.end().address);
    EXPECT_EQ(1u, old.end().byteCount);
    EXPECT_EQ(0u, old.checksumType());
    EXPECT_EQ(3u, old.memoryType());
    EXPECT_EQ(L"Old", old.name());
    EXPECT_TRUE(old.isWellFormed());
}

// Setting a range accepts what it is given, so a record has to be checked with isWellFormed before
// its size is relied on.
TEST(EcuRegion, MalformedRecordsAreRefused)
{
    OrtFixture f;
    struct Case
    {
        std::int32_t start;
        std::int32_t end;
        std::uint32_t endBytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {0x1000, 0x0FFF, 1, false},   // end before start: size would wrap to ~4 GiB
        {0x1000, 0x1000, 9, false},   // checksum wider than 8 bytes
        {0x1000, 0x1000, 0, false},   // no checksum bytes
        {0, (64 << 20) - 1, 1, true}, // 64 MiB
        {0, 64 << 20, 1, false},      // one byte more
        {static_cast<std::int32_t>(0xFFFFFFF0), static_cast<std::int32_t>(0xFFFFFFF8), 8, true},
        {static_cast<std::int32_t>(0xFFFFFFF0), static_cast<std::int32_t>(0xFFFFFFFC), 8, false}, // past 2^32
    };
    for (const Case& c : cases)
    {
        Region region(f.ort.get());
        region.setRange({c.start, 1, 0}, {c.end, c.endBytes, 0});
        EXPECT_EQ(c.wellFormed, region.isWellFormed()) << std::hex << c.start << " " << c.end;
    }
    Region wrapped(f.ort.get());
    wrapped.setRange({static_cast<std::int32_t>(0xFFFFFFF0), 1, 0},
                     {static_cast<std::int32_t>(0xFFFFFFFF), 8, 0});
    // Even past the top, the size is the true distance: 15 bytes from 0xFFFFFFF0 to the end
    // address plus 8 checksum bytes are 23, or 0x17.
    EXPECT_EQ(0x17u, wrapped.size());
    EXPECT_TRUE(wrapped.contains(0xFFFFFFFF));

    std::vector<std::unique_ptr<Region>> big;
    std::vector<const Region*> all;
    for (int i = 0; i < 5; ++i)
    {
        big.push_back(std::make_unique<Region>(f.ort.get()));
        // Each region is 64 MiB and starts where the one before it ends, so each passes on its own
        // and none overlap. Only the check of the whole list can refuse them.
        big.back()->setSized({i << 26, 1, 0}, 64 << 20, 1);
        all.push_back(big.back().get());
    }
    EXPECT_FALSE(Region::areWellFormed(all));
    all.pop_back();
    // Four regions, 256 MiB together, are accepted, where five were not.
    EXPECT_TRUE(Region::areWellFormed(all));
}

// A region without a byte order of its own follows the definition's default, and its own setting
// takes over once made. Mode 2 puts the high byte first, mode 1 the low byte.
TEST(EcuRegion, TheStoredChecksumFollowsTheRegionsByteOrder)
{
    OrtFixture f;
    f.ort->setDefaultEndianMode(2);
    Region& region = *f.ort->region(0);
    f.ort->bindCalibration(f.calibration.get());
    f.image().setBytes(0xFFE, {0x12, 0x34});
    EXPECT_EQ(0x1234u, region.storedChecksum().payload());
    EXPECT_EQ(2u, region.storedChecksum().type());
    region.setEndianMode(1);
    // The bytes in the image have not changed, only how they are read: 0x12 is now the low byte.
    EXPECT_EQ(0x3412u, region.storedChecksum().payload());
    EXPECT_TRUE(region.setStoredChecksum(Var(0xABCD, 2)));
    // Writing follows the same order as reading, so 0xCD, the low byte, goes to the lower address.
    EXPECT_EQ(0xCD, f.image().image[0xFFE]);
    EXPECT_EQ(0xAB, f.image().image[0xFFF]);

    Region wide(f.ort.get());
    wide.setRange({0, 1, 0}, {0, 9, 0});
    // A nine-byte checksum does not fit in a 64-bit value, so the conversion throws instead of
    // dropping a byte.
    EXPECT_THROW(wide.rawFromValue(Var(1, 1)), std::domain_error);
}

// A string is a field of fixed length: short texts are filled with spaces and long ones cut.
TEST(EcuStringItem, TextsArePaddedCutAndOrderedByTheEndianMode)
{
    OrtFixture f;
    ulvocom::EcuString& s = *f.serial;
    ASSERT_TRUE(s.writeText(L"ABC"));
    EXPECT_EQ(std::vector<std::uint8_t>({'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', 0}),
              std::vector<std::uint8_t>(f.image().image.begin() + 0x500, f.image().image.begin() + 0x509));
    EXPECT_EQ(L"ABC     ", s.readText());
    ASSERT_TRUE(s.writeText(L"0123456789"));
    EXPECT_EQ(L"01234567", s.readText());
    // The byte after the eight characters is still 0 after writing ten, so the extra characters do
    // not reach the memory behind the field.
    EXPECT_EQ(0, f.image().image[0x508]);

    ulvocom::EcuString& w = *f.wideName;
    w.setEndianMode(2);
    ASSERT_TRUE(w.writeText(L"\u00e9x"));
    // Each character takes two bytes here, with the high byte first, and the padding spaces are
    // two bytes wide as well.
    EXPECT_EQ(std::vector<std::uint8_t>({0x00, 0xE9, 0x00, 'x', 0x00, ' ', 0x00, ' '}),
              std::vector<std::uint8_t>(f.image().image.begin() + 0x510, f.image().image.begin() + 0x518));
    EXPECT_EQ(L"\u00e9x  ", w.readText());
    w.setEndianMode(1);
    // Read in the other byte order, the same bytes 0x00 and 0xE9 give 0xE900, which shows that the
    // mode is applied when the text is read.
    EXPECT_EQ(0xE900, static_cast<int>(w.readText()[0]));

    ulvocom::EcuString noLength(f.ort.get(), L"none", {0x600, 1, 0}, 0);
    // Without a length or without an address there is nowhere to write, and the call reports that
    // by returning false.
    EXPECT_FALSE(noLength.writeText(L"A"));
    ulvocom::EcuString noAddress(f.ort.get(), L"none", {EcuDataRef::kNoAddress, 1, 0}, 4);
    EXPECT_FALSE(noAddress.writeText(L"A"));
    EXPECT_TRUE(noAddress.readText().empty());
    // A copy keeps its length.
    const auto copy = s.clone();
    // The clone comes back as a pointer to a base type, hence the cast. The length is a member of
    // the string class and is lost if its copy leaves it out.
    EXPECT_EQ(8u, static_cast<ulvocom::EcuString&>(*copy).length());
    EXPECT_EQ(8u, s.dataRef().byteCount);
}

TEST(EcuLogMap, ANewLogMapHasItsDefaultsAndClampsItsSettings)
{
    OrtFixture f;
    ulvocom::LogMap& m = f.add<ulvocom::LogMap>(L"New");
    // A new log map starts with map 0, not with none, so its dependency 1 is already the fuel map.
    EXPECT_EQ(0, m.targetMapIndex());
    EXPECT_EQ(nullptr, m.parameter());
    EXPECT_EQ(200u, m.removeTimeMs());
    EXPECT_EQ(400u, m.weightTimeMs());
    EXPECT_EQ(75u, m.siteAccuracyPercent());
    EXPECT_EQ(25u, m.weight100Percent());
    EXPECT_EQ(ulvocom::LogMap::kProportional, m.filterType());
    EXPECT_EQ(10u, m.filterLimit());
    EXPECT_EQ(10.0, m.maxAbsoluteChange());
    EXPECT_EQ(50.0, m.maxPercentChange());
    EXPECT_FALSE(m.uuid().empty());
    // Each log map gets its own identifier when it is made, so two maps can be told apart even
    // with equal settings.
    EXPECT_NE(m.uuid(), f.learn->uuid());
    m.setSiteAccuracyPercent(150);
    m.setRemoveTimeMs(-5);
    m.setFilterType(7);
    // Settings out of range are brought to the nearest limit and not refused: 150 percent becomes
    // 100, -5 ms becomes 0 and filter type 7 becomes 1.
    EXPECT_EQ(100u, m.siteAccuracyPercent());
    EXPECT_EQ(0u, m.removeTimeMs());
    EXPECT_EQ(1, m.filterType());
    // Without a channel: no values, the one-byte range.
    EXPECT_EQ(0u, m.readValue({0, 0}, nullptr).type());
    Var low;
    Var high;
    m.rawRange(&low, &high);
    EXPECT_EQ(0u, low.payload());
    EXPECT_EQ(255u, high.payload());
    EXPECT_EQ(Var::kFloat, m.valueType());
    // An index beyond the dependencies throws, while a valid one whose parameter is not set gives
    // null. A caller that walks them must stop at the count and check for null.
    EXPECT_THROW(m.getDependency(5), std::out_of_range);
    EXPECT_EQ(nullptr, m.getDependency(3));
    EXPECT_EQ(f.fuel, m.getDependency(1));
}

// A learned cell holds a value, a weight and one more number. Writing stores the value with weight
// 0, and a cell counts as set only once it has a weight.
TEST(EcuLogMap, LearnedCellsAreReadAndWrittenThroughTheCalibration)
{
    OrtFixture f;
    ulvocom::LogMap& m = *f.learn;
    EXPECT_EQ(2u, m.dimensionCount());
    EXPECT_EQ(12u, m.cellCount());
    ASSERT_TRUE(m.writeValue(Var::fromDouble(42.0), {1, 2}, 3));
    // The tuple is 42 for the value, 0 for the weight and 3, the last argument of the write.
    EXPECT_EQ((std::tuple<std::int32_t, std::int32_t, std::uint8_t>{42, 0, 3}),
              (f.image().learned[{&m, 1, 2}]));
    // No weight yet: not set, even though the value is not 0.
    EXPECT_EQ(0u, m.readValue({1, 2}, nullptr).type());
    // The same value with weight 5 now reads as 42.0, so it is the weight and not the value that
    // decides.
    f.image().learned[{&m, 1, 2}] = {42, 5, 0};
    const Var value = m.readValue({1, 2}, nullptr);
    EXPECT_EQ(Var::kFloat, value.type());
    EXPECT_EQ(42.0, value.toDouble());
    EXPECT_EQ(f.speed->valueType(), m.valueType());
    m.setSecondaryParameter(1);
    EXPECT_EQ(f.coolant, m.getDependency(3));
}

TEST(EcuLogMap, FindsChannelsByDisplayNameOrOldNameIgnoringCase)
{
    OrtFixture f;
    // RPM is an old name of the channel and is found in any case. A name that fits nothing gives
    // -1, which is the index for no channel.
    EXPECT_EQ(0, ulvocom::LogMap::findParameterIndex(L"rpm", *f.ort));
    EXPECT_EQ(0, ulvocom::LogMap::findParameterIndex(L"ENGINE SPEED", *f.ort));
    EXPECT_EQ(-1, ulvocom::LogMap::findParameterIndex(L"nothing", *f.ort));
    EXPECT_EQ(L"Bell Shaped", ulvocom::logMapFilterTypes().name(1));
    EXPECT_TRUE(ulvocom::logMapFilterTypes().name(7).empty());
    EXPECT_EQ(1, ulvocom::logMapFilterTypes().code(L"bell shaped"));
    // An unknown filter name gives code 0, so text alone cannot tell it from the name that really
    // has that code.
    EXPECT_EQ(0, ulvocom::logMapFilterTypes().code(L"unknown"));
}

// Filter types and maps are saved by name and turned back into numbers on loading, so a file stays
// usable when table positions or names have changed.
TEST(EcuLogMap, TheXmlKeysRoundTripAndResolveNamesBack)
{
    OrtFixture f;
    ulvocom::LogMap& m = *f.learn;
    m.setSecondaryParameter(1);
    m.setSecondaryMin(1.5);
    m.setFilterType(1);
    m.setMaxPercentChangeNeg(12.5);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"log_map");
    m.archive(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_NE(wxNOT_FOUND, xml.Find(L"Bell Shaped"));
    EXPECT_NE(wxNOT_FOUND, xml.Find(L"map_base"));

    // Loaded where the map is known by an old name only.
    f.fuel->setName(L"Fuel New");
    // The saved file says Fuel, which is now just an old name, so loading has to search old names
    // too.
    f.fuel->setOldNames({L"Fuel"});
    ulvocom::LogMap& loaded = f.add<ulvocom::LogMap>();
    // Index 2 is set on purpose: if loading failed to resolve the name, the check for 0 below
    // would notice, while the default of 0 would hide it.
    loaded.setTargetMapIndex(2);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"log_map"));
    loaded.archive(in);
    in.leaveChild();
    EXPECT_EQ(L"Fuel Learn", loaded.name());
    EXPECT_EQ(m.uuid(), loaded.uuid());
    EXPECT_TRUE(m.sameSettings(loaded));
    EXPECT_EQ(0, loaded.targetMapIndex());
    EXPECT_TRUE(loaded.hasSecondary());
    EXPECT_FALSE(loaded.hasTertiary());

    xml.Replace(L"Bell Shaped", L"Unknown Filter");
    ulvo::ArchiveXml unknown(ulvo::Archive::kLoading);
    unknown.fromString(xml);
    ASSERT_TRUE(unknown.enterChild(L"log_map"));
    loaded.archive(unknown);
    unknown.leaveChild();
    // The first load left the type at 1. An unknown name must overwrite it with 0 and not keep the
    // earlier value.
    EXPECT_EQ(0, loaded.filterType());
}

// The target stands between a log map and the map its results go to. While that map exists, reads
// and writes go through to it. When it is removed, the target must notice and carry on without it.
TEST(EcuLogMapTarget, AMatchingMapIsTheTargetAndADeletedOneLeavesNone)
{
    OrtFixture f;
    ulvocom::LogMapTarget& target = f.learn->target();
    EXPECT_EQ(f.ignition, target.targetMap());
    EXPECT_EQ(1u, target.lookupCount());
    target.resolveTargetMap();
    // The resolved map is kept, so asking for it again does not start another lookup.
    EXPECT_EQ(1u, target.lookupCount());
    EXPECT_EQ(f.ignition, target.getDependency(2));
    // With a target map there are three dependencies besides the map's own. Without one, two
    // remain.
    EXPECT_EQ(f.ignition->dependencyCount() + 3, target.dependencyCount());
    EXPECT_EQ(f.learn, target.getDependency(1));
    // The value is written through the target and read from the map itself, which shows that it
    // did not stay in the log map's cells.
    ASSERT_TRUE(target.writeValue(Var(7, Var::kU8), {1, 1}, 0));
    EXPECT_EQ(7u, f.ignition->readValue({1, 1}, nullptr).payload());
    const auto copy = target.clone();
    EXPECT_EQ(f.ignition, static_cast<ulvocom::LogMapTarget&>(*copy).targetMap());

    // The map goes: the guarded link answers no target and the log map's own cells serve.
    f.ort->removeItem(ulvocom::ItemKind::kMap, 1);
    EXPECT_EQ(nullptr, target.targetMap());
    EXPECT_EQ(2u, target.dependencyCount());
    EXPECT_EQ(nullptr, target.getDependency(2));
    ASSERT_TRUE(target.writeValue(Var::fromDouble(3.0), {2, 1}, 0));
    EXPECT_EQ(3.0, target.readValue({2, 1}, nullptr).toDouble());
}

struct CapturePolicy : ulvo::logging::LoggerPolicy
{
    // The policy keeps a reference, so the string must outlive the logger that uses it.
    explicit CapturePolicy(std::string& into) : records(into) {}
    void write(const std::string& record) override { records += record + "\n"; }
    void flush() override {}
    std::string& records;
};

// A target map must have the same axis sizes as the log map, or a cell index would mean different
// places in the two. One that does not fit is left out, and the record names both maps and the
// axis.
TEST(EcuLogMapTarget, AMapOfAnotherShapeIsDroppedWithAnErrorRecord)
{
    std::string records;
    // The logger has to be in place before the target is first asked for, since that is when the
    // mismatch is recorded.
    ulvo::logging::installLogger(
        std::make_unique<ulvo::logging::Logger>(std::make_unique<CapturePolicy>(records)));
    OrtFixture f;
    f.learn->setProperty(L"target_map", L"Boost Target");
    ulvocom::LogMapTarget& target = f.learn->target();
    EXPECT_EQ(nullptr, target.targetMap());
    EXPECT_NE(
        std::string::npos,
        records.find(
            "LogMapTarget: Target map 'Boost Target' axis 1 size does not match log map 'Fuel Learn'."));
    // Coolant is the name of a parameter, so no target comes of it, and an empty name gives none
    // either.
    f.learn->setProperty(L"target_map", L"Coolant");
    EXPECT_EQ(nullptr, target.targetMap());
    f.learn->setProperty(L"target_map", L"");
    EXPECT_EQ(nullptr, target.targetMap());
    // The logger writes into a local string, so it is removed before the test returns and the
    // string is destroyed.
    ulvo::logging::removeLogger();
    // Without a target or channel: the one-byte limits and a float value type.
    f.learn->setParameterIndex(-1);
    Var low;
    Var high;
    target.range(&low, &high, {}, false);
    EXPECT_EQ(255u, high.payload());
    EXPECT_EQ(Var::kFloat, target.valueType());
    EXPECT_EQ(2u, target.dependencyCount());
}

// The clone comes back as a base pointer. Both the word and the naming option have to be carried
// over, or the copy would lose its link to the option that names it.
TEST(EcuLogBufferItem, ACopyKeepsItsWordAndItsNamingOption)
{
    OrtFixture f;
    f.ort->logBuffer().setNamingOption(0);
    const auto copy = f.ort->logBuffer().clone();
    auto& buffer = static_cast<ulvocom::EcuLogBuffer&>(*copy);
    EXPECT_EQ(8u, buffer.bufferWord());
    EXPECT_EQ(f.boostMode, buffer.getDependency(0));
    EXPECT_EQ(nullptr, buffer.getDependency(1));
    EXPECT_EQ(ulvocom::ItemKind::kEcuLogBuffer, buffer.kind());
}

// Default bytes either describe one element that serves for all indexes or hold one element after
// another. Which it is depends on the item's element size, four bytes at first.
TEST(EcuMemoryItem, DefaultBytesGiveOneElementAtATime)
{
    OrtFixture f;
    ulvocom::EcuObject& item = *f.wide;
    item.setDefaultBytes({1, 2});
    // Two bytes are no more than one element, so they answer for index 5 as well.
    EXPECT_EQ(2u, item.defaultElement(5).count);
    item.setDefaultBytes({1, 2, 3, 4});
    EXPECT_EQ(4u, item.defaultElement(3).count);
    item.setDefaultBytes({1, 2, 3, 4, 5, 6, 7, 8});
    // Eight bytes are two elements of four. Element 1 starts at the fifth byte, whose value is 5,
    // and element 2 lies past the end and is empty.
    EXPECT_EQ(5, item.defaultElement(1).bytes[0]);
    EXPECT_EQ(0u, item.defaultElement(2).count);
    // With the element size changed to one byte, nine default bytes are nine elements and index 8
    // is the last.
    item.setDataRef({0x208, 1, 0});
    item.setDefaultBytes(std::vector<std::uint8_t>(9, 1));
    EXPECT_EQ(1u, item.defaultElement(8).count);
    ulvocom::EcuString text(f.ort.get(), L"long", {0x600, 9, 0}, 1);
    text.setDefaultBytes(std::vector<std::uint8_t>(9, 1));
    // One element of nine bytes is wider than an element can be, so asking for it throws instead
    // of returning a cut one.
    EXPECT_THROW(text.defaultElement(0), std::domain_error);
}

} // namespace
