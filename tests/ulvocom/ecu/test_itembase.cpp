// The item base: raw layouts by endian mode and bit field, cell addressing, memory overlap,
// profiles, copies and visitors.
#include "ecu_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <typeinfo>

namespace
{

using ecutest::Definition;
using ecutest::TestItem;
using ulvocom::Dimensions;
using ulvocom::EcuDataRef;
using ulvocom::Var;

TEST(EcuItemLayout, EndianModesAndSizesReadAsPythonStructPacksThem)
{
    // Image bytes 10 21 32 43 54 65 76 87; values from struct.unpack, with the pair orders of
    // modes 3 and 4 applied first.
    struct Case
    {
        std::uint32_t mode;
        std::uint32_t size;
        std::uint64_t value;
    };
    const Case cases[] = {
        {0, 1, 0x10ULL},
        {0, 2, 0x2110ULL},
        {0, 3, 0x322110ULL},
        {0, 4, 0x43322110ULL},
        {0, 5, 0x5443322110ULL},
        {0, 6, 0x655443322110ULL},
        {0, 7, 0x76655443322110ULL},
        {0, 8, 0x8776655443322110ULL},
        {1, 1, 0x10ULL},
        {1, 2, 0x2110ULL},
        {1, 3, 0x322110ULL},
        {1, 4, 0x43322110ULL},
        {1, 5, 0x5443322110ULL},
        {1, 6, 0x655443322110ULL},
        {1, 7, 0x76655443322110ULL},
        {1, 8, 0x8776655443322110ULL},
        {2, 1, 0x10ULL},
        {2, 2, 0x1021ULL},
        {2, 3, 0x102132ULL},
        {2, 4, 0x10213243ULL},
        {2, 5, 0x1021324354ULL},
        {2, 6, 0x102132435465ULL},
        {2, 7, 0x10213243546576ULL},
        {2, 8, 0x1021324354657687ULL},
        {3, 1, 0x0ULL},
        {3, 2, 0x1021ULL},
        {3, 3, 0x1021ULL},
        {3, 4, 0x32431021ULL},
        {3, 5, 0x32431021ULL},
        {3, 6, 0x546532431021ULL},
        {3, 7, 0x546532431021ULL},
        {3, 8, 0x7687546532431021ULL},
        {4, 1, 0x0ULL},
        {4, 2, 0x2110ULL},
        {4, 3, 0x211000ULL},
        {4, 4, 0x21104332ULL},
        {4, 5, 0x2110433200ULL},
        {4, 6, 0x211043326554ULL},
        {4, 7, 0x21104332655400ULL},
        {4, 8, 0x2110433265548776ULL},
    };
    for (const Case& c : cases)
    {
        Definition d;
        d.image().setBytes(0x10, {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87});
        TestItem& item = d.add<TestItem>(L"cell", EcuDataRef{0x10, c.size, 0});
        item.setEndianMode(c.mode);
        EXPECT_EQ(item.readValue({}, nullptr).payload(), c.value) << "mode " << c.mode << " size " << c.size;
        // Sizes 5 to 7 have no value type; odd sizes lose a byte to the pair orders.
        if (item.valueType() != 0 && (c.mode <= 2 || c.size % 2 == 0))
        {
            // Writing back the value read leaves every byte as it was.
            d.image().fill(0);
            ASSERT_TRUE(item.writeValue(Var(c.value, item.valueType()), {}, 0)) << c.mode << " " << c.size;
            const std::vector<std::uint8_t> expected = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + c.size, d.image().image.begin() + 0x10))
                << "mode " << c.mode << " size " << c.size;
        }
    }
}

TEST(EcuItemLayout, BitFieldsReadShiftedAndWriteUnderTheirRawMask)
{
    Definition d;
    TestItem& field = d.add<TestItem>(L"field", EcuDataRef{0x20, 1, 0});
    field.setBitMask(0x0F);
    field.setBitShift(-4);
    d.image().setBytes(0x20, {0xAB});
    EXPECT_EQ(field.readValue({}, nullptr).payload(), 10u);
    EXPECT_EQ(field.rawMask().bytes[0], 0xF0);
    ASSERT_TRUE(field.writeValue(Var::fromUnsigned(3, Var::kU8), {}, 0));
    EXPECT_EQ(d.image().image[0x20], 0x3B) << "the low four bits stay";

    TestItem& signedField = d.add<TestItem>(L"signed", EcuDataRef{0x21, 1, 0});
    signedField.setSigned(true);
    signedField.setBitMask(0x0F);
    d.image().setBytes(0x21, {0x0E});
    EXPECT_EQ(signedField.readValue({}, nullptr).signedPayload(), -2);

    TestItem& word = d.add<TestItem>(L"word", EcuDataRef{0x22, 2, 0});
    word.setEndianMode(2);
    word.setBitMask(0x0FF0);
    EXPECT_EQ(word.rawMask().count, 2u);
    EXPECT_EQ(word.rawMask().bytes[0], 0x0F) << "big-endian: the high byte comes first";
    EXPECT_EQ(word.rawMask().bytes[1], 0xF0);
}

