// Items by memory range, the items and bytes a communication code touches, memory range sets,
// address range lists and the calibration's property list.
#include "ort_fixture.h"

#include "ulvocom_addressrange.h"
#include "ulvocom_ecucomcoderesolver.h"
#include "ulvocom_memoryrangeset.h"
#include "ulvocom_stringpair.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using ecutest::OrtFixture;
using ulvocom::AddressRange;
using ulvocom::AddressRangeList;
using ulvocom::EcuComCode;
using ulvocom::EcuDataRef;
using ulvocom::EcuObject;
using ulvocom::MemoryRangeSet;

std::set<const EcuObject*> bruteForce(const ulvocom::Ort& o, const EcuDataRef& range)
{
    std::set<const EcuObject*> found;
    for (std::size_t i = 0; i < o.objectCount(); ++i)
        if (ulvocom::sharesBytes(o.objectAt(i).dataRef(), range))
            found.insert(&o.objectAt(i));
    return found;
}

TEST(EcuItemsInRange, AgreeWithAScanOfEveryItem)
{
    OrtFixture f;
    const auto& o = *f.ort;
    for (std::uint16_t page : {0, 1})
        for (std::uint32_t length : {0u, 1u, 2u, 4u, 0x30u})
            for (std::int32_t address = 0x0F0; address < 0xF40; address += 3)
            {
                const EcuDataRef range{address, length, page};
                ulvocom::ItemRangeIndex::Items items;
                o.itemsInRange(range, items);
                EXPECT_EQ(bruteForce(o, range), std::set<const EcuObject*>(items.begin(), items.end()))
                    << std::hex << address << " " << length << " page " << page;
                const auto ordered = o.itemsOverlapping(range);
                EXPECT_EQ(std::set<const EcuObject*>(items.begin(), items.end()),
                          std::set<const EcuObject*>(ordered.begin(), ordered.end()));
                EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end(),
                                           [&o](const EcuObject* a, const EcuObject* b)
                                           {
                                               std::size_t ia = 0;
                                               std::size_t ib = 0;
                                               for (std::size_t i = 0; i < o.objectCount(); ++i)
                                               {
                                                   ia = &o.objectAt(i) == a ? i : ia;
                                                   ib = &o.objectAt(i) == b ? i : ib;
                                               }
                                               return ia < ib;
                                           }));
            }
}

TEST(EcuItemsInRange, SegmentsOverlapAdjacentItemsAndPagesApart)
{
    OrtFixture f;
    auto& two = f.place<ulvocom::Parameter>(L"Two", 0x700, ulvocom::Var::kU16);
    auto& four = f.place<ulvocom::Parameter>(L"Four", 0x700, ulvocom::Var::kU32);
    auto& empty = f.add<ecutest::TestItem>(L"Empty", EcuDataRef{0x700, 0, 0});
    empty.setFlags(0);
    ulvocom::ItemRangeIndex::Items items;
    f.ort->itemsInRange({0x700, 1, 0}, items);
    EXPECT_EQ((std::set<const EcuObject*>{&two, &four}),
              std::set<const EcuObject*>(items.begin(), items.end()));
    f.ort->itemsInRange({0x703, 1, 0}, items);
    EXPECT_EQ((std::vector<const EcuObject*>{&four}),
              std::vector<const EcuObject*>(items.begin(), items.end()));
    // One entry per segment touched: [0x700, 0x702) holds both, [0x702, 0x704) only the wider one.
    f.ort->itemsInRange({0x700, 4, 0}, items);
    EXPECT_EQ(3u, items.size());
    // Adjacent: 0x202 starts where 0x200 ends.
    f.ort->itemsInRange({0x202, 1, 0}, items);
    EXPECT_EQ((std::vector<const EcuObject*>{f.coolant}),
              std::vector<const EcuObject*>(items.begin(), items.end()));
    f.ort->itemsInRange({0x200, 1, 1}, items);
    EXPECT_EQ((std::vector<const EcuObject*>{f.pageOne}),
              std::vector<const EcuObject*>(items.begin(), items.end()));
    f.ort->itemsInRange({0x200, 0, 0}, items);
    EXPECT_TRUE(items.empty());
    f.ort->itemsInRange({static_cast<std::int32_t>(0xFFFFFFFF), 4, 0}, items);
    EXPECT_TRUE(items.empty());
}

