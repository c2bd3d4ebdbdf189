// The calibration image: raw reads and writes with their states, regions not held and the page
// store, change notices, log-map cells, properties and settings, the content hash, copies, and
// binding to the definition.
#include "calibration_fixture.h"

#include "ulvocom_calibrationfile.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

using calibrationtest::ImageFixture;
using calibrationtest::regionAt;
using ulvocom::Calibration;
using ulvocom::CalibrationPtr;
using ulvocom::ChangeDetail;
using ulvocom::EcuDataRef;
using ulvocom::EcuRaw;
using ulvocom::Ort;
using ulvocom::OrtPtr;
using Bytes = std::vector<std::uint8_t>;

// Every change list each signal carried.
struct Recorder
{
    // The lambdas capture this, so the recorder must stay at its address for as long as the
    // calibration can still send signals. The tests declare it after the calibration and never
    // copy it.
    explicit Recorder(Calibration& calibration)
    {
        calibration.regionChanged.connect([this](const auto& list) { region.push_back(list); });
        calibration.outsideChanged.connect([this](const auto& list) { other.push_back(list); });
        calibration.anyChanged.connect([this](const auto& list) { any.push_back(list); });
        calibration.fileNameChanged.connect([this](ulvocom::ICalibration*) { ++metadata; });
        calibration.logMapCellChanged.connect([this](const ulvocom::LogMap*, int i, int j)
                                              { cells.emplace_back(i, j); });
    }
    // One entry per signal, not per change: a bracketed update adds a single list with all its
    // changes, and a change of properties adds an empty list.
    std::vector<Calibration::Changes> region;
    std::vector<Calibration::Changes> other;
    std::vector<Calibration::Changes> any;
    std::vector<std::pair<int, int>> cells;
    // Counts fileNameChanged, which changes of the notes and of the key settings raise as well.
    int metadata = 0;
};

// The result can be shorter than count: a block that runs past its region's end gives only the
// bytes inside. A failed read is reported but does not stop the test, so callers then compare
// against whatever readBlock left in bytes.
Bytes bytesAt(Calibration& calibration, std::int32_t address, std::uint32_t count, Bytes* states = nullptr)
{
    Bytes bytes;
    EXPECT_TRUE(calibration.readBlock({address, count, 0}, bytes, states));
    return bytes;
}

// The fixture's regions have the indexes 0 (held), 1 (type 0), 2 (type 5) and 3 (type 8). Only
// region 0 has bytes of its own; writes to regions 2 and 3 and outside all regions go to the page
// store, while region 1 refuses them.
TEST(CalibrationImage, RegionsNotHeldReadAndWriteThePageStoreOnlyWhereTheDefinitionAllows)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    EXPECT_EQ(c->regionBytes(0).data.size(), ImageFixture::kHeldSize);
    EXPECT_TRUE(c->regionBytes(1).data.empty());
    EXPECT_TRUE(c->regionBytes(2).data.empty());

    struct Case
    {
        std::int32_t address;
        bool writable;
        const char* what;
    };
    for (const Case& k : {Case{ImageFixture::kUnheld, false, "memory type 0, not held"},
                          Case{ImageFixture::kUnheldPaged, true, "memory type 5, not held"},
                          Case{ImageFixture::kUnheldBuffer, true, "memory type 8, not held"},
                          Case{0x9000, true, "outside every region"}})
    {
        std::uint8_t state = 0;
        // A raw read of an address without data does not fail: it gives the full count of zero
        // bytes, and only the state tells that nothing is known there.
        const EcuRaw before = c->readRaw({k.address, 2, 0}, &state);
        EXPECT_EQ(before.count, 2u) << k.what;
        EXPECT_EQ(before.bytes[0] | before.bytes[1], 0) << k.what;
        EXPECT_EQ(state, Calibration::kStateUnknown) << k.what;
        EXPECT_EQ(c->writeRaw({k.address, 2, 0}, {0x12, 0x34}, 0x03), k.writable) << k.what;
        const EcuRaw after = c->readRaw({k.address, 2, 0}, &state);
        EXPECT_EQ(after.bytes[0], k.writable ? 0x12 : 0) << k.what;
        Bytes block;
        // The block read comes after the write on purpose: it succeeds where the write left bytes
        // in the page store and fails for memory type 0, where nothing was stored. Unlike readRaw,
        // it reports missing data through its result.
        EXPECT_EQ(c->readBlock({k.address, 2, 0}, block, nullptr), k.writable) << k.what;
    }
    // Starts at 0xFF, so that a read which leaves the state untouched fails the check.
    std::uint8_t state = 0xFF;
    c->readRaw({0x9000, 2, 0}, &state);
    EXPECT_EQ(state, 0) << "the given state replaced the unknown mark";
    c->readRaw({ImageFixture::kUnheldPaged, 2, 0}, &state);
    EXPECT_EQ(state, 0) << "a region not held takes no state, only loses the unknown mark";
}

