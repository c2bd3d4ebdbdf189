#include "kps_test_tree.h"

#include "setup_datastoremarks.h"
#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using kps::Item;

// A setup with a logger item and its source root.
class KpsItem : public ::testing::Test
{
protected:
    KpsItem() : m_logger(m_setup.createLoggerItem()) { m_sources = m_logger.add(kps::TID_SOURCE); }

    // Before the setup, which clears it when it goes.
    ulvo::CommandHistory history;
    kps::SetupFile m_setup;
    Node m_logger;
    Node m_sources;
};

TEST_F(KpsItem, UniqueNamesSkipEveryNameOfTheSession)
{
    struct Case
    {
        std::vector<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "Channel 1"},
        {{"Channel 1"}, "Channel 2"},
        {{"Channel 1", "Channel 2"}, "Channel 3"},
        {{"Channel 1", "Channel 3"}, "Channel 2"},
        {{"Channel 2"}, "Channel 1"},
    };
    for (const Case& c : cases)
    {
        kps::SetupFile setup;
        const Node logger(setup.createLoggerItem());
        // Names anywhere count, whatever the item's type or depth.
        Node at = logger;
        std::uint16_t type = 200;
        for (const std::string& name : c.taken)
            at = at.add(type++, name);
        EXPECT_EQ(Item(logger).uniqueName("Channel 1", "Channel %0"), c.expected) << c.taken.size();
    }
}

TEST_F(KpsItem, PathNamesJoinTheNamesBelowTypesOfHundredOrLess)
{
    m_logger.text(kps::VID_NAME, "Logger");
    m_sources.text(kps::VID_NAME, "Sources");
    const Node bus = m_sources.add(240, "CAN1");
    const Node message = bus.add(241, "Engine");
    const Node signal = message.add(242, "RPM");
    EXPECT_EQ(Item(signal).pathName(), "CAN1 Engine RPM");
    EXPECT_EQ(Item(bus).pathName(), "CAN1");
    Node(signal).wide(kps::VID_DESCRIPTION, u"Engine speed");
    EXPECT_EQ(Item(signal).toolTip(), "CAN1 Engine RPM\n\nEngine speed");
    EXPECT_EQ(Item(message).toolTip(), "CAN1 Engine");
}

TEST_F(KpsItem, VersionTexts)
{
    struct Case
    {
        int major;
        int minor;
        const char* text;
    };
    for (const Case& c : {Case{4, 2, "4.2"}, Case{4, -1, "4"}, Case{-1, 2, "0.2"}, Case{-1, -1, ""}})
    {
        const Node item = m_logger.add(170);
        if (c.major >= 0)
            item.u32(kps::VID_VERSION_MAJOR, static_cast<std::uint32_t>(c.major));
        if (c.minor >= 0)
            item.u32(kps::VID_VERSION_MINOR, static_cast<std::uint32_t>(c.minor));
        EXPECT_EQ(Item(item).versionText(), c.text);
    }
}

TEST_F(KpsItem, ByteOrderComesFromTheItemThenItsLogger)
{
    const Node signal = m_sources.add(240).add(242);
    EXPECT_TRUE(Item(signal).isLittleEndian());
    m_logger.u8(kps::VID_LITTLE_ENDIAN, 0);
    EXPECT_FALSE(Item(signal).isLittleEndian());
    signal.u8(kps::VID_LITTLE_ENDIAN, 1);
    EXPECT_TRUE(Item(signal).isLittleEndian());
    Brindle5::Session plain;
    EXPECT_TRUE(Item(rootOf(plain.handle()).add(240)).isLittleEndian());
}

TEST_F(KpsItem, UnchangedWritesRecordNoUndoStep)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    m_setup.attachUndoHandler(history);
    {
        kps::SetupUndoScope scope(&m_setup, "Set");
        EXPECT_TRUE(channel.setInt16(8034, 7));
        EXPECT_TRUE(channel.setInt32(10042, 9));
        EXPECT_TRUE(channel.setByte(6055, 1));
    }
    ASSERT_EQ(history.count(), 1);
    {
        kps::SetupUndoScope scope(&m_setup, "Again");
        EXPECT_FALSE(channel.setInt16(8034, 7));
        EXPECT_FALSE(channel.setInt32(10042, 9));
        EXPECT_FALSE(channel.setByte(6055, 1));
    }
    EXPECT_EQ(history.count(), 1);
}

TEST_F(KpsItem, DetachedAndNullItemsAreNoItems)
{
    Item channel(m_logger.add(kps::TID_CHANNEL, "Speed"));
    const Item detached(m_logger.add(kps::TID_CHANNEL, "Gone"));
    BL5_detachItem(detached.handle());
    for (const Item& item : {detached, Item()})
    {
        EXPECT_FALSE(item.isAttached());
        EXPECT_EQ(item.name(), "");
        EXPECT_FALSE(item.loggerItem().isAttached());
        EXPECT_FALSE(item.setInt16(8034, 1));
        EXPECT_EQ(item.depth(), 0);
        EXPECT_EQ(item.indexInType(), 0xFFFF);
    }
    EXPECT_EQ(channel.depth(), 2);
    channel.remove();
    EXPECT_EQ(channel.handle(), nullptr);
}

