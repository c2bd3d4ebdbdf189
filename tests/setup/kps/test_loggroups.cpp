#include "kps_test_tree.h"

#include "setup_issuelist.h"
#include "setup_loggroups.h"
#include "setup_setupfile.h"

#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using kps::Item;
using kps::LoggedByteSet;

Item k(const Node& node)
{
    return Item(node.item());
}

LoggedByteSet bytesOf(std::initializer_list<std::uint32_t> positions)
{
    LoggedByteSet set;
    for (const std::uint32_t n : positions)
        set.mark(n);
    return set;
}

// A logger with one source of `size` bytes under its sources item.
class LogGroups : public ::testing::Test
{
protected:
    LogGroups() : m_logger(m_setup.createLoggerItem()) { m_sources = m_logger.add(kps::TID_SOURCE); }

    Node addSource(std::uint16_t size) const
    {
        return m_sources.add(200, "Source").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, size);
    }
    Node addGroup(std::uint16_t trigger) const { return m_logger.add(kps::TID_LOG_GROUP).u16(8057, trigger); }
    static void link(const Node& from, std::uint16_t slot, const Node& to)
    {
        Item(from).setReference(slot, k(to));
    }

    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    Node m_logger;
    Node m_sources;
};

TEST(LoggedByteSetTest, CompactMasksOfLoggedBytes)
{
    struct Case
    {
        LoggedByteSet bytes;
        bool ok;
        std::uint32_t base;
        std::uint8_t mask;
    };
    const Case cases[] = {
        {bytesOf({1, 3}), true, 0, 0x0A},
        {bytesOf({9, 12}), true, 9, 0x09},
        {bytesOf({0, 8}), false, 0, 0},
        {bytesOf({}), false, 0, 0},
        {bytesOf({0, 1, 2, 3, 4, 5, 6, 7}), true, 0, 0xFF},
    };
    for (const Case& c : cases)
    {
        const LoggedByteSet::Compact got = c.bytes.compactMask();
        EXPECT_EQ(got.ok, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(got.base, c.base);
            EXPECT_EQ(got.mask, c.mask);
        }
    }
    LoggedByteSet a = bytesOf({1, 2});
    EXPECT_TRUE(a.intersects(bytesOf({2, 9})));
    EXPECT_FALSE(a.intersects(bytesOf({3})));
    a.unite(bytesOf({3, 12}));
    EXPECT_EQ(a.first(), 1u);
    EXPECT_EQ(a.last(), 12u);
    EXPECT_EQ(a.count(), 4u);
}

TEST_F(LogGroups, TriggersOfTypesTwoAndFourAreEventBased)
{
    for (std::uint16_t type = 0; type <= 5; ++type)
        EXPECT_EQ(kps::isEventTrigger(k(m_logger.add(264).u16(8040, type))), type == 2 || type == 4) << type;
    EXPECT_FALSE(kps::isEventTrigger(k(m_logger.add(264))));
}

TEST_F(LogGroups, RatesMultiplyLoggerTriggerAndGroupDividers)
{
    m_logger.u64(13514, 2);
    m_logger.add(264).u64(13514, 5);
    const Node group = addGroup(0).u64(13514, 3);
    EXPECT_EQ(kps::LogGroup(k(group)).rate(), ulvo::Rational(1, 30));
    const kps::LogGroup noDivider(k(addGroup(0)));
    EXPECT_EQ(noDivider.rate().denominator(), 0);
    const kps::LogGroup noTrigger(k(addGroup(7).u64(13514, 1)));
    EXPECT_EQ(noTrigger.rate().denominator(), 0);
    m_logger.add(264);
    const kps::LogGroup clocklessTrigger(k(addGroup(1).u64(13514, 1)));
    EXPECT_EQ(clocklessTrigger.rate().denominator(), 0);
}

TEST_F(LogGroups, AddRecordSizesFromMaskOrDatastore)
{
    const Node table = m_logger.add(267);
    const Item group(table.add(279));
    const Node datastore = m_logger.add(kps::TID_DATASTORE).u16(1044, 6);
    struct Case
    {
        std::uint8_t mask;
        std::uint16_t offset;
        std::uint16_t size;
        std::uint16_t expectedSize;
    };
    for (const Case& c : {Case{0, 2, 0, 4}, Case{0, 7, 0, 0}, Case{0x0A, 0, 0, 2}, Case{0, 0, 3, 3}})
    {
        const Item record = kps::RecordGroup(group).addRecord(k(datastore), c.mask, c.offset, c.size);
        EXPECT_EQ(record.valueOr<std::uint16_t>(1044, 99), c.expectedSize);
        EXPECT_EQ(record.hasValue(8005), c.offset != 0);
        EXPECT_EQ(record.valueOr<std::uint32_t>(10035, 0), c.mask);
        EXPECT_EQ(record.valueOr<std::uint16_t>(8058, 99), 0);
    }
    EXPECT_THROW(kps::RecordGroup(group).isEventBased(), ulvo::Exception);
    EXPECT_THROW(kps::RecordGroup(k(m_logger.add(279))).isEventBased(), ulvo::Exception);
}