TEST(CalibrationImage, WritesKeepProtectedBytesAndStoreStatesWithoutTheDirectBit)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    const std::int32_t at = ImageFixture::kHeld;
    // States are given per byte here. 0x25 is stored as 0x05, because bit 0x20 is dropped on the
    // way in, while the protected mark 0x80 is stored as it is.
    ASSERT_TRUE(c->writeRaw({at, 2, 0}, {1, 2}, {Calibration::kStateProtected, 0x25}));
    Bytes states;
    EXPECT_EQ(bytesAt(*c, at, 2, &states), (Bytes{1, 2}));
    EXPECT_EQ(states, (Bytes{0x80, 0x05}));

    // Protection works per byte: the first byte keeps its value 1 and its state 0x80, while the
    // second, unprotected one takes both the 8 and the new state. The result therefore does not
    // tell whether all bytes were written.
    EXPECT_TRUE(c->writeRaw({at, 2, 0}, {7, 8}, 0x01)) << "a protected byte still answers true";
    EXPECT_EQ(bytesAt(*c, at, 2, &states), (Bytes{1, 8}));
    EXPECT_EQ(states, (Bytes{0x80, 0x01}));

    EXPECT_TRUE(c->writeRaw({at + 1, 1, 0}, {9}, Calibration::kKeepState));
    EXPECT_EQ(bytesAt(*c, at + 1, 1, &states), (Bytes{9}));
    EXPECT_EQ(states, (Bytes{0x01})) << "state 31 changes only data";

    // The switch is static and so shared by all calibrations of the process; it goes back on right
    // after the one write, or later tests would run without protection. The write made meanwhile
    // also replaces the protected mark by state 0.
    Calibration::setWriteProtection(false);
    c->writeRaw({at, 1, 0}, {7}, 0x00);
    Calibration::setWriteProtection(true);
    EXPECT_EQ(bytesAt(*c, at, 1, &states), (Bytes{7}));
    EXPECT_EQ(states, (Bytes{0x00}));

    // The lengths are checked before anything is stored: even the first byte, for which a state
    // was given, keeps its 7.
    EXPECT_FALSE(c->writeRaw({at, 2, 0}, {4, 4}, Bytes{0})) << "fewer states than bytes";
    EXPECT_EQ(bytesAt(*c, at, 1), (Bytes{7}));
    // Nine bytes are too many for one raw value. That is an error of the caller and throws, unlike
    // an address that cannot be served, which shows in the result or the state.
    EXPECT_THROW(c->readRaw({at, 9, 0}), std::domain_error);
    EcuRaw wide;
    wide.count = 9;
    EXPECT_THROW(c->writeRawMasked({at, 9, 0}, wide, {}, 0, 0), std::domain_error);
}

TEST(CalibrationImage, MaskedWritesAndReferencesPastTheRegionsEnd)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    // The last two bytes of the held region, 0x10FE and 0x10FF. Of a four-byte write there, the
    // two bytes that would land at 0x1100 are dropped and do not spill into the page store,
    // although the write answers true. A raw read keeps the count of 4 and fills up with zeros.
    const std::int32_t last = ImageFixture::kHeld + ImageFixture::kHeldSize - 2;
    EXPECT_TRUE(c->writeRaw({last, 4, 0}, {1, 2, 3, 4}, 0));
    EXPECT_EQ(bytesAt(*c, last, 4), (Bytes{1, 2})) << "only the bytes inside";
    EXPECT_TRUE(c->pageStore().empty());
    const EcuRaw tail = c->readRaw({last, 4, 0});
    EXPECT_EQ(tail.count, 4u);
    EXPECT_EQ((Bytes{tail.bytes[0], tail.bytes[1], tail.bytes[2], tail.bytes[3]}), (Bytes{1, 2, 0, 0}));

    EcuRaw value(2);
    value.bytes = {0xAB, 0xCD};
    EcuRaw mask(2);
    mask.bytes = {0xF0, 0x0F};
    c->writeRaw({ImageFixture::kHeld, 2, 0}, {0x11, 0x22}, 0);
    // Only the bits set in the mask come from the value; the others keep what is stored. First
    // byte: 0x11 & 0x0F | 0xAB & 0xF0 = 0xA1. Second byte: 0x22 & 0xF0 | 0xCD & 0x0F = 0x2D.
    EXPECT_TRUE(c->writeRawMasked({ImageFixture::kHeld, 2, 0}, value, mask, 0, 0));
    EXPECT_EQ(bytesAt(*c, ImageFixture::kHeld, 2), (Bytes{0xA1, 0x2D}));
}

TEST(CalibrationImage, ChangesGoOutOncePerChangeAndTogetherAtTheBracketsEnd)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    Recorder r(*c);
    const std::uint32_t revision = c->revision();
    const EcuDataRef at{ImageFixture::kHeld, 2, 0};
    c->writeRaw(at, {1, 2}, 0x05);
    c->writeRaw(at, {1, 2}, 0x05);
    EXPECT_EQ(r.region.size(), 1u) << "the same bytes and state again change nothing";
    // The comparison uses the state as given, before bit 0x20 is dropped. A state carrying that
    // bit never equals the stored one, so repeating the very same write counts as a change each
    // time.
    c->writeRaw(at, {1, 2}, 0x25);
    c->writeRaw(at, {1, 2}, 0x25);
    EXPECT_EQ(r.region.size(), 3u) << "the stored 0x05 differs from the given 0x25";
    EXPECT_EQ(c->revision(), revision + 3);

    c->beginUpdate();
    // Brackets nest: the first endUpdate() only leaves the inner one, and the collected changes go
    // out when the outermost closes.
    c->beginUpdate();
    c->writeRaw({ImageFixture::kHeld + 8, 1, 0}, {1}, 0);
    c->writeRaw({0x9000, 1, 0}, {1}, 0);
    c->endUpdate();
    EXPECT_EQ(r.region.size(), 3u);
    c->endUpdate();
    ASSERT_EQ(r.region.size(), 4u);
    EXPECT_EQ(r.region.back(), (Calibration::Changes{ChangeDetail{{ImageFixture::kHeld + 8, 1, 0}}}));
    ASSERT_EQ(r.other.size(), 1u);
    EXPECT_EQ(r.other.back(), (Calibration::Changes{ChangeDetail{{0x9000, 1, 0}}}));
    // anyChanged goes out beside each of the other two signals: four times for the regions and
    // once for the bytes outside.
    EXPECT_EQ(r.any.size(), 5u);

    c->notifyAllRegionsChanged();
    // One entry per region of the definition, including the three not held.
    EXPECT_EQ(r.region.back().size(), 4u);
    EXPECT_TRUE(r.other.size() == 1u);
}

