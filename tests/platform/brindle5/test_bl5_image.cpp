#include "bl5_test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using bl5test::appendChild;
using bl5test::ScopedSession;

constexpr uint16_t kByte = 6074;
constexpr uint16_t kShort = 1044;
constexpr uint16_t kWord = 10035;
constexpr uint16_t kLong = 13514;
constexpr uint16_t kName = 1002;

template<class T>
BL5_ValueRead valueOf(uint16_t vid, T value)
{
    BL5_ValueRead read{vid, 0, sizeof value, {}};
    std::memcpy(read.bytes, &value, sizeof value);
    return read;
}

TEST(Bl5Image, ReadItemValuesGivesEachItemsValuesInTheOrderAsked)
{
    ScopedSession session;
    const BL5_Item full = appendChild(session.root(), 5);
    bl5test::setNumber<uint64_t>(full, kLong, 0x0102030405060708);
    bl5test::setNumber<uint8_t>(full, kByte, 9);
    ASSERT_EQ(BL5_setUtf8(full, kName, "longer than eight"), BL5_OK);
    const BL5_Item bare = appendChild(session.root(), 5);
    const BL5_Item detached = appendChild(session.root(), 6);
    bl5test::setNumber<uint8_t>(detached, kByte, 3);
    ASSERT_EQ(BL5_detachItem(detached), BL5_OK);

    const BL5_Item items[] = {full, bare, detached, nullptr};
    const uint16_t vids[] = {kByte, kName, kLong};
    std::vector<BL5_ValueRead> reads(12);
    EXPECT_EQ(BL5_readItemValues(items, 4, vids, 3, reads.data()), 3);
    EXPECT_EQ(reads[0].vid, kByte);
    EXPECT_EQ(reads[0].held, 1);
    ASSERT_EQ(reads[0].size, 1);
    EXPECT_EQ(reads[0].bytes[0], 9);
    EXPECT_EQ(reads[1].held, 1) << "held, but wider than 8 bytes";
    EXPECT_EQ(reads[1].size, 0);
    ASSERT_EQ(reads[2].size, 8);
    uint64_t wide = 0;
    std::memcpy(&wide, reads[2].bytes, 8);
    EXPECT_EQ(wide, 0x0102030405060708u);
    for (std::size_t i = 3; i < reads.size(); ++i)
    {
        EXPECT_EQ(reads[i].vid, vids[i % 3]) << i;
        EXPECT_EQ(reads[i].held, 0) << "bare, detached or no item: " << i;
        EXPECT_EQ(reads[i].size, 0) << i;
    }
}

// Fetching ahead reads only what a lookup may: stale, null and detached handles among live ones,
// and places before, at and past the end of the list, leave every item as it was.
TEST(Bl5Image, PrefetchAheadTakesAnyHandleAndPlaceAndChangesNothing)
{
    ScopedSession session;
    std::vector<BL5_Item> items;
    for (int i = 0; i < 40; ++i)
    {
        items.push_back(appendChild(session.root(), 5));
        bl5test::setNumber<uint8_t>(items.back(), kByte, static_cast<uint8_t>(i));
    }
    for (std::size_t i = 0; i < items.size(); i += 7)
        ASSERT_EQ(BL5_deleteItem(items[i]), BL5_OK);
    ASSERT_EQ(BL5_detachItem(items[3]), BL5_OK);
    items[10] = nullptr;
    const auto read = [&items]
    {
        std::vector<BL5_ValueRead> reads(items.size());
        BL5_readItemValues(items.data(), static_cast<int>(items.size()), &kByte, 1, reads.data());
        std::vector<std::pair<int, int>> held;
        for (const BL5_ValueRead& r : reads)
            held.emplace_back(r.held, r.bytes[0]);
        return held;
    };
    const std::vector<std::pair<int, int>> before = read();
    const int count = static_cast<int>(items.size());
    BL5_prefetchAhead(nullptr, count, 0);
    BL5_prefetchAheadForAdding(nullptr, count, 0);
    for (int at = -2; at <= count + 2; ++at)
    {
        BL5_prefetchAhead(items.data(), count, at);
        BL5_prefetchAhead(items.data(), at, at);
        BL5_prefetchAheadForAdding(items.data(), count, at);
        BL5_prefetchAheadForAdding(items.data(), at, at);
    }
    EXPECT_EQ(read(), before);
    EXPECT_EQ(BL5_getItemCount(session.root(), 5), 33) << "six deleted, one detached";
}