TEST(EcuItemLayout, ValueTypesFollowSizeFlagsAndAttributes)
{
    Definition d;
    TestItem& flag = d.add<TestItem>(L"flag", EcuDataRef{0, 1, 0});
    flag.setAttribute(L"bool", L"");
    EXPECT_EQ(flag.valueType(), Var::kBool);
    EXPECT_TRUE(flag.isBoolean());
    TestItem& real = d.add<TestItem>(L"real", EcuDataRef{0, 4, 0});
    real.setFlags(ulvocom::EcuObject::kFlagFloat);
    EXPECT_EQ(real.valueType(), Var::kFloat);
    real.setSigned(true);
    EXPECT_EQ(real.valueType(), Var::kFloat);
    TestItem& odd = d.add<TestItem>(L"odd", EcuDataRef{0, 5, 0});
    EXPECT_EQ(odd.valueType(), 0u);
    TestItem& bit = d.add<TestItem>(L"bit", EcuDataRef{0, 2, 0});
    bit.setBitMask(0x100);
    EXPECT_TRUE(bit.isBoolean());

    // Endian modes: the item's own, else its region's, else the definition's default.
    d.ort->addRegion({EcuDataRef{0x100, 0x100, 0}, 2});
    TestItem& inBigRegion = d.add<TestItem>(L"big", EcuDataRef{0x120, 2, 0});
    EXPECT_EQ(inBigRegion.endianMode(), 2u);
    EXPECT_EQ(bit.endianMode(), 1u);
    bit.setEndianMode(4);
    EXPECT_EQ(bit.endianMode(), 4u);
    EXPECT_TRUE(bit.isInRegion());
    EXPECT_FALSE(d.add<TestItem>(L"outside", EcuDataRef{0x300, 1, 0}).isInRegion());
}

TEST(EcuItemLayout, SteppingBitFieldsAndPlainValues)
{
    Definition d;
    TestItem& field = d.add<TestItem>(L"field", EcuDataRef{0, 1, 0});
    field.setBitMask(0x0C);
    EXPECT_EQ(field.stepRaw(Var::fromUnsigned(4, Var::kU8), -1, {}).payload(), 0u);
    EXPECT_EQ(field.stepRaw(Var::fromUnsigned(4, Var::kU8), 5, {}).payload(), 0x0Cu);
    EXPECT_EQ(field.stepRaw(Var::fromUnsigned(4, Var::kU8), 1, {}).payload(), 8u);
    TestItem& byte = d.add<TestItem>(L"byte", EcuDataRef{0, 1, 0});
    EXPECT_EQ(byte.stepRaw(Var::fromUnsigned(250, Var::kU8), 10, {}).toDouble(), 255);
    EXPECT_EQ(byte.stepRaw(Var::fromUnsigned(3, Var::kU8), -10, {}).toDouble(), 0);
}

TEST(EcuCells, OffsetsFollowIndexModes)
{
    const Dimensions sizes{4, 3};
    EXPECT_EQ(Dimensions::toOffset(sizes, {1, 2}, 1), 5);
    EXPECT_EQ(Dimensions::toOffset(sizes, {1, 2}, 0), 9);
    EXPECT_EQ(Dimensions::toOffset(sizes, {4, 0}, 1), -1);
    Dimensions back;
    back.resize(2);
    Dimensions::offsetToAxes(sizes, 5, back.data(), 2, 1);
    EXPECT_EQ(back, (Dimensions{1, 2}));
    EXPECT_EQ(back.text(), L"[1, 2]");
    EXPECT_EQ(Dimensions().text(), L"[]");
    EXPECT_THROW(Dimensions::toOffset(sizes, {1}, 1), ulvo::Exception);
    EXPECT_THROW(Dimensions::toOffset(sizes, {1, 2}, 2), ulvo::Exception);
    EXPECT_THROW(Dimensions::offsetToAxes(sizes, 5, back.data(), 1, 1), ulvo::Exception);

    std::mt19937 random(105);
    for (int round = 0; round < 200; ++round)
    {
        Dimensions shape;
        shape.resize(1 + random() % 3);
        for (std::uint32_t i = 0; i < shape.count(); ++i)
            shape[i] = 1 + random() % 9;
        const std::uint32_t mode = random() % 2;
        const auto offset = static_cast<std::int32_t>(random() % shape.product());
        Dimensions indices;
        indices.resize(shape.count());
        Dimensions::offsetToAxes(shape, offset, indices.data(), indices.count(), mode);
        EXPECT_EQ(Dimensions::toOffset(shape, indices, mode), offset) << shape.text() << " mode " << mode;
    }
}