// Two counters run side by side: revision() moves with the content of the regions, changeCounter()
// also with bytes in the page store. A cache of values that may come from outside the regions has
// to follow changeCounter().
TEST(CalibrationImage, BytesOutsideTheRegionsMoveTheItemCachesButNotTheRevision)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    const std::uint32_t revision = c->revision();
    const std::uint32_t counter = c->changeCounter();
    EXPECT_TRUE(c->writeRaw({0x9000, 2, 0}, {1, 2}, 0));
    EXPECT_TRUE(c->writeRaw({0x9100, 1, 0}, {7}, 0));
    EXPECT_EQ(c->revision(), revision);
    EXPECT_EQ(c->changeCounter(), counter + 2) << "items reading those bytes must drop their caches";

    c->writeRaw({ImageFixture::kHeld, 1, 0}, {9}, 0);
    EXPECT_EQ(c->revision(), revision + 1);
    EXPECT_EQ(c->changeCounter(), counter + 3);

    const CalibrationPtr copy = c->clone();
    EXPECT_EQ(copy->revision(), c->revision());
    EXPECT_EQ(copy->changeCounter(), c->changeCounter());
    // A clone starts with the counters of its source, and copyFrom() moves both on by one even
    // though the bytes are already the same. The clone goes from revision + 1 to revision + 2 and
    // from counter + 3 to counter + 4.
    EXPECT_TRUE(copy->copyFrom(*c));
    EXPECT_EQ(copy->revision(), revision + 2);
    EXPECT_EQ(copy->changeCounter(), counter + 4);
    EXPECT_TRUE(c->setNotes(L"kept"));
    EXPECT_EQ(c->changeCounter(), counter + 3) << "notes are no content";
}

TEST(CalibrationImage, RawReadsFindTheFirstRegionHoldingTheAddress)
{
    // Overlapping, unaligned, tiny and unheld regions, spread wide enough that the lookup slices
    // hold several bytes: every 4-byte read around them against the rule, the first region in
    // table order that holds the address.
    struct Range
    {
        std::int32_t start;
        std::uint32_t size;
        bool held;
    };
    // 0x10F0 to 0x10FF lies in the first two regions, and the third begins right where the second
    // ends. 0x1400 to 0x140F lies in the fourth, not held, and in the fifth, held: the fourth
    // comes first in the table, so reads there give zeros and the unknown state.
    const std::vector<Range> ranges = {{0x1000, 0x100, true},  {0x10F0, 0x213, true}, {0x1303, 5, true},
                                       {0x1400, 0x100, false}, {0x1380, 0x90, true},  {0x9001, 0x10, true}};
    ulvocom::OrtPtr ort(new Ort);
    for (const Range& range : ranges)
        calibrationtest::regionAt(*ort, range.start, range.size, 1).setEnabled(range.held);
    const CalibrationPtr c(new Calibration(ort));
    ort->setCalibration(c.get());
    // The top three bits carry the region's index plus one and the low five its offset, so a wrong
    // region or a shifted read shows in the byte: region 1, offset 3 gives 0x43. The index plus
    // one must stay below 8 to fit, and no byte is zero, so data never looks like padding.
    const auto byteOf = [](std::size_t region, std::size_t offset)
    { return static_cast<std::uint8_t>((region + 1) << 5 | (offset & 0x1F)); };
    for (std::uint32_t r = 0; r < ranges.size(); ++r)
    {
        const Calibration::RegionView view = c->editableRegion(r);
        for (std::size_t i = 0; i < view.data.size(); ++i)
            view.data[i] = byteOf(r, i);
        // The state names the region too, which tells apart regions whose bytes might agree by
        // chance.
        std::fill(view.states.begin(), view.states.end(), static_cast<std::uint8_t>(r + 1));
    }
    std::vector<std::int32_t> addresses;
    // From 16 bytes before the first region to 16 past the end of the fourth, at every address, so
    // that unaligned reads and reads across each border are included.
    for (std::int32_t at = 0xFF0; at < 0x1510; ++at)
        addresses.push_back(at);
    for (std::int32_t at = 0x8FF0; at < 0x9020; ++at)
        addresses.push_back(at);
    for (const std::int32_t at : addresses)
    {
        EcuRaw expected(4);
        std::uint8_t expectedState = ulvocom::Calibration::kStateUnknown;
        const auto found =
            std::find_if(ranges.begin(), ranges.end(),
                         [at](const Range& range)
                         { return at >= range.start && at < range.start + std::int32_t(range.size); });
        if (found != ranges.end() && found->held)
        {
            const auto r = static_cast<std::size_t>(found - ranges.begin());
            expectedState = static_cast<std::uint8_t>(r + 1);
            // A read belongs to the region that holds its first byte and is filled with zeros past
            // that region's end, even if another region goes on there. At 0x10FE it gives 0x3E,
            // 0x3F, 0, 0, although the second region holds 0x1100.
            for (std::int32_t k = 0; k < 4 && at + k < found->start + std::int32_t(found->size); ++k)
                expected.bytes[k] = byteOf(r, at + k - found->start);
        }
        std::uint8_t state = 0;
        EXPECT_EQ(c->readRaw({at, 4, 0}, &state), expected) << std::hex << at;
        EXPECT_EQ(state, expectedState) << std::hex << at;
    }
}