// Each item's key as BL5_getReferenceVid names it and the reference item holds it.
TEST(Bl5Image, ReadReferenceKeysGivesEachItemsKeyOfTheSlot)
{
    ScopedSession session;
    const BL5_Item target = appendChild(session.root(), 5);
    bl5test::setNumber<uint16_t>(target, kShort, 0x1234);
    ASSERT_EQ(BL5_setUtf8(target, kName, "a name longer than eight"), BL5_OK);
    const BL5_Item byShort = appendChild(session.root(), 6);
    ASSERT_NE(BL5_createReference(byShort, 1, kShort, target), nullptr);
    ASSERT_NE(BL5_createReference(byShort, 2, kName, target), nullptr);
    const BL5_Item byName = appendChild(session.root(), 6);
    ASSERT_NE(BL5_createReference(byName, 1, kName, target), nullptr);
    const BL5_Item otherSlot = appendChild(session.root(), 6);
    ASSERT_NE(BL5_createReference(otherSlot, 2, kShort, target), nullptr);
    const BL5_Item detached = appendChild(session.root(), 6);
    ASSERT_NE(BL5_createReference(detached, 1, kShort, target), nullptr);
    ASSERT_EQ(BL5_detachItem(detached), BL5_OK);

    const BL5_Item items[] = {byShort, byName, otherSlot, detached, nullptr};
    std::vector<BL5_ValueRead> keys(5);
    EXPECT_EQ(BL5_readReferenceKeys(items, 5, 1, keys.data()), 2);
    EXPECT_EQ(keys[0].vid, kShort);
    EXPECT_EQ(keys[0].held, 1);
    ASSERT_EQ(keys[0].size, 2);
    uint16_t key = 0;
    std::memcpy(&key, keys[0].bytes, 2);
    EXPECT_EQ(key, 0x1234);
    EXPECT_EQ(keys[1].vid, BL5_getReferenceVid(byName, 1));
    EXPECT_EQ(keys[1].held, 1) << "held, but wider than 8 bytes";
    EXPECT_EQ(keys[1].size, 0);
    for (std::size_t i = 2; i < keys.size(); ++i)
    {
        EXPECT_EQ(keys[i].held, 0) << "no reference of the slot, detached or no item: " << i;
        EXPECT_EQ(keys[i].size, 0) << i;
    }
}

// A parent with two values, two children of one type and one of another, which has a child.
class Bl5HoldsImage : public ::testing::Test
{
protected:
    Bl5HoldsImage()
    {
        m_top = appendChild(m_session.root(), 7);
        bl5test::setNumber<uint16_t>(m_top, kShort, 250);
        bl5test::setNumber<uint64_t>(m_top, kLong, 4);
        for (uint8_t i = 0; i < 2; ++i)
            bl5test::setNumber<uint8_t>(appendChild(m_top, 5), kByte, i);
        m_last = appendChild(m_top, 6);
        bl5test::setNumber<int32_t>(appendChild(m_last, 9), kWord, -1);
        m_items = {{7, 2, 3}, {5, 1, 0}, {5, 1, 0}, {6, 0, 1}, {9, 1, 0}};
        m_values = {valueOf<uint16_t>(kShort, 250), valueOf<uint64_t>(kLong, 4), valueOf<uint8_t>(kByte, 0),
                    valueOf<uint8_t>(kByte, 1), valueOf<int32_t>(kWord, -1)};
    }

    int holds() const
    {
        return BL5_holdsImage(m_top, m_items.data(), static_cast<int>(m_items.size()), m_values.data(),
                              static_cast<int>(m_values.size()));
    }