TEST(EcuComCodes, ResolveToTheItemsAndBytesTheyTouch)
{
    OrtFixture f;
    f.place<ulvocom::Parameter>(L"Outer", 0x800, ulvocom::Var::kU32);
    f.place<ulvocom::Parameter>(L"Inner", 0x800, ulvocom::Var::kU32);
    struct Case
    {
        std::uint32_t address;
        std::uint8_t sizeCode;
        std::uint32_t endianMode;
        std::uint8_t mask;
    };
    const Case cases[] = {
        {0x800, 2, 1, 0x03}, {0x800, 2, 2, 0x0C}, {0x802, 2, 1, 0x0C}, {0x802, 2, 2, 0x03},
        {0x801, 1, 1, 0x02}, {0x801, 1, 2, 0x04}, {0x800, 4, 1, 0x0F}, {0x7FE, 4, 2, 0x0C},
    };
    for (const Case& c : cases)
    {
        f.ort->setDefaultEndianMode(c.endianMode);
        const auto result = ulvocom::resolveComCode(EcuComCode(c.address, c.sizeCode, 0), *f.ort);
        ASSERT_EQ(2u, result.entries.size()) << std::hex << c.address;
        EXPECT_EQ(c.mask, result.entries[0].pack.mask()) << std::hex << c.address << " mode " << c.endianMode;
        EXPECT_EQ(4u, result.entries[0].pack.length());
    }
    // The item at exactly the code comes first even when the definition lists another before it.
    OrtFixture g;
    auto& before = g.place<ulvocom::Parameter>(L"Before", 0x7FE, ulvocom::Var::kU64);
    auto& exactItem = g.place<ulvocom::Parameter>(L"Exact", 0x800, ulvocom::Var::kU32);
    const auto exact = ulvocom::resolveComCode(EcuComCode(0x800, 4, 0), *g.ort);
    ASSERT_EQ(2u, exact.entries.size());
    EXPECT_EQ(&exactItem, exact.entries[0].item);
    EXPECT_EQ(0x0F, exact.entries[0].pack.mask());
    EXPECT_EQ(&before, exact.entries[1].item);
    EXPECT_EQ(0x3C, exact.entries[1].pack.mask());
    EXPECT_TRUE(ulvocom::resolveComCode(EcuComCode(0x800, 0, 0), *f.ort).entries.empty());
}

TEST(EcuComCodes, AnUnknownEndianModeIsRefusedOnlyWhereACodeTouchesAnItem)
{
    OrtFixture f;
    f.ort->setDefaultEndianMode(3);
    EXPECT_TRUE(ulvocom::resolveComCode(EcuComCode(0x1F00, 2, 0), *f.ort).entries.empty());
    try
    {
        ulvocom::resolveComCode(EcuComCode(0x200, 2, 0), *f.ort);
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_STREQ("EcuComCodeResolver::makeBytePack: Unsupported Endian Mode", e.what());
    }
    const ulvocom::EcuComCodeResolver resolver(EcuComCode(0xFFFFFF, 5, 0), *f.ort);
    EXPECT_EQ(0, resolver.makeBytePack({EcuDataRef::kNoAddress, 4, 0}).mask());
}

TEST(EcuComCodes, BytePacksCountAndLocateTheirBytes)
{
    OrtFixture f;
    // A 32-byte code over a 16-byte item: bytes 8 and above fall outside the pack.
    const ulvocom::EcuComCodeResolver resolver(EcuComCode(0x900, 7, 0), *f.ort);
    const ulvo::BytePack wide = resolver.makeBytePack({0x900, 16, 0});
    EXPECT_EQ(0xFF, wide.mask());
    EXPECT_EQ(16, wide.length());
    EXPECT_EQ(8, wide.selectedCount());
    const ulvo::BytePack part{static_cast<std::uint16_t>(0x040C)};
    EXPECT_EQ(2, part.selectedCount());
    EXPECT_EQ(2, part.firstSelected());
    EXPECT_EQ(2, ulvo::BytePack{0x0200}.firstSelected());
    EXPECT_EQ(0, ulvo::BytePack{0x00FF}.selectedCount());
}