// Raw reads go through pointers into the region bytes: each calibration must read its own
// bytes after copies, loads and the source's end.
TEST(CalibrationImage, RawReadsFollowEachCalibrationsOwnBytesThroughCopiesAndLoads)
{
    ImageFixture f;
    CalibrationPtr source = f.bound();
    const std::int32_t last = ImageFixture::kHeld + ImageFixture::kHeldSize - 4;
    Bytes bytes(ImageFixture::kHeldSize);
    // Modulo 256 this gives a different value for each of the 256 offsets, so a word read from a
    // wrong offset cannot match by accident.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    ASSERT_TRUE(source->writeRaw({ImageFixture::kHeld, ImageFixture::kHeldSize, 0}, bytes, 0x03));
    const auto word = [](Calibration& c, std::int32_t at)
    {
        std::uint8_t state = 0xFF;
        const EcuRaw raw = c.readRaw({at, 4, 0}, &state);
        std::uint32_t value = 0;
        // Both lambdas copy the bytes in the machine's own order, so the comparison does not
        // depend on it.
        std::memcpy(&value, raw.bytes.data(), 4);
        return std::pair<std::uint32_t, std::uint8_t>{value, state};
    };
    const auto expected = [&](std::int32_t at)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + (at - ImageFixture::kHeld), 4);
        return std::pair<std::uint32_t, std::uint8_t>{value, 0x03};
    };

    const CalibrationPtr copy = source->clone();
    std::vector<std::uint8_t> saved;
    ulvocom::CalibrationMessages messages;
    // The clone and the saved buffer are taken before the source is overwritten. A copy that still
    // pointed into the source's bytes would then show the 9s.
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*source, saved, messages), Calibration::kSaved);
    ASSERT_TRUE(source->writeRaw({ImageFixture::kHeld, 4, 0}, {9, 9, 9, 9}, 0x01));
    ASSERT_TRUE(source->writeRaw({last, 4, 0}, {9, 9, 9, 9}, 0x01));
    EXPECT_EQ(word(*source, ImageFixture::kHeld), (std::pair<std::uint32_t, std::uint8_t>{0x09090909, 0x01}));
    // Lets go of the source before the copy is read and the buffer is loaded; the definition
    // needed for loading is still held by the fixture.
    source = nullptr;
    const CalibrationPtr loaded =
        ulvocom::loadCalibrationFromMemory(saved.data(), saved.size(), f.ort, messages);
    ASSERT_TRUE(loaded);
    for (const CalibrationPtr& c : {copy, loaded})
        for (const std::int32_t at : {ImageFixture::kHeld, ImageFixture::kHeld + 0x41, last})
            EXPECT_EQ(word(*c, at), expected(at)) << std::hex << at;
}

TEST(CalibrationImage, ReadObserversAreToldOfEveryRawReadOnce)
{
    struct Observer : ulvocom::CalibrationReadObserver
    {
        void onRead(const EcuDataRef& ref, bool inRegion) override
        {
            reads.emplace_back(ref.address, inRegion);
        }
        std::vector<std::pair<std::int32_t, bool>> reads;
    };
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    Observer observer;
    c->addReadObserver(&observer);
    // Adding the same observer twice registers it once, so each read is told once and one removal
    // is enough.
    c->addReadObserver(&observer);
    c->readRaw({ImageFixture::kHeld, 1, 0});
    c->readRaw({ImageFixture::kUnheld, 1, 0});
    c->readRaw({0x9000, 1, 0});
    // peekRaw() reads without telling the observers, so it leaves no entry in the list.
    c->peekRaw({ImageFixture::kHeld, 1, 0});
    EXPECT_EQ(observer.reads,
              (std::vector<std::pair<std::int32_t, bool>>{
                  {ImageFixture::kHeld, true}, {ImageFixture::kUnheld, true}, {0x9000, false}}));
    // The calibration was given the observer by address, so it has to be removed before the
    // observer goes out of scope.
    c->removeReadObserver(&observer);
    c->readRaw({ImageFixture::kHeld, 1, 0});
    EXPECT_EQ(observer.reads.size(), 3u);
}