TEST(EcuCells, CellsOutsideTheItemNameNoMemory)
{
    Definition d;
    TestItem& map = d.add<TestItem>(L"map", EcuDataRef{0x1000, 2, 0});
    map.setElementPadding(2);
    map.setAxes({4, 3});
    EXPECT_EQ(map.elementDataRef({1, 2}).address, 0x1014);
    EXPECT_EQ(map.cellCount(), 12u);

    // An index past its axis names no memory: nothing is read and nothing written before the item.
    TestItem& table = d.add<TestItem>(L"table", EcuDataRef{0x40, 1, 0});
    table.setAxes({4});
    d.image().setBytes(0x3F, {0x55, 1, 2, 3, 4, 0x66});
    EXPECT_FALSE(table.elementDataRef({4}).hasAddress());
    EXPECT_EQ(table.readValue({4}, nullptr).type(), 0u);
    EXPECT_EQ(table.readValue({3}, nullptr).payload(), 4u);
    EXPECT_FALSE(table.writeValue(Var::fromUnsigned(9, Var::kU8), {4}, 0));
    EXPECT_EQ(d.image().image[0x3F], 0x55);
    EXPECT_EQ(d.image().image[0x44], 0x66);

    // An axis without cells gives index 0 instead of dividing by zero.
    TestItem& empty = d.add<TestItem>(L"empty", EcuDataRef{0x80, 1, 0});
    empty.setAxes({0, 3});
    Dimensions indices;
    empty.addressToIndices(0x82, indices);
    EXPECT_EQ(indices, (Dimensions{0, 2}));

    TestItem& sized = d.add<TestItem>(L"sized", EcuDataRef{0, 2, 0});
    sized.setElementPadding(1);
    sized.setAxes({6});
    EXPECT_EQ(sized.byteSize(), 17u);
}

// An axis whose cell count is a byte of the calibration, as a variable-length axis keeps it.
class CountedAxis : public TestItem
{
public:
    explicit CountedAxis(ulvocom::Ort* owner) : TestItem(owner, L"count", EcuDataRef{0x60, 1, 0}) {}
    std::uint32_t cellCount(ulvocom::ICalibration* calibration = nullptr) const override
    {
        return static_cast<std::uint32_t>(readValue({}, nullptr, calibration).payload());
    }
};

TEST(EcuCells, AxisSizesFollowTheCalibrationAndTheDefinition)
{
    Definition d;
    TestItem& table = d.add<TestItem>(L"table", EcuDataRef{0x10, 1, 0});
    table.axes = {std::make_shared<CountedAxis>(d.ort.get())};
    d.image().setBytes(0x60, {2});
    EXPECT_FALSE(table.elementDataRef({3}).hasAddress());

    d.calibration->writeBytes(EcuDataRef{0x60, 1, 0}, {5}, 0, 0);
    EXPECT_EQ(table.elementDataRef({3}).address, 0x13);

    table.setAxes({2});
    EXPECT_FALSE(table.elementDataRef({3}).hasAddress());
    // Another calibration has its own sizes.
    ecutest::FakeCalibration other(d.ort.get(), 0x100);
    table.axes = {std::make_shared<CountedAxis>(d.ort.get())};
    d.ort->bumpChangeCount();
    other.setBytes(0x60, {4});
    EXPECT_EQ(table.elementDataRef({3}, &other).address, 0x13);
    EXPECT_EQ(table.elementDataRef({3}).address, 0x13);
    EXPECT_FALSE(table.elementDataRef({5}).hasAddress());
}