    ScopedSession m_session;
    BL5_Item m_top = nullptr;
    BL5_Item m_last = nullptr;
    std::vector<BL5_ItemImage> m_items;
    std::vector<BL5_ValueRead> m_values;
};

TEST_F(Bl5HoldsImage, TheTreeHoldsItsOwnImageAndNoOther)
{
    EXPECT_EQ(holds(), 1);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"value byte", [&] { m_values[3].bytes[0] = 2; }},
        {"value width", [&] { m_values[0] = valueOf<uint32_t>(kShort, 250); }},
        {"values swapped", [&] { std::swap(m_values[0], m_values[1]); }},
        {"value missing", [&] { m_items[0].valueCount = 1, m_values.erase(m_values.begin() + 1); }},
        {"value more", [&] { ++m_items[4].valueCount, m_values.push_back(valueOf<uint8_t>(kByte, 0)); }},
        {"types swapped",
         [&] {
             m_items = {{7, 2, 3}, {6, 0, 1}, {9, 1, 0}, {5, 1, 0}, {5, 1, 0}};
         }},
        {"child fewer", [&] { m_items[0].childCount = 2, m_items.erase(m_items.begin() + 1); }},
        {"grandchild more",
         [&] {
             m_items[3].childCount = 2, m_items.push_back({9, 0, 0});
         }},
        {"item left over",
         [&] {
             m_items.push_back({9, 0, 0});
         }},
        {"value left over", [&] { m_values.push_back(valueOf<uint8_t>(kByte, 0)); }},
        {"own type", [&] { m_items[0].tid = 8; }},
        {"tree value wider than 8 bytes", [&] { BL5_setUtf8(m_last, kName, "longer than eight"); }},
        {"tree child more", [&] { BL5_deleteValue(m_last, kName), appendChild(m_last, 9); }},
    };
    const auto items = m_items;
    const auto values = m_values;
    for (const auto& [name, change] : changes)
    {
        change();
        EXPECT_EQ(holds(), 0) << name;
        m_items = items;
        m_values = values;
    }
    EXPECT_EQ(BL5_holdsImage(m_top, nullptr, 0, nullptr, 0), 0);
}

TEST_F(Bl5HoldsImage, BytesPastAValuesSizeAreNotCompared)
{
    m_values[0].bytes[2] = 0x5A;
    m_values[3].bytes[7] = 0xA5;
    EXPECT_EQ(holds(), 1);
    m_values[0].bytes[1] = 1;
    EXPECT_EQ(holds(), 0) << "the last byte of a value is";
}

TEST_F(Bl5HoldsImage, OneItemIsComparedWithoutWhatLiesBelowIt)
{
    EXPECT_EQ(BL5_holdsItemImage(m_top, m_items.data(), m_values.data()), 1);
    appendChild(m_last, 9);
    EXPECT_EQ(BL5_holdsItemImage(m_top, m_items.data(), m_values.data()), 1) << "a grandchild more";
    EXPECT_EQ(holds(), 0);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"own type", [&] { m_items[0].tid = 8; }},
        {"child count", [&] { m_items[0].childCount = 2; }},
        {"value byte", [&] { m_values[1].bytes[0] = 5; }},
        {"value count", [&] { m_items[0].valueCount = 1; }},
    };
    const auto items = m_items;
    const auto values = m_values;
    for (const auto& [name, change] : changes)
    {
        change();
        EXPECT_EQ(BL5_holdsItemImage(m_top, m_items.data(), m_values.data()), 0) << name;
        m_items = items;
        m_values = values;
    }
    EXPECT_EQ(BL5_holdsItemImage(m_top, nullptr, m_values.data()), 0);
    EXPECT_EQ(BL5_holdsItemImage(m_top, m_items.data(), nullptr), 0);
    EXPECT_EQ(BL5_holdsItemImage(nullptr, m_items.data(), m_values.data()), 0);
}

} // namespace