TEST(CalibrationImage, ThePageStoreCrossesPageBoundsAndKeepsAddressExtensionsApart)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    // Pages are 4096 bytes, so 0x8FFE to 0x9001 touches two of them. The same addresses under
    // extension 1 take two more, which makes four.
    ASSERT_TRUE(c->writeRaw({0x8FFE, 4, 0}, {1, 2, 3, 4}, 0));
    ASSERT_TRUE(c->writeRaw({0x8FFE, 4, 1}, {5, 6, 7, 8}, 0));
    EXPECT_EQ(c->pageStore().size(), 4u);
    const EcuRaw page0 = c->readRaw({0x8FFE, 4, 0});
    const EcuRaw page1 = c->readRaw({0x8FFE, 4, 1});
    EXPECT_EQ(page0.bytes[3], 4);
    EXPECT_EQ(page1.bytes[3], 8);
    // The key of a page is the extension in the bits from 48 up, joined with the address and
    // divided by the page size: here 2^36 + 9.
    EXPECT_EQ(c->pageStore().count((std::uint64_t{1} << 48 | 0x9000) / 4096), 1u);
}

TEST(CalibrationImage, LogMapCellsTargetsAndModifiers)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    Recorder r(*c);
    const ulvocom::LogMap& map = *f.learn;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint8_t state = 0;
    EXPECT_FALSE(c->getLogMapCell(map, 3, 0, first, second)) << "past the first dimension";
    EXPECT_FALSE(c->getLogMapCell(map, 0, 4, first, second)) << "past the second dimension";
    EXPECT_FALSE(c->setLogMapCell(map, -1, 0, 1, 1, 0));

    // The first word of a cell carries the bits of a float, not a number converted to an integer.
    const auto floatWord = [](float value)
    {
        std::int32_t word = 0;
        std::memcpy(&word, &value, 4);
        return word;
    };
    EXPECT_TRUE(c->setLogMapCell(map, 2, 3, floatWord(1.0f), 7, 0));
    EXPECT_TRUE(c->setLogMapCell(map, 2, 3, floatWord(1.0f), 8, 0));
    // The first word alone decides whether a cell changed. The second call still stores its 8, as
    // the read below shows, but sends no signal.
    EXPECT_EQ(r.cells, (std::vector<std::pair<int, int>>{{2, 3}})) << "the second word alone tells nobody";
    ASSERT_TRUE(c->getLogMapCell(map, 2, 3, first, second, &state));
    EXPECT_EQ(first, floatWord(1.0f));
    EXPECT_EQ(second, 8);
    // Cells lie with the second index running fastest: (2, 3) in the 3 × 4 map is 2 * 4 + 3 = 11,
    // the last of twelve.
    EXPECT_EQ(c->logMapState(map).cells[2 * 4 + 3].second, 8u);
    // NaN compares unequal to itself even with the same bits, so the first words must be compared
    // as floats for the second call to count.
    c->setLogMapCell(map, 2, 3, floatWord(std::nanf("")), 8, Calibration::kKeepState);
    c->setLogMapCell(map, 2, 3, floatWord(std::nanf("")), 8, Calibration::kKeepState);
    EXPECT_EQ(r.cells.size(), 3u) << "a NaN always counts as a change";

    EXPECT_TRUE(c->setLogMapCell(map, 0, 0, 0, 0, Calibration::kStateProtected));
    EXPECT_FALSE(c->setLogMapCell(map, 0, 0, floatWord(2.0f), 0, 0)) << "protected";

    // A reference into the calibration's own state, set up by hand to give the targets three bytes
    // each. It is read again after fillStates(), which has to change the entry in place.
    Calibration::LogMapState& cells = c->logMapState(map);
    cells.targetSize = 3;
    cells.targetType = 3;
    cells.targets.assign(12 * 3, 0);
    cells.targets[3] = 0x01;
    cells.targets[4] = 0x02;
    cells.targets[5] = 0x03;
    ulvocom::Var target;
    ASSERT_TRUE(c->getLogMapTarget(map, 0, 1, target));
    // Targets are packed with the low byte first. Cell (0, 1) has index 1 and so starts at byte 3;
    // 01 02 03 reads as 0x030201.
    EXPECT_EQ(target.payload(), 0x030201u);
    // A value wider than the target loses its high bytes: of 0x0A0B0C0D only 0D 0C 0B are stored,
    // in bytes 6 to 8 of cell (0, 2), and the 0A is dropped.
    EXPECT_TRUE(c->setLogMapTarget(map, 0, 2, ulvocom::Var(0x0A0B0C0D, 4)));
    EXPECT_EQ(Bytes(cells.targets.begin() + 6, cells.targets.begin() + 9), (Bytes{0x0D, 0x0C, 0x0B}));

    std::int32_t modifier = 0;
    EXPECT_TRUE(c->setLogMapModifier(map, 1, 1, -5));
    EXPECT_TRUE(c->getLogMapModifier(map, 1, 1, modifier));
    EXPECT_EQ(modifier, -5);
    EXPECT_EQ(r.cells.size(), 6u) << "the protecting state, the target and the modifier told";

    const std::uint32_t revision = c->revision();
    // Sets the states of regions and log maps in one revision step, the protected cell (0, 0)
    // included. The pair (-1, -1) stands for all cells of a map.
    c->fillStates(0x11);
    EXPECT_EQ(c->revision(), revision + 1);
    EXPECT_EQ(r.cells.back(), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(cells.states, Bytes(12, 0x11));
    EXPECT_EQ(c->regionBytes(0).states, Bytes(ImageFixture::kHeldSize, 0x11));
    EXPECT_EQ(r.region.back().size(), 4u);
}