TEST_F(LogGroups, AChannelIsInOneLogGroupAtATime)
{
    const Node channel = addSource(4);
    const kps::LogGroup first(k(addGroup(0)));
    const kps::LogGroup second(k(addGroup(0)));
    m_setup.attachUndoHandler(m_history);
    first.insertChannel(k(channel));
    const int steps = m_history.count();
    first.insertChannel(k(channel));
    EXPECT_EQ(m_history.count(), steps);
    second.insertChannel(k(channel));
    EXPECT_EQ(m_history.count(), steps + 1);
    EXPECT_EQ(first.item().childCount(100), 0);
    ASSERT_EQ(second.item().childCount(100), 1);
    EXPECT_EQ(second.item().child(100, 0).reference(1), k(channel));
}

TEST_F(LogGroups, SignalsResolveThroughPassThroughParentsAndLinks)
{
    // The message is the source; it and its multiplex group pass their signals through.
    const Node message = m_sources.add(245, "Message").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8);
    const Node mux = message.add(278, "Mux");
    const Node signal = mux.add(246, "Signal");
    const Node other = addSource(2);
    const Node maths = m_logger.add(107, "Maths");
    link(maths, 1, signal);
    link(maths, 2, other);
    link(maths, 3, maths.add(999));
    std::vector<kps::ItemPath> paths;
    kps::collectSourcePaths(k(maths), {}, paths);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], (kps::ItemPath{k(maths), k(signal), k(message)}));
    EXPECT_EQ(paths[1], (kps::ItemPath{k(maths), k(other)}));
    EXPECT_EQ(kps::sourceSize(k(signal)), 8);
}

TEST_F(LogGroups, LoopingSourceLinksEndWithAnIssue)
{
    const Node a = m_logger.add(107, "A");
    const Node b = m_logger.add(107, "B");
    link(a, 1, b);
    link(b, 1, a);
    kps::IssueList issues;
    std::vector<kps::ItemPath> paths;
    kps::collectSourcePaths(k(a), {}, paths, &issues);
    EXPECT_TRUE(paths.empty());
    ASSERT_EQ(issues.errorCount(), 1u);
    EXPECT_EQ(issues.issues().front().text, "'A': Circular reference detected 'A'");
    // Only names stand in the message: a nameless item is not named after what it links to.
    const Node nameless = m_logger.add(107);
    link(nameless, 1, a);
    kps::IssueList more;
    kps::collectSourcePaths(k(nameless), {}, paths, &more);
    ASSERT_EQ(more.errorCount(), 1u);
    EXPECT_EQ(more.issues().front().text, "'': Circular reference detected 'A'");
}

TEST_F(LogGroups, LoggedBytesAreThoseThatCanChangeTheField)
{
    const Node source = addSource(8).u16(8005, 4);
    const Node plain = m_logger.add(999);
    const Node field = source.add(246, "Field").u16(8054, 12).u8(6074, 12);
    const Node wide = addSource(16);
    const Node late = wide.add(246, "Late").u16(8054, 80).u8(6074, 8);
    const Node motorola = source.add(246, "Motorola").u8(6055, 0).u8(6074, 4);
    // The field takes its byte order from its source; the inner source its size from its parent.
    const Node swapped = addSource(8).u8(6055, 0).add(246, "Swapped").u8(6074, 8);
    const Node inner = addSource(4).add(245, "Inner");
    struct Case
    {
        kps::ItemPath path;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {{k(plain), k(source)}, {4, 5, 6, 7, 8, 9, 10, 11}},
        {{k(field), k(source)}, {5, 6}},
        {{k(late), k(wide)}, {10}},
        {{k(motorola), k(source)}, {11}},
        {{k(swapped), k(swapped).parent()}, {7}},
        {{k(plain), k(inner)}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        const LoggedByteSet got = kps::loggedBytes(c.path, k(m_logger));
        std::vector<std::uint32_t> positions;
        for (std::uint32_t n = 0; n < got.length(); ++n)
            if (got.test(n))
                positions.push_back(n);
        EXPECT_EQ(positions, c.expected);
    }
}

TEST_F(LogGroups, DatastoresAreAllocatedOncePerSource)
{
    const Node holder = m_sources.add(200);
    const Node source = holder.add(201).u8(kps::VID_LOGGING_UNIT, 1);
    EXPECT_EQ(kps::datastoreIndexOf(k(source), 6), 0);
    EXPECT_EQ(kps::datastoreIndexOf(k(source), 9), 0);
    EXPECT_EQ(kps::datastoreIndexOf(k(addSource(3)), 3), 1);
    EXPECT_EQ(Item(m_logger).child(kps::TID_DATASTORE, 0).valueOr<std::uint16_t>(1044, 0), 6);
    EXPECT_TRUE(Item(holder).hasValue(6070));
    EXPECT_FALSE(Item(m_sources).hasValue(6070));
}

TEST_F(LogGroups, RecordTablesAreFoundByTheTriggerNumbersLowByte)
{
    const Item table = kps::recordTableOfTrigger(k(m_logger), 0x102);
    EXPECT_EQ(table.valueOr<std::uint16_t>(8057, 0), 2);
    EXPECT_EQ(kps::recordTableOfTrigger(k(m_logger), 2), table);
    table.setInt16(8057, 0x302);
    EXPECT_EQ(kps::recordTableOfTrigger(k(m_logger), 0x202), table);
    EXPECT_EQ(Item(m_logger).childCount(267), 1);
}

} // namespace
} // namespace ryn::testing
