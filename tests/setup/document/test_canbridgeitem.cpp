// Bridge entries as storage items: defaults of absent or short values, writes, and the cell texts.
#include "setup_canbridgeitem.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

namespace
{

using ryn::CanBridgeItem;

class CanBridgeItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.create();
        root = Brindle5::Item::appendItem(session.root(), 30);
    }

    Brindle5::LegacySession session;
    BL5_Item root = nullptr;
};

TEST_F(CanBridgeItemTest, AbsentAndShortValuesReadAsDefaults)
{
    CanBridgeItem entry = CanBridgeItem::append(root);
    ASSERT_TRUE(entry.isLive());
    EXPECT_EQ(entry.port(), 255);
    EXPECT_EQ(entry.protocol(), 1);
    EXPECT_EQ(entry.length(), 1);
    EXPECT_EQ(entry.outputScale().gain, 1.0);
    EXPECT_EQ(entry.sourceScale().offset, 0.0);
    EXPECT_EQ(entry.byteOrder(), 0);
    EXPECT_EQ(entry.source(), nullptr);
    // A one-byte value under a 32-bit identifier is not an identifier.
    const std::uint8_t shortValue = 7;
    BL5_setValue(entry.item(), 1144, &shortValue, 1);
    EXPECT_EQ(entry.slaveCanId(), 0u);
    EXPECT_EQ(CanBridgeItem().port(), 255);
}

TEST_F(CanBridgeItemTest, DefaultsOfANewEntryAreStoredWithTheirWidths)
{
    CanBridgeItem entry = CanBridgeItem::append(root);
    entry.writeDefaults(L"CAN2 Bridge 1", 1, 0x701, 0);
    EXPECT_EQ(entry.name(), L"CAN2 Bridge 1");
    EXPECT_EQ(BL5_getValueSize(entry.item(), 6065), 1u);
    EXPECT_EQ(BL5_getValueSize(entry.item(), 1040), 2u);
    EXPECT_EQ(BL5_getValueSize(entry.item(), 1029), 2u);
    EXPECT_EQ(BL5_getValueSize(entry.item(), 10053), 4u);
    EXPECT_EQ(BL5_getValueSize(entry.item(), 1118), 8u);
    EXPECT_TRUE(entry.isCcp());
    EXPECT_EQ(entry.ctoId(), 0x701u);
    EXPECT_EQ(entry.slaveCanId(), 0x7E0u);

    for (const ulvo::String& name :
         {ulvo::String(std::wstring(200, L'n')), ulvo::String(L"Bridge \U0001F697"), ulvo::String()})
    {
        entry.setName(name);
        EXPECT_EQ(entry.name(), name);
    }

    entry.setSlaveId({0x20000123, 9});
    entry.setAddress({0x1234, 3});
    EXPECT_EQ(entry.slaveId().station, 9);
    EXPECT_EQ(entry.extendedAddress().extension, 3u);
    entry.remove();
    EXPECT_FALSE(entry.isLive());
    EXPECT_EQ(BL5_getItemCount(root, CanBridgeItem::kTid), 0);
}

TEST_F(CanBridgeItemTest, TheSourceIsAReferenceThatCanBeCleared)
{
    BL5_Item channel = Brindle5::Item::appendItem(root, 101);
    // References find their target by its identifier.
    const char identifier[16] = {1, 2, 3};
    BL5_setValue(channel, 2005, identifier, sizeof identifier);
    CanBridgeItem entry = CanBridgeItem::append(root);
    entry.setSource(channel);
    EXPECT_EQ(entry.source(), channel);
    entry.setSource(channel);
    EXPECT_EQ(entry.source(), channel);
    entry.setSource(nullptr);
    EXPECT_EQ(entry.source(), nullptr);
}

TEST(CanBridgeTexts, ByteOrderAddressAndScale)
{
    EXPECT_EQ(ryn::canBridgeByteOrderText(0), L"L => L");
    EXPECT_EQ(ryn::canBridgeByteOrderText(2), L"L => B");
    EXPECT_EQ(ryn::canBridgeByteOrderText(5), L"?");
    EXPECT_EQ(ryn::canBridgeAddressText({0x12, 0}), L"0x12");
    EXPECT_EQ(ryn::canBridgeAddressText({0x1234, 3}), L"0x1234: 3");
    EXPECT_EQ(ryn::canBridgeAddressText({0x12345, 0}), L"0x00012345");
    EXPECT_EQ(ryn::canBridgeScaleText({1.0, 0.0}), L"");
    EXPECT_EQ(ryn::canBridgeScaleText({0.1, -40.0}), L"x 0.1 + -40");
    EXPECT_EQ(ryn::canBridgeScaleText({2.0, 0.0}), L"x 2 + 0");
}

} // namespace