// An owned log map is matched by its name or, under another name, by its identifier. If the
// settings agree too, its state moves to the definition's log map and its own entry goes; if they
// differ, the state is copied and the entry stays.
TEST(CalibrationImage, ALogMapFirstTouchedTakesTheStateOfAnOwnedLogMapOfItsName)
{
    struct Case
    {
        const char* what;
        bool sameSettings;
        bool sameUuid;
        bool kept;
    };
    for (const Case& k : {Case{"same name and settings", true, false, false},
                          Case{"same name, other settings", false, false, true},
                          Case{"same identifier and settings", true, true, false}})
    {
        ImageFixture f;
        const CalibrationPtr c = f.bound();
        auto own = std::make_unique<ulvocom::LogMap>(f.ort.get(), k.sameUuid ? L"Renamed" : L"Fuel Learn");
        own->setTargetMapIndex(0);
        if (!k.sameSettings)
            own->setRemoveTimeMs(999);
        if (k.sameUuid)
        {
            own->setUuid(L"{1}");
            f.learn->setUuid(L"{1}");
        }
        Calibration::LogMapState learned = c->logMapState(*f.learn);
        // Index 5 is cell (1, 1), as each first index spans four cells.
        learned.cells[5] = {77, 78};
        // The entry is keyed by the log map's address, so it is made before own is moved from and
        // becomes null. Moving the unique_ptr does not move the log map, so the key stays right.
        c->logMapStates()[own.get()] = learned;
        c->ownLogMaps().push_back(std::move(own));
        // Without an entry, the next access counts as the first touch and starts the search among
        // the owned log maps.
        c->logMapStates().erase(f.learn);

        std::int32_t first = 0;
        std::int32_t second = 0;
        ASSERT_TRUE(c->getLogMapCell(*f.learn, 1, 1, first, second)) << k.what;
        EXPECT_EQ(first, 77) << k.what;
        EXPECT_EQ(c->logMapStates().count(c->ownLogMaps()[0].get()), k.kept ? 1u : 0u) << k.what;
    }
}

TEST(CalibrationImage, PropertiesDescriptionNotesAndSettings)
{
    ImageFixture f;
    // After the section's name the texts are read in pairs of key and value, so LONE is left
    // without a value.
    f.ort->addSection({L"SYSTEM_CONSTANTS", L"GEARS", L"6", L"GEARS", L"5", L"LONE"});
    const CalibrationPtr c = f.bound();
    Recorder r(*c);
    ASSERT_NE(c->findSystemConstant("GEARS"), nullptr);
    EXPECT_EQ(*c->findSystemConstant("GEARS"), "6") << "the first pair wins";
    EXPECT_EQ(c->findSystemConstant("LONE"), nullptr) << "an unpaired text";

    const std::uint32_t revision = c->revision();
    c->setProperty(L"Driver", L"A");
    c->setProperty(L"Driver", L"A");
    c->setProperty(L"Track", L"B");
    c->setDescription(L"race");
    c->setDescription(L"race");
    // Three real changes: Driver, Track and the description. Setting what is already there moves
    // nothing.
    EXPECT_EQ(c->revision(), revision + 3);
    EXPECT_EQ(r.region.size(), 3u);
    EXPECT_TRUE(r.region.back().empty());
    EXPECT_EQ(c->propertyAt(1), (std::pair<ulvo::String, ulvo::String>{L"Track", L"B"}));
    EXPECT_EQ(c->propertyAt(5), (std::pair<ulvo::String, ulvo::String>{}));
    c->removeProperty(L"None");
    c->removeProperty(L"Driver");
    EXPECT_EQ(c->propertyCount(), 1);
    c->clearProperties();
    // Clearing an empty list is no change, and neither was removing a key that does not exist.
    // Removing Driver and the first clear make the two further steps.
    c->clearProperties();
    EXPECT_EQ(c->revision(), revision + 5);

    EXPECT_TRUE(c->setNotes(L"note"));
    EXPECT_TRUE(c->setNotes(L"note"));
    EXPECT_EQ(r.metadata, 1);
    EXPECT_EQ(c->revision(), revision + 5) << "notes do not move the revision";

    EXPECT_TRUE(c->setValueForKey(L"colour", ulvo::Variant(L"red")));
    // The result tells whether the setting changed, unlike setNotes(), which answers true for the
    // same text again.
    EXPECT_FALSE(c->setValueForKey(L"colour", ulvo::Variant(L"red")));
    EXPECT_EQ(r.metadata, 2);
    EXPECT_EQ(c->valueForKey(L"colour", {}).toString(), L"red");
    EXPECT_EQ(c->valueForKey(L"size", ulvo::Variant(3)).toInt(), 3);

    EXPECT_TRUE(c->setValueForKey(L"SYSTEM_CONSTANTS", ulvo::Variant(L"x")));
    f.ort->setSystemConstant(L"SYSTEM_CONSTANTS", L"AXLES");
    f.ort->addSection({L"SYSTEM_CONSTANTS", L"AXLES", L"2"});
    // Lookups are answered from a table built earlier. Changing the definition's sections does not
    // touch it; only a change of the SYSTEM_CONSTANTS setting makes it follow.
    EXPECT_NE(c->findSystemConstant("GEARS"), nullptr) << "not rebuilt until the setting changes";
    EXPECT_TRUE(c->setValueForKey(L"SYSTEM_CONSTANTS", ulvo::Variant()));
    EXPECT_EQ(c->findSystemConstant("GEARS"), nullptr) << "an empty value removes the key and rebuilds";
    EXPECT_EQ(c->valueForKey(L"SYSTEM_CONSTANTS", ulvo::Variant(L"none")).toString(), L"none");
}