TEST_F(KpsItem, NamesOfAnyLengthAndFromTheTemplate)
{
    const std::string longName(200, 'n');
    const Item named(m_logger.add(kps::TID_CHANNEL, "Speed"));
    const Item wide(m_logger.add(kps::TID_CHANNEL, longName));
    const Item empty(m_logger.add(kps::TID_CHANNEL, ""));
    const Item fromTemplate(m_logger.add(kps::TID_CHANNEL));
    fromTemplate.setReference(kps::REF_SLOT_TEMPLATE, named);
    EXPECT_EQ(named.name(), "Speed");
    EXPECT_EQ(wide.name(), longName);
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(fromTemplate.name(), "Speed");
    EXPECT_EQ(Item(m_logger.add(kps::TID_CHANNEL)).name(), "");
}

TEST_F(KpsItem, RecordEntriesAreFoundByKey)
{
    const kps::Logger logger(m_logger);
    const Item first = logger.recordEntry(5);
    EXPECT_EQ(logger.recordEntry(5), first);
    EXPECT_EQ(logger.childCount(kps::TID_RECORD_ENTRY), 1);
    EXPECT_EQ(first.valueOr<std::uint16_t>(kps::VID_RECORD_KEY, 0), 5);
    EXPECT_FALSE(logger.findRecordEntry(6).isAttached());
    EXPECT_FALSE(logger.recordTableAt(0).isAttached());
}

TEST_F(KpsItem, ClearingDatastoresIsOneStep)
{
    m_logger.add(kps::TID_DATASTORE);
    m_logger.add(kps::TID_DATASTORE);
    const Node channel = m_sources.add(240);
    channel.u16(kps::VID_DATASTORE_INDEX, 1).u8(kps::VID_HAS_DATASTORE, 1);
    m_sources.u8(kps::VID_HAS_DATASTORE, 1);
    m_setup.attachUndoHandler(history);
    kps::Logger(m_logger).clearDatastores();
    EXPECT_EQ(BL5_getItemCount(m_logger, kps::TID_DATASTORE), 0);
    EXPECT_FALSE(Item(channel).hasValue(kps::VID_DATASTORE_INDEX));
    EXPECT_FALSE(Item(m_sources).hasValue(kps::VID_HAS_DATASTORE));
    ASSERT_EQ(history.count(), 1);
    history.undo();
    EXPECT_EQ(BL5_getItemCount(m_logger, kps::TID_DATASTORE), 2);
    EXPECT_TRUE(Item(channel).hasValue(kps::VID_DATASTORE_INDEX));

    // Without a source tree only the datastores go.
    kps::SetupFile bare;
    const Node logger(bare.createLoggerItem());
    logger.add(kps::TID_DATASTORE);
    kps::Logger(logger).clearDatastores();
    EXPECT_EQ(BL5_getItemCount(logger, kps::TID_DATASTORE), 0);
}

TEST_F(KpsItem, SampleFormatsTakeArithmeticAndShiftFromTheirOwnValues)
{
    struct Case
    {
        int stored; // -1: absent
        ulvo::Arithmetic arithmetic;
    };
    const Case cases[] = {{-1, ulvo::Arithmetic::Unsigned},
                          {0, ulvo::Arithmetic::Signed},
                          {1, ulvo::Arithmetic::Unsigned},
                          {2, ulvo::Arithmetic::Float},
                          {3, ulvo::Arithmetic::Float}};
    for (const Case& c : cases)
    {
        // A shift of 1 or 2 says nothing about the arithmetic.
        const Node channel = m_sources.add(107).i16(8034, static_cast<std::int16_t>(c.stored == 0 ? 2 : -3));
        if (c.stored >= 0)
            channel.u8(6075, static_cast<std::uint8_t>(c.stored));
        const kps::ItemSampleFormat format = Item::sampleFormat(channel, 4, 0);
        EXPECT_EQ(format.format.arithmetic, c.arithmetic) << c.stored;
        EXPECT_EQ(format.format.bitShift, c.stored == 0 ? 2 : -3) << c.stored;
    }
}

TEST_F(KpsItem, DatastoreMarksOfItemsAndTheirAncestors)
{
    const Node group = m_sources.add(278);
    const Node message = group.add(245);
    const Node first = message.add(246);
    const Node second = message.add(246);
    const Item logger(m_logger.item());
    EXPECT_EQ(kps::getDatastore(logger, Item(first), 6), 0);
    EXPECT_EQ(kps::getDatastore(logger, Item(first), 9), 0);
    EXPECT_EQ(BL5_getItemCount(m_logger, kps::TID_DATASTORE), 1);
    EXPECT_EQ(logger.child(kps::TID_DATASTORE, 0).valueOr<std::uint16_t>(kps::VID_DATASTORE_ID, 0), 6);
    EXPECT_EQ(Item(message).valueOr<std::uint8_t>(kps::VID_HAS_DATASTORE, 0), 1);
    EXPECT_EQ(Item(group).valueOr<std::uint8_t>(kps::VID_HAS_DATASTORE, 0), 1);
    EXPECT_FALSE(Item(m_sources).hasValue(kps::VID_HAS_DATASTORE));
    // The walk stops at the marked parent: a mark taken away above it stays away.
    group.u8(kps::VID_HAS_DATASTORE, 0);
    EXPECT_EQ(kps::getDatastore(logger, Item(second), 2), 1);
    EXPECT_EQ(Item(group).valueOr<std::uint8_t>(kps::VID_HAS_DATASTORE, 9), 0);
    kps::clearDatastoreMarks(Item(message));
    for (const Node& node : {message, first, second})
    {
        EXPECT_FALSE(Item(node).hasValue(kps::VID_DATASTORE_INDEX));
        EXPECT_FALSE(Item(node).hasValue(kps::VID_HAS_DATASTORE));
    }
    EXPECT_EQ(kps::clearDatastoresText(), "Clear Datastores");
}