// A calibration made where a freed one lay, with the same change counter, is another
// calibration: the sizes kept for the freed one are not its sizes.
TEST(EcuCells, ACalibrationAtAFreedOnesAddressHasItsOwnSizes)
{
    Definition d;
    TestItem& table = d.add<TestItem>(L"table", EcuDataRef{0x10, 1, 0});
    table.axes = {std::make_shared<CountedAxis>(d.ort.get())};
    alignas(ecutest::FakeCalibration) unsigned char storage[sizeof(ecutest::FakeCalibration)];
    for (std::uint8_t count : {2, 5, 1})
    {
        auto* calibration = new (storage) ecutest::FakeCalibration(d.ort.get(), 0x100);
        calibration->setBytes(0x60, {count});
        EXPECT_EQ(table.elementDataRef({3}, calibration).hasAddress(), count > 3) << int{count};
        calibration->~FakeCalibration();
    }
}

TEST(EcuItemMemory, OverlapsRangeAgreesWithAByteWalk)
{
    Definition d;
    TestItem& item = d.add<TestItem>(L"item", EcuDataRef{0x10, 4, 0});
    std::mt19937 random(43);
    for (int round = 0; round < 300; ++round)
    {
        item.setEndianMode(1 + random() % 2);
        item.setBitMask(random() % 3 == 0 ? 0 : (std::uint64_t{1} << (random() % 32)) * (1 + random() % 3));
        const EcuDataRef probe{static_cast<std::int32_t>(0x0C + random() % 12),
                               static_cast<std::uint32_t>(random() % 4), 0};
        bool expected = false;
        for (std::uint32_t i = 0; i < probe.byteCount; ++i)
        {
            const std::int64_t offset = probe.address + i - 0x10;
            if (offset < 0 || offset >= 4)
                continue;
            // The value byte that the image byte holds, lowest first.
            const std::int64_t significance = item.endianMode() == 1 ? offset : 3 - offset;
            expected =
                expected || item.bitMask() == 0 || ((item.bitMask() >> (8 * significance)) & 0xFF) != 0;
        }
        EXPECT_EQ(item.overlapsRange(probe), expected)
            << std::hex << probe.address << "+" << probe.byteCount << " mask " << item.bitMask();
    }
    EXPECT_FALSE(item.overlapsRange({0x10, 4, 1})) << "another page";
    EXPECT_FALSE(item.overlapsRange({-1, 100, 0}));

    TestItem& low = d.add<TestItem>(L"low", EcuDataRef{0x30, 1, 0});
    TestItem& high = d.add<TestItem>(L"high", EcuDataRef{0x30, 1, 0});
    low.setBitMask(0x0F);
    high.setBitMask(0xF0);
    EXPECT_TRUE(low.overlaps(high));
    EXPECT_FALSE(low.conflictsWith(high));
    EXPECT_FALSE(low.sharesMemoryWith(low));
    EXPECT_EQ(d.ort->objectsAt({0x30, 1, 0}).size(), 2u);
    EXPECT_EQ(low.sharingItems(), std::vector<const ulvocom::EcuObject*>{&high});
}

TEST(EcuItemMemory, ProfilesAndDefaults)
{
    Definition d;
    TestItem& plain = d.add<TestItem>(L"plain", EcuDataRef{0x50, 2, 0});
    TestItem& profiled = d.add<TestItem>(L"profiled", EcuDataRef{0x52, 1, 0});
    profiled.setProfiles({3});
    struct Case
    {
        std::vector<std::int32_t> list;
        bool plain;
        bool profiled;
    };
    for (const Case& c : {Case{{}, true, true}, Case{{-3}, false, false}, Case{{-1}, true, false},
                          Case{{-2}, true, true}, Case{{3}, false, true}, Case{{-3, 3}, false, true}})
    {
        EXPECT_EQ(plain.isInProfiles(c.list), c.plain) << c.list.size();
        EXPECT_EQ(profiled.isInProfiles(c.list), c.profiled) << c.list.size();
    }

    plain.setDefaultBytes({0x12, 0x34});
    profiled.setBitMask(0xF0);
    profiled.setDefaultBytes({0xAB});
    d.image().setBytes(0x52, {0x07});
    ulvocom::EcuObject::writeAllDefaults(*d.calibration);
    EXPECT_EQ(d.image().image[0x50], 0x12);
    EXPECT_EQ(d.image().image[0x51], 0x34);
    EXPECT_EQ(d.image().image[0x52], 0xA7) << "defaults go under the raw mask";
}