TEST(CalibrationImage, UserScalarRecordsGoIntoTheDefinitionsUserScalars)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    ASSERT_EQ(c->userScalarRecords().size(), 1u);
    EXPECT_FALSE(c->userScalarRecords()[0].flagA) << "no gain or offset option";
    auto& scalar = static_cast<ulvocom::UserScalar&>(*f.ort->itemAt(ulvocom::ItemKind::kUserScalar, 0));
    scalar.setEnabled(false);
    c->userScalarRecords()[0].valueA = ulvocom::Var(3, 132);
    c->userScalarRecords()[0].valueB = ulvocom::Var(7, 132);
    // The records hold values only until this call. It carries valueA into the gain and valueB
    // into the offset and also enables the scalar, which was switched off above to show that.
    c->applyUserScalars();
    EXPECT_TRUE(scalar.isEnabled());
    EXPECT_EQ(scalar.fixedGain().payload(), 3u);
    EXPECT_EQ(scalar.fixedOffset().payload(), 7u);
}

TEST(CalibrationImage, ContentHashIsTheSha256OfTheHeldRegionsInOrder)
{
    OrtPtr empty(new Ort);
    const CalibrationPtr nothing(new Calibration(empty));
    // hashlib.sha256(b"").hexdigest()
    EXPECT_EQ(nothing->contentHash(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    OrtPtr ort(new Ort);
    regionAt(*ort, 0x100, 3, 1);
    regionAt(*ort, 0x200, 4, 1).setEnabled(false);
    regionAt(*ort, 0x50, 2, 1);
    const CalibrationPtr c(new Calibration(ort));
    c->writeRaw({0x100, 3, 0}, {'a', 'b', 'c'}, 0);
    const std::string first = c->contentHash();
    // hashlib.sha256(b"abc" + b"\0\0").hexdigest(): region order, not address order.
    EXPECT_EQ(first, "0616290e0a45001015ac04f49716fbec564e5bd3301a9e8871c422ef5a691fc1");
    // The hash was already asked for once, so this write must make an earlier result invalid.
    c->writeRaw({0x50, 2, 0}, {'d', 'e'}, 0);
    // hashlib.sha256(b"abcde").hexdigest()
    EXPECT_EQ(c->contentHash(), "36bbe50ed96841d10443bcb670d6554f0a34b761be67ec9c4a8ad2c0c44ca42c");
}

TEST(CalibrationImage, ACloneCarriesTheBytesLogMapsAndPageStoreButNotTheDescriptions)
{
    ImageFixture f;
    const CalibrationPtr c = f.bound();
    c->setName(L"mine");
    c->setDescription(L"described");
    c->setProperty(L"k", L"v");
    c->setValueForKey(L"s", ulvo::Variant(1));
    c->setNotes(L"noted");
    c->writeRaw({ImageFixture::kHeld, 2, 0}, {1, 2}, 0x03);
    c->writeRaw({0x9000, 1, 0}, {9}, 0);
    c->setLogMapCell(*f.learn, 1, 2, 42, 43, 0x02);

    const CalibrationPtr copy = c->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->ort(), c->ort()) << "a deep copy of the definition";
    EXPECT_EQ(copy->ort()->currentCalibration(), copy.get()) << "bound to the copy";
    EXPECT_EQ(c->ort()->currentCalibration(), c.get()) << "the source stays bound";
    EXPECT_EQ(copy->contentHash(), c->contentHash());
    Bytes states;
    EXPECT_EQ(bytesAt(*copy, ImageFixture::kHeld, 2, &states), (Bytes{1, 2}));
    EXPECT_EQ(states, (Bytes{3, 3}));
    EXPECT_EQ(copy->readRaw({0x9000, 1, 0}).bytes[0], 9);
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint8_t state = 0;
    // The clone keys its log map state by the log maps of its own definition, so the cell has to
    // be asked for through copy->ort(), not through f.learn.
    ASSERT_TRUE(copy->getLogMapCell(*copy->ort()->logMap(0), 1, 2, first, second, &state));
    EXPECT_EQ(first, 42);
    EXPECT_EQ(state, 0x02);
    EXPECT_EQ(copy->notes(), L"noted");
    EXPECT_EQ(copy->name(), L"");
    EXPECT_EQ(copy->description(), L"");
    EXPECT_EQ(copy->propertyCount(), 0);
    EXPECT_TRUE(copy->settings().empty());
    EXPECT_EQ(copy->revision(), c->revision());

    bool told = false;
    c->regionChanged.connect([&told](const auto&) { told = true; });
    copy->writeRaw({ImageFixture::kHeld, 1, 0}, {5}, 0);
    EXPECT_FALSE(told) << "the copy's changes are its own";

    // The calibration still has state for this log map, but the copied definition has no
    // counterpart for it. Cloning must skip such an entry instead of failing.
    f.ort->removeItem(ulvocom::ItemKind::kLogMap, 0);
    EXPECT_TRUE(c->clone()) << "the state of a removed log map is left behind";
}

TEST(CalibrationImage, CopyingFromAnotherCalibrationNeedsTheSameDefinitionVersionAndRegions)
{
    ImageFixture f;
    const CalibrationPtr source = f.bound();
    source->writeRaw({ImageFixture::kHeld, 3, 0}, {4, 5, 6}, 0x02);
    // A separate definition with equal texts, version and regions: copying compares these and does
    // not ask for the same object.
    ImageFixture g;
    const CalibrationPtr target(new Calibration(g.ort));
    // Asks the target for its hash before the copy, so that a stored result would show up as stale
    // afterwards.
    EXPECT_NE(target->contentHash(), source->contentHash());
    EXPECT_TRUE(target->copyFrom(*source));
    EXPECT_EQ(target->contentHash(), source->contentHash()) << "no stale hash after a copy";
    EXPECT_EQ(bytesAt(*target, ImageFixture::kHeld, 3), (Bytes{4, 5, 6}));
    EXPECT_TRUE(target->sameRegionData(*source));
    target->writeRaw({ImageFixture::kHeld, 1, 0}, {0}, 0);
    EXPECT_FALSE(target->sameRegionData(*source));

    ImageFixture h;
    h.ort->setVersionText(L"1.01");
    const CalibrationPtr other(new Calibration(h.ort));
    EXPECT_FALSE(other->copyFrom(*source));
    ImageFixture k;
    regionAt(*k.ort, 0x7000, 4, 1);
    const CalibrationPtr more(new Calibration(k.ort));
    EXPECT_FALSE(more->copyFrom(*source));
    const CalibrationPtr none(new Calibration(OrtPtr()));
    EXPECT_FALSE(none->copyFrom(*source));
    EXPECT_FALSE(none->checksumsValid());
    EXPECT_FALSE(none->writeRaw({0x9000, 1, 0}, {1}, 0)) << "no definition accepts the address";

    const CalibrationPtr made = Calibration::makeCalibration(*source);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->contentHash(), source->contentHash());
}