TEST(EcuMemoryRangeSet, MergesCutsAndIntersects)
{
    MemoryRangeSet set;
    set.insert({0x100, 0x10, 0});
    set.insert({0x110, 0x10, 0});
    ASSERT_EQ(1u, set.ranges().size());
    EXPECT_EQ(0x20u, set.ranges()[0].length);
    set.insert({0x108, 4, 0});
    EXPECT_EQ(1u, set.ranges().size());
    set.insert({0x120, 4, 1});
    EXPECT_EQ(2u, set.ranges().size());
    EXPECT_FALSE(set.intersects({0x0FF, 1, 0}));
    EXPECT_TRUE(set.intersects({0x11F, 1, 0}));
    EXPECT_TRUE(set.intersects({0x0F0, 0x20, 0}));
    EXPECT_FALSE(set.intersects({0x120, 1, 0}));
    EXPECT_TRUE(set.intersects({0x120, 1, 1}));
    set.remove({0x108, 4, 0});
    ASSERT_EQ(3u, set.ranges().size());
    EXPECT_EQ((MemoryRangeSet::Range{0x100, 8}), set.ranges()[0]);
    EXPECT_EQ((MemoryRangeSet::Range{0x10C, 0x14}), set.ranges()[1]);
    // Ends past 2^32 are kept in 64 bits.
    MemoryRangeSet high;
    high.insert({static_cast<std::int32_t>(0xFFFFFFF0), 0x20, 0});
    EXPECT_TRUE(high.intersects({static_cast<std::int32_t>(0xFFFFFFFE), 1, 0}));
    EXPECT_FALSE(high.intersects({0x0, 0x10, 1}));
    EXPECT_EQ(0x1'0000'0010u, high.ranges()[0].end());
}

TEST(EcuMemoryRangeSet, AnItemBringsTheMemoryOfWhatItDependsOn)
{
    OrtFixture f;
    MemoryRangeSet set;
    set.addItem(nullptr);
    EXPECT_TRUE(set.empty());
    f.learn->setSecondaryParameter(1);
    set.addItem(f.learn);
    // The log map has no memory; its target map, channel and secondary channel do.
    EXPECT_TRUE(set.intersects(f.fuel->dataRef()));
    EXPECT_TRUE(set.intersects(f.speed->dataRef()));
    EXPECT_TRUE(set.intersects(f.coolant->dataRef()));
    EXPECT_FALSE(set.intersects(f.wide->dataRef()));
}

TEST(EcuAddressRanges, UncoveredPartsNormaliseAndOverlaps)
{
    EXPECT_EQ((AddressRangeList{{0x1010, 0x70, 0}, {0x1090, 0x70, 0}}),
              ulvocom::uncovered({0x1000, 0x100, 0}, {{0x1080, 0x10, 0}, {0x1000, 0x10, 0}}));
    EXPECT_TRUE(ulvocom::uncovered({0x1000, 0x100, 0}, {{0x0, 0x10000, 0}}).empty());
    EXPECT_EQ((AddressRangeList{{0x1000, 0x100, 2}}),
              ulvocom::uncovered({0x1000, 0x100, 2}, {{0x0, 0x10000, 0}}));
    EXPECT_EQ((AddressRangeList{{0x1000, 0x100, 0}}), ulvocom::uncovered({0x1000, 0x100, 0}, {}));
    AddressRangeList list{{10, 10, 0}, {0, 100, 0}};
    ulvocom::normalise(list);
    EXPECT_EQ((AddressRangeList{{0, 100, 0}}), list);
    // A merged end past 2^32 does not wrap to a short range.
    AddressRangeList high{{0xFFFFFF00, 0x80, 0}, {0xFFFFFF40, 0xFF, 0}};
    ulvocom::normalise(high);
    ASSERT_EQ(1u, high.size());
    EXPECT_EQ(0xFFFFFF00u, high[0].start);
    EXPECT_EQ(0xFFu + 0x40u, high[0].length);
    EXPECT_TRUE(ulvocom::overlapsAny({0x10, 0, 0}, {{0x10, 1, 0}}));
    EXPECT_FALSE(ulvocom::overlapsAny({0xFFFFFFFF, 1, 0}, {{0, 0xFFFFFFFF, 0}}));
    EXPECT_FALSE(ulvocom::overlapsAny({0x20, 4, 0}, {{0x10, 0x10, 0}}));
    EXPECT_TRUE(ulvocom::intervalsOverlap(0, 5, 5, 9));
}

TEST(EcuStringPairs, SetRemoveAndLookUp)
{
    ulvocom::StringPairList list;
    list.set(L"a", L"1");
    list.set(L"a", L"2");
    list.set(L"b", L"3");
    EXPECT_EQ(2, list.count());
    EXPECT_EQ(L"2", list.valueOf(L"a"));
    EXPECT_EQ(L"", list.pairAt(-1).key);
    EXPECT_EQ(L"", list.valueAt(2));
    list.remove(L"a");
    EXPECT_EQ(L"", list.valueOf(L"a"));
    EXPECT_EQ(L"b", list.pairAt(0).key);
    list.clear();
    EXPECT_EQ(0, list.count());
}

} // namespace