TEST(EcuItemNames, NamingOptionsAndCategories)
{
    Definition d;
    auto& names = d.add<ulvocom::Enumeration>(L"names");
    names.addEntry(Var::fromSigned(0, Var::kI32), L"-");
    names.addEntry(Var::fromSigned(1, Var::kI32), L"Boost target");
    TestItem& option = d.add<TestItem>(L"mode", EcuDataRef{0x60, 1, 0}, ulvocom::ItemKind::kOption);
    option.enumeration = 0;
    TestItem& item = d.add<TestItem>(L"Table 1", EcuDataRef{0x61, 1, 0});
    item.setNamingOption(0);
    EXPECT_EQ(item.getDependency(0), &option);
    EXPECT_EQ(item.displayName(), L"Table 1") << "the text \"-\" keeps the item's name";
    d.image().setBytes(0x60, {1});
    EXPECT_EQ(item.displayName(), L"Boost target");
    EXPECT_EQ(item.text(4), L"Table 1");
    d.ort->setNamesItemsByOptions(false);
    EXPECT_EQ(item.displayName(), L"Table 1");

    item.setOldNames({L"Old boost"});
    EXPECT_EQ(d.ort->findItem(ulvocom::ItemKind::kParameter, L"old BOOST"), &item);
    EXPECT_EQ(d.ort->findItem(ulvocom::ItemKind::kParameter, L"old BOOST", {true, true}), nullptr);
    EXPECT_EQ(d.ort->findItem(ulvocom::ItemKind::kParameter, L"Old boost", {false, false}), nullptr);
}

// A visitor that handles only items of the definition tables.
class OrtItemVisitor : public ulvo::Visitor, public ulvo::VTarget<ulvocom::OrtItem>
{
public:
    void visit(ulvocom::OrtItem& item) override { seen = &item; }
    ulvocom::OrtItem* seen = nullptr;
};

class EnumerationVisitor : public OrtItemVisitor, public ulvo::VTarget<ulvocom::Enumeration>
{
public:
    using OrtItemVisitor::visit;
    void visit(ulvocom::Enumeration& item) override { enumeration = &item; }
    ulvocom::Enumeration* enumeration = nullptr;
};

TEST(EcuItemCopies, VisitorsFallBackToTheirMostSpecificTarget)
{
    Definition d;
    TestItem& item = d.add<TestItem>(L"item", EcuDataRef{0, 1, 0});
    auto& names = d.add<ulvocom::Enumeration>(L"names");
    OrtItemVisitor visitor;
    item.accept(visitor);
    EXPECT_EQ(visitor.seen, &item);
    EnumerationVisitor specific;
    names.accept(specific);
    EXPECT_EQ(specific.enumeration, &names);
    EXPECT_EQ(specific.seen, nullptr);

    class NoTargets : public ulvo::Visitor
    {
    } none;
    EXPECT_THROW(item.accept(none), std::bad_cast);
}

TEST(EcuItemCopies, ClonesAreDeepButShareTheDefinitionAndTheCountedObjects)
{
    Definition d;
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    scalar.setOldNames({L"old"});
    scalar.setAttribute(L"_v", L"1");
    ulvo::RCPtr<ulvocom::FunctionTable> table(new ulvocom::FunctionTable);
    scalar.setTable(table.get());
    ulvocom::OrtPtr shared(new ulvocom::Ort);
    scalar.setSharedObject(shared.get());

    const std::unique_ptr<ulvocom::MetaObject> copy = scalar.clone();
    auto& clone = *copy->asUserScalar();
    clone.setName(L"renamed");
    clone.setOldNames({});
    clone.setAttribute(L"_v", L"2");
    EXPECT_EQ(scalar.name(), L"scalar");
    EXPECT_EQ(scalar.oldName(0), L"old");
    EXPECT_EQ(scalar.text(5), L"1");
    EXPECT_EQ(clone.owner(), d.ort.get());
    EXPECT_EQ(clone.functionTable(), table.get());
    EXPECT_EQ(clone.sharedObject(), shared.get());
    EXPECT_EQ(shared->strongCount(), 3) << "ours, the source's and the copy's";
    EXPECT_EQ(clone.text(2), L"User Scalar");
}

TEST(EcuItemCopies, DecimalPlacesOfNumbers)
{
    struct Case
    {
        double value;
        int places;
    };
    for (const Case& c : {Case{0, 0}, Case{2.0, 0}, Case{0.25, 2}, Case{-1.125, 3}, Case{0.1, 1},
                          Case{1e-9, 0}, Case{1.0 / 3.0, 15}})
        EXPECT_EQ(ulvocom::decimalPlacesOf(c.value), c.places) << c.value;
}

} // namespace