TEST(CalibrationImage, OversizedRegionsAreNeverAllocated)
{
    OrtPtr ort(new Ort);
    // Two bytes above 64 MiB. It ends at 0x4000002, well before the second region, so the two do
    // not overlap. The region stays in the definition without bytes and still claims its
    // addresses.
    regionAt(*ort, 0, (64u << 20) + 2, 1);
    regionAt(*ort, 0x7000000, 16, 1);
    const CalibrationPtr c(new Calibration(ort));
    EXPECT_FALSE(c->isHeld(0));
    EXPECT_TRUE(c->isHeld(1));
    EXPECT_FALSE(c->writeRaw({0x10, 1, 0}, {1}, 0))
        << "the refused region keeps its bytes out of the page store";
}

TEST(CalibrationImage, BindingTellsWhetherTheCalibrationWasReadForTheDefinition)
{
    ImageFixture f;
    ImageFixture other;
    EXPECT_EQ(f.ort->bindCalibration(ulvocom::ICalibrationPtr()), Ort::kNotBound);
    // This definition has the same content as the fixture's, yet the calibration is refused:
    // binding asks for the very same definition, where copyFrom() is content with an equal one.
    EXPECT_EQ(f.ort->bindCalibration(CalibrationPtr(new Calibration(other.ort))), Ort::kWrongEcu);
    EXPECT_EQ(f.ort->currentCalibration(), nullptr);
    CalibrationPtr own(new Calibration(f.ort));
    EXPECT_EQ(f.ort->bindCalibration(own), Ort::kBound);
    EXPECT_EQ(f.ort->currentCalibration(), own.get());
    EXPECT_EQ(f.ort->calibrationData(), own.get());
    // Binding does not keep the calibration alive: with the last pointer gone, the definition
    // forgets it instead of holding a dangling address.
    own.reset();
    EXPECT_EQ(f.ort->currentCalibration(), nullptr);
    EXPECT_EQ(f.ort->calibrationData(), nullptr);
}

TEST(CalibrationImage, AnEmbeddedImageLoadsIntoItsRegionsAndReadsWhole)
{
    ImageFixture f;
    // An image is indexed by address, so 0x1200 bytes reach past the held region's end at 0x1100.
    // The regions not held lie beyond the image and do not keep it from loading.
    Bytes image(0x1200);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    const CalibrationPtr c = Calibration::load(f.ort, image);
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(c->read(0, ImageFixture::kHeld + 4, out), 0);
    EXPECT_EQ(out[0], image[ImageFixture::kHeld + 4]);
    EXPECT_EQ(c->readLoadedRaw({ImageFixture::kHeld + 4, 1, 0}).bytes[0], out[0]);
    out.fill(0xEE);
    // read() gives 0 on success and 1 otherwise. It is all or nothing: two of the four bytes lie
    // inside the region here, but the buffer keeps its 0xEE, where readRaw() would fill up with
    // zeros.
    EXPECT_EQ(c->read(0, ImageFixture::kHeld + ImageFixture::kHeldSize - 2, out), 1) << "past the region";
    EXPECT_EQ(c->read(0, ImageFixture::kUnheld, out), 1) << "a region not held";
    EXPECT_EQ(out[0], 0xEE) << "left as it was";
    // One byte short of the held region's end.
    EXPECT_THROW(Calibration::load(f.ort, Bytes(0x10FF)), std::invalid_argument);
}

} // namespace