TEST_F(KpsItem, TheCompiledSchemaNeedsASetupFile)
{
    Brindle5::Session plain;
    const kps::Logger outside(rootOf(plain.handle()).add(kps::TID_LOGGER));
    EXPECT_EQ(outside.Item::compiledSchema(), nullptr);
    EXPECT_THROW(outside.compiledSchema(), ulvo::InternalException);
    EXPECT_NE(kps::Logger(m_logger).Item::compiledSchema(), nullptr);
}

TEST_F(KpsItem, TimestampResolutionAndStartBit)
{
    EXPECT_EQ(kps::Logger(m_logger).timestampResolution(), ulvo::Rational(1, 1));
    m_logger.u64(kps::VID_TIMESTAMP_TICKS, 1000);
    EXPECT_EQ(kps::Logger(m_logger).timestampResolution(), ulvo::Rational(1, 1000));
    const Node signal = m_sources.add(242);
    EXPECT_EQ(Item(signal).startBit(), 0);
    signal.u16(kps::VID_START_BIT, 12);
    EXPECT_EQ(Item(signal).startBit(), 12);
}

TEST(CompareItemSubtrees, ValuesAndChildrenRecursively)
{
    Brindle5::Session left;
    Brindle5::Session right;
    const auto build = [](const Node& root)
    {
        const Node top = root.add(170, "Top").u16(8034, 3);
        top.add(171, "A").add(172).u32(10042, 1);
        top.add(171, "B");
        return top;
    };
    const Node a = build(rootOf(left.handle()));
    const Node b = build(rootOf(right.handle()));
    EXPECT_TRUE(ryn::compareItemSubtrees(a, b));
    Node(BL5_getItem(BL5_getItem(b, 171, 0), 172, 0)).u32(10042, 2);
    EXPECT_FALSE(ryn::compareItemSubtrees(a, b));
    EXPECT_TRUE(ryn::compareItemSubtrees(BL5_getItem(a, 171, 1), BL5_getItem(b, 171, 1)));
    Node(BL5_getItem(b, 171, 1)).add(173);
    EXPECT_FALSE(ryn::compareItemSubtrees(BL5_getItem(a, 171, 1), BL5_getItem(b, 171, 1)));
    EXPECT_FALSE(ryn::compareItemSubtrees(a, nullptr));
}

} // namespace
} // namespace ryn::testing

namespace ryn::testing
{
namespace
{

TEST(KpsRawType, PlainFormatsFollowSizeAndArithmeticAndPackedOnesTheRecordType)
{
    using ulvo::Arithmetic;
    struct Case
    {
        std::uint32_t size;
        Arithmetic arithmetic;
        std::uint8_t bitLength;
        std::uint64_t swizzle;
        std::int32_t rawType;
    };
    const Case cases[] = {
        {2, Arithmetic::Signed, 0, ulvo::noSwizzle, 130},
        {2, Arithmetic::Float, 0, ulvo::noSwizzle, 66},
        {2, Arithmetic::Signed, 12, ulvo::noSwizzle, 32770},
        {2, Arithmetic::Unsigned, 0, 0xFF01, 32770},
        {3, Arithmetic::Float, 0, ulvo::noSwizzle, 3},
        {3, Arithmetic::Signed, 0, ulvo::noSwizzle, 131},
        {1, Arithmetic::Float, 0, ulvo::noSwizzle, 1},
        {1, Arithmetic::Signed, 0, ulvo::noSwizzle, 129},
        {4, Arithmetic::Float, 0, ulvo::noSwizzle, 68},
        {8, Arithmetic::NotSet, 0, ulvo::noSwizzle, 8},
        {8, Arithmetic::Float, 0, ulvo::noSwizzle, 72},
        {5, Arithmetic::Signed, 0, ulvo::noSwizzle, 32773},
    };
    for (const Case& c : cases)
    {
        kps::ItemBitField format;
        format.arithmetic = c.arithmetic;
        format.bitLength = c.bitLength;
        format.swizzle = c.swizzle;
        EXPECT_EQ(kps::normaliseRawType(format, c.size), c.rawType)
            << c.size << " " << static_cast<int>(c.arithmetic) << " " << int(c.bitLength);
    }
}

} // namespace
} // namespace ryn::testing
