/*
 * Builds small logger trees in memory, runs the record table builder on them and reads back the
 * tables it writes under the logger, together with the issues it reports. The RecordTables fixture
 * holds the setup, the logger and the issue list: a test adds sources, fields and log groups,
 * calls build(), then looks the result up by table, group and record index. Later tests build a
 * second time and compare with a copy of the logger whose tables were deleted and written from
 * nothing. Issues pile up across builds unless a test replaces the list.
 */
#include "kps_test_tree.h"

#include "setup_issuelist.h"
#include "setup_loggroups.h"
#include "setup_recordtables.h"
#include "setup_referenceindex.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"
#include "ulvo_helperthreads.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ryn::testing
{
namespace
{

using kps::Item;

Item itemOf(const Node& node)
{
    return Item(node.item());
}

// A logger with one clocked trigger; log groups log sources and their bit fields.
class RecordTables : public ::testing::Test
{
protected:
    RecordTables() : m_logger(m_setup.createLoggerItem())
    {
        m_sources = m_logger.add(kps::TID_SOURCE);
        m_trigger = m_logger.add(264).u64(13514, 1);
    }

    Node addSource(const std::string& name, std::uint16_t size) const
    {
        // Messages: their signals pass their data through to them.
        return m_sources.add(245, name).u8(kps::VID_LOGGING_UNIT, 1).u16(1044, size);
    }
    // A field of whole bytes of a source.
    static Node addField(const Node& source, const std::string& name, std::uint16_t firstByte,
                         std::uint8_t bytes)
    {
        // Position and length are stored in bits: firstByte 1 and bytes 2 become 8 and 16. The
        // length goes through u8, so `bytes` has to stay below 32.
        return source.add(246, name).u16(8054, firstByte * 8).u8(6074, bytes * 8);
    }
    Node addGroup(const std::string& name, std::uint64_t divider, std::uint16_t trigger = 0) const
    {
        return m_logger.add(kps::TID_LOG_GROUP, name).u16(8057, trigger).u64(13514, divider);
    }
    static void log(const Node& group, const Node& item)
    {
        itemOf(group.add(100)).setReference(1, itemOf(item));
    }

    // A new builder runs for every call while m_setup and m_issues stay, so a second build meets
    // the tables of the first.
    void build() { kps::RecordTableBuilder(&m_setup, itemOf(m_logger), m_issues).build(); }
    Item table(int index = 0) const { return itemOf(m_logger).child(267, index); }
    // The parameters hide the methods of the same name, hence this->. Items are looked up anew on
    // each call, so the result follows a rebuild that replaced the tables.
    Item group(int table, int index) const { return this->table(table).child(279, index); }
    Item record(int table, int group, int index) const { return this->group(table, group).child(103, index); }
    std::vector<ulvo::String> texts() const
    {
        std::vector<ulvo::String> list;
        for (const kps::Issue& issue : m_issues.issues())
            list.push_back(issue.text);
        return list;
    }

    // Members are destroyed in reverse order, so the history outlives the setup that a test
    // attaches to it, and the setup outlives the nodes that point into its tree.
    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    kps::IssueList m_issues;
    Node m_logger;
    Node m_sources;
    Node m_trigger;
};

TEST_F(RecordTables, TheFasterGroupRecordsOverlappingBytes)
{
    const Node source = addSource("S", 8);
    const Node fast = addGroup("Fast", 1);
    const Node slow = addGroup("Slow", 2);
    // Listed slow first: the rate decides, not the order.
    log(slow, addField(source, "B", 1, 2));
    log(slow, addField(source, "D", 6, 1));
    log(fast, addField(source, "A", 0, 2));
    build();
    EXPECT_TRUE(m_issues.issues().empty());
    ASSERT_EQ(table().childCount(279), 2);
    EXPECT_EQ(group(0, 0).valueOr<std::uint64_t>(13514, 0), 1u);
    // A covers bytes 0 and 1, B bytes 1 and 2. They share byte 1, so one record holds both: size
    // 3, mask 0x07 with one bit per byte, two channels. It lands in the group of divider 1
    // although the slow group logged B. D, at byte 6, touches neither and stays at divider 2 with
    // mask 0x40.
    const Item merged = record(0, 0, 0);
    EXPECT_EQ(merged.valueOr<std::uint16_t>(1044, 0), 3);
    EXPECT_EQ(merged.valueOr<std::uint32_t>(10035, 0), 0x07u);
    EXPECT_EQ(merged.childCount(244), 2);
    EXPECT_EQ(merged.child(100, 0).reference(1), itemOf(source));
    EXPECT_EQ(group(0, 0).childCount(103), 1);
    EXPECT_EQ(group(0, 1).valueOr<std::uint64_t>(13514, 0), 2u);
    EXPECT_EQ(record(0, 1, 0).valueOr<std::uint32_t>(10035, 0), 0x40u);
}

// Many fields apart from each other, and two far down the list that share bytes with the first
// ones.
TEST_F(RecordTables, OverlapsFarDownALongListMerge)
{
    const Node source = addSource("S", 32);
    const Node group = addGroup("G", 1);
    log(group, addField(source, "First", 0, 2));
    for (std::uint16_t byte = 2; byte < 22; ++byte)
        log(group, addField(source, "Apart" + std::to_string(byte), byte, 1));
    // Late covers bytes 1 and 2 and so joins First (bytes 0 and 1) to the field of byte 2, two
    // fields that did not touch before. Later repeats byte 3.
    log(group, addField(source, "Late", 1, 2));
    log(group, addField(source, "Later", 3, 1));
    build();
    EXPECT_TRUE(m_issues.issues().empty());
    // There are 23 logged fields: one record takes three, another two, and the 18 fields of bytes
    // 4 to 21 keep a record each, which makes 20.
    ASSERT_EQ(this->group(0, 0).childCount(103), 20);
    EXPECT_EQ(record(0, 0, 0).valueOr<std::uint16_t>(1044, 0), 3) << "bytes 0 to 2";
    EXPECT_EQ(record(0, 0, 0).childCount(244), 3) << "First, Late and the field of byte 2";
    EXPECT_EQ(record(0, 0, 1).childCount(244), 2) << "the field of byte 3 and Later";
}

TEST_F(RecordTables, RecordPlacementFromTheLoggedBytes)
{
    const Node logGroup = addGroup("G", 1);
    const Node eight = addSource("Eight", 8);
    // The mask alone picks the bytes: 0xFF00FF00 has bytes 1 and 3 set, counted from the lowest,
    // which gives the record mask 0x0A (bits 1 and 3) and a size of 2.
    log(logGroup, eight.add(246, "Odd").u64(13500, 0xFF00FF00));
    log(logGroup, addSource("Four", 4));
    log(logGroup, addSource("Twelve", 12).u16(8005, 2));
    build();
    ASSERT_TRUE(m_issues.issues().empty());
    struct Case
    {
        std::uint16_t size;
        std::uint16_t offset;
        std::uint32_t mask;
    };
    // A source logged whole gets mask 0, not one with a bit per byte. The 2 set on Twelve comes
    // back as the offset of its record.
    const Case cases[] = {{2, 0, 0x0A}, {4, 0, 0}, {12, 2, 0}};
    // One record group per datastore, in datastore order.
    ASSERT_EQ(table().childCount(279), 3);
    for (int i = 0; i < 3; ++i)
    {
        const Item r = record(0, i, 0);
        EXPECT_EQ(r.valueOr<std::uint16_t>(1044, 0), cases[i].size) << i;
        EXPECT_EQ(r.valueOr<std::uint16_t>(8005, 0), cases[i].offset) << i;
        EXPECT_EQ(r.valueOr<std::uint32_t>(10035, 0), cases[i].mask) << i;
        // The fallback of 99 makes a missing value fail for i = 0 too, where a fallback of 0 would
        // pass.
        EXPECT_EQ(r.valueOr<std::uint16_t>(8058, 99), i) << i;
        EXPECT_EQ(group(0, i).valueOr<std::uint32_t>(1065, 0), cases[i].size) << i;
    }
}

TEST_F(RecordTables, AGroupsBytesCountEachOfItsRecords)
{
    const Node source = addSource("S", 8);
    const Node logGroup = addGroup("G", 1);
    log(logGroup, addField(source, "A", 0, 2));
    log(logGroup, addField(source, "C", 4, 1));
    log(logGroup, addField(source, "E", 7, 1));
    build();
    ASSERT_TRUE(m_issues.issues().empty());
    ASSERT_EQ(group(0, 0).childCount(103), 3);
    // Gaps are not counted: 2 bytes for A and one each for C and E make 4, though the fields reach
    // from byte 0 to byte 7.
    EXPECT_EQ(group(0, 0).valueOr<std::uint32_t>(1065, 0), 4u);
}

TEST_F(RecordTables, ClocksPerCycleAndBytesPerCycle)
{
    log(addGroup("Half", 2), addSource("A", 4));
    log(addGroup("Third", 3).u64(13522, 1), addSource("B", 4));
    build();
    EXPECT_EQ(table().valueOr<std::uint64_t>(13526, 0), 6u);
    EXPECT_EQ(table().valueOr<std::uint64_t>(13527, 0), 1u);
    // 4 bytes every second clock and 4 every third, over six clocks.
    EXPECT_EQ(table().valueOr<std::uint32_t>(1065, 0), 12u + 8u);
}

TEST_F(RecordTables, NothingEnabledGivesNoRecordTables)
{
    // A table left from before: with the one log group switched off, the build has to remove it,
    // not just refrain from adding another.
    m_logger.add(267).u16(8057, 0);
    log(addGroup("Off", 1).u8(1097, 0), addSource("A", 4));
    build();
    EXPECT_EQ(itemOf(m_logger).childCount(267), 0);
    EXPECT_TRUE(m_issues.issues().empty());
}

TEST_F(RecordTables, AnEventTriggerTakesOneRecordGroupPerDatastore)
{
    m_trigger.u16(8040, 2).u32(10064, 77);
    const Node source = addSource("S", 8);
    log(addGroup("First", 1), addField(source, "A", 0, 1));
    log(addGroup("Second", 1), addField(source, "B", 4, 1));
    log(addGroup("Third", 1), addField(source, "C", 6, 1));
    build();
    EXPECT_EQ(itemOf(m_logger).child(kps::TID_DATASTORE, 0).valueOr<std::uint16_t>(8059, 99), 0);
    // The count constructor gives two equal texts, one for Second and one for Third, since First
    // has already taken index 0 on the datastore.
    EXPECT_EQ(texts(), std::vector<ulvo::String>(
                           2, "Record group index already set on datastore for event based trigger, "
                              "currently only 1 such association is supported."));
    EXPECT_EQ(table().valueOr<std::uint32_t>(10064, 0), 77u);
}

TEST_F(RecordTables, ProblemsOfOneLoggedItemLeaveTheRestBuilt)
{
    const Node good = addGroup("Good", 1);
    const Node shared = addSource("A", 8);
    log(good, addField(shared, "Low", 0, 4));
    // Without a clock rate this group cannot be ordered against the others on the same datastore.
    log(m_logger.add(kps::TID_LOG_GROUP, "Clockless").u16(8057, 0), addField(shared, "High", 4, 4));
    log(good, m_sources.add(200, "Sizeless").u8(kps::VID_LOGGING_UNIT, 1));
    const Node a = m_logger.add(107, "Loop");
    itemOf(a).setReference(1, itemOf(a));
    log(good, a);
    EXPECT_NO_THROW(build());
    // Loop yields two issues, the circle and the lack of a source. Clockless comes last though its
    // group was filled before Sizeless and Loop were logged, so the order of the list is not the
    // order of logging.
    EXPECT_EQ(texts(),
              (std::vector<ulvo::String>{"'Sizeless' does not have a known source size and can't be logged",
                                         "'Loop': Circular reference detected 'Loop'",
                                         "Could not find any sources for logged item 'Loop'",
                                         "Log group 'Clockless' has no clock rate"}));
    ASSERT_EQ(table().childCount(279), 1);
    EXPECT_EQ(record(0, 0, 0).valueOr<std::uint16_t>(1044, 0), 4);
}

// A mixture of what a log group logs, each finding its sources in its own way, `repeats` times.
void addMixedLogging(kps::SetupFile& setup, kps::IssueList& issues, bool indexed, int repeats = 1)
{
    // `repeats` must be at least 1: the Clockless group after the loop logs a field of the last
    // `message`, which stays unset without a round. A round adds 21 log entries, so 150 rounds
    // give 3150, and Clockless adds one more.
    const Node logger(setup.createLoggerItem());
    logger.add(264).u64(13514, 1);
    const Node sources = logger.add(kps::TID_SOURCE);
    const Node fast = logger.add(kps::TID_LOG_GROUP, "Fast").u16(8057, 0).u64(13514, 1);
    const Node slow = logger.add(kps::TID_LOG_GROUP, "Slow").u16(8057, 0).u64(13514, 2);
    const auto log = [](const Node& group, const Node& item)
    { Item(group.add(100).item()).setReference(1, Item(item.item())); };
    Node message;
    for (int r = 0; r < repeats; ++r)
    {
        const std::string n = std::to_string(r);
        for (int m = 0; m < 3; ++m)
        {
            const Node plain =
                sources.add(245, "M" + std::to_string(m) + "_" + n).u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8);
            // The four fields of a message start 16 bits apart and are 12 bits long, so none
            // overlap and the last ends at bit 60 of 64.
            for (std::uint16_t f = 0; f < 4; ++f)
                log(m == 1 ? slow : fast,
                    plain.add(246, "F" + std::to_string(f)).u16(8054, 16 * f).u8(6074, 12).u8(6055, f % 2));
        }
        message = sources.add(245, "Odd" + n).u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 16).u16(8005, 2);
        log(fast, message);
        log(fast, message.add(246, "Plain").u8(6137, 0).u16(8054, 8).u8(6074, 8));
        log(slow, message.add(246, "Masked").u16(8054, 24).u8(6074, 16).u64(13500, 0xF0F0));
        log(slow, message.add(107, "Through").u16(8054, 40).u8(6074, 8));
        const Node channel = logger.add(107, "Channel" + n);
        Item(channel.item())
            .setReference(1, Item(message.add(246, "Input").u16(8054, 64).u8(6074, 8).item()));
        log(fast, channel);
        log(fast, sources.add(200, "Sizeless" + n).u8(kps::VID_LOGGING_UNIT, 1));
        const Node loop = logger.add(107, "Loop" + n);
        Item(loop.item()).setReference(1, Item(loop.item()));
        log(slow, loop);
        // The entry is made first and its target deleted afterwards, which leaves a reference to
        // nothing; the bare entry added after it never had one.
        const Node gone = message.add(246, "Gone").u16(8054, 72).u8(6074, 8);
        log(fast, gone);
        BL5_deleteItem(gone.item());
        fast.add(100);
    }
    log(logger.add(kps::TID_LOG_GROUP, "Clockless").u16(8057, 0),
        message.add(246, "Late").u16(8054, 80).u8(6074, 8));
    // The builder is not handed the index, which merely has to exist while build() runs; the
    // optional keeps it alive past the if. It is made last, once the tree has its final items.
    std::optional<kps::ReferenceIndex> index;
    if (indexed)
        index.emplace(Item(logger.item()));
    kps::RecordTableBuilder(&setup, Item(logger.item()), issues).build();
}

std::vector<std::uint8_t> savedBytes(const kps::SetupFile& setup)
{
    // Saving takes two calls: the first tells the size with no buffer set, the second fills a
    // buffer of that size. EXPECT does not stop the helper, so the bytes are returned after a
    // failed save too.
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    std::vector<std::uint8_t> bytes(BL5_saveSize(setup.handle(), &location));
    location.data = bytes.data();
    location.size = bytes.size();
    EXPECT_EQ(BL5_save(setup.handle(), &location), BL5_OK);
    return bytes;
}

// The reference index lets the build find every logged item's sources at once; with thousands
// of logged items, their targets are read on several threads.
TEST(RecordTablesAtOnce, AnIndexedBuildWritesWhatOneByOneWrites)
{
    for (const int repeats : {1, 150})
    {
        SCOPED_TRACE(repeats);
        kps::SetupFile plain;
        kps::SetupFile indexed;
        kps::IssueList plainIssues;
        kps::IssueList indexedIssues;
        addMixedLogging(plain, plainIssues, false, repeats);
        addMixedLogging(indexed, indexedIssues, true, repeats);
        ASSERT_EQ(indexedIssues.issues().size(), plainIssues.issues().size());
        // Sizeless gives one issue a round and Loop two, as in the test above; the deleted target
        // and the bare entry account for the other two. Clockless adds one for the whole tree: 6
        // issues for one round, 751 for 150.
        EXPECT_EQ(indexedIssues.issues().size(), 5u * repeats + 1);
        for (std::size_t i = 0; i < plainIssues.issues().size(); ++i)
        {
            EXPECT_EQ(indexedIssues.issues()[i].text, plainIssues.issues()[i].text) << i;
            EXPECT_EQ(indexedIssues.issues()[i].item.name(), plainIssues.issues()[i].item.name()) << i;
        }
        EXPECT_EQ(Item(indexed.loggerItem()).childCount(267), 1);
        EXPECT_TRUE(savedBytes(indexed) == savedBytes(plain));
    }
}

// With thousands of logged items the kept tables are compared group by group on several threads:
// a change in the last group alone is still found.
TEST(RecordTablesAtOnce, ABuildAgainKeepsHeldTablesAndRebuildsAChangedLastGroup)
{
    kps::SetupFile setup;
    kps::IssueList issues;
    addMixedLogging(setup, issues, true, 150);
    const Item logger(setup.loggerItem());
    const auto buildAgain = [&]
    {
        const kps::ReferenceIndex index(logger);
        kps::RecordTableBuilder(&setup, logger, issues).build();
    };
    const Item table = logger.child(267, 0);
    const int groups = table.childCount(279);
    ASSERT_GT(groups, 1);
    const Item lastGroup = table.child(279, groups - 1);
    const Item lastRecord = lastGroup.child(103, lastGroup.childCount(103) - 1);
    buildAgain();
    // The same handle shows that the record itself was kept; equal contents alone would also come
    // from a table written anew.
    EXPECT_EQ(logger.child(267, 0).child(279, groups - 1).child(103, lastGroup.childCount(103) - 1).handle(),
              lastRecord.handle());
    lastRecord.setInt16(8005, 1);
    // The copy is taken after the change and before the rebuild. Its tables are deleted first, so
    // what the builder writes there owes nothing to the changed record.
    const std::unique_ptr<kps::SetupFile> fresh = kps::SetupFile::copyOfLogger(logger.handle());
    BL5_deleteItems(fresh->loggerItem(), 267);
    kps::RecordTableBuilder(fresh.get(), Item(fresh->loggerItem()), issues).build();
    buildAgain();
    EXPECT_TRUE(savedBytes(setup) == savedBytes(*fresh));
}

// Helpers kept from one build for the next read as new ones would, also once the tables changed.
TEST(RecordTablesAtOnce, HelpersKeptForTheNextBuildReadAsNewOnesDo)
{
    kps::SetupFile setup;
    kps::IssueList issues;
    addMixedLogging(setup, issues, true, 150);
    const Item logger(setup.loggerItem());
    // Empty until the first build fills it through the pointer; the next build has to use the same
    // object again. Declared after the setup, it is destroyed before it.
    std::unique_ptr<ulvo::HelperThreads> kept;
    const auto buildAgain = [&]
    {
        const kps::ReferenceIndex index(logger);
        kps::RecordTableBuilder(&setup, logger, issues, &kept).build();
    };
    buildAgain();
    ASSERT_TRUE(kept);
    const ulvo::HelperThreads* helpers = kept.get();
    const Item table = logger.child(267, 0);
    const Item lastGroup = table.child(279, table.childCount(279) - 1);
    lastGroup.child(103, lastGroup.childCount(103) - 1).setInt16(8005, 1);
    buildAgain();
    EXPECT_EQ(kept.get(), helpers);
    const std::unique_ptr<kps::SetupFile> fresh = kps::SetupFile::copyOfLogger(logger.handle());
    BL5_deleteItems(fresh->loggerItem(), 267);
    kps::RecordTableBuilder(fresh.get(), Item(fresh->loggerItem()), issues).build();
    EXPECT_TRUE(savedBytes(setup) == savedBytes(*fresh));
}

TEST_F(RecordTables, TheLegacyFormRecordsNamedChannels)
{
    // With this value on the logger, channels are recorded by name and need no source: Speed has
    // none and still gets a record carrying its name and its 8207 value, while the unnamed channel
    // gets no record.
    m_logger.u16(8038, 2);
    const Node logGroup = addGroup("G", 1);
    const Node channel = m_logger.add(107, "Speed").wide(1004, u"km/h").u16(8207, 5);
    log(logGroup, channel);
    log(logGroup, m_logger.add(107));
    build();
    ASSERT_EQ(group(0, 0).childCount(103), 1);
    const Item r = record(0, 0, 0);
    EXPECT_EQ(r.name(), "Speed");
    EXPECT_EQ(r.reference(1), itemOf(channel));
    EXPECT_EQ(r.valueOr<std::uint16_t>(8207, 0), 5);
}

TEST_F(RecordTables, OnePreparationIsOneUndoStep)
{
    log(addGroup("G", 1), addSource("A", 4));
    const std::unique_ptr<kps::SetupFile> before = kps::SetupFile::copyOfLogger(m_logger);
    m_setup.attachUndoHandler(m_history);
    EXPECT_TRUE(m_setup.prepareForLogger(m_issues));
    EXPECT_EQ(itemOf(m_logger).childCount(267), 1);
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(m_history.text(m_history.index(1, 0), ulvo::RoleText), "Prepare for Logger");
    {
        kps::SetupUndoScope scope(&m_setup);
        m_history.undo();
    }
    EXPECT_TRUE(compareItemSubtrees(m_logger, before->loggerItem()));
}

// Two triggers' worth of records: masks, a span, clocks of different dividers and a trigger copy.
class PreparedAgain : public RecordTables
{
protected:
    // Trigger 0 gets Fast (divider 2, records for bytes 0 to 1 and for byte 5) and Slow (divider
    // 3); trigger 1 gets Other. Table 0 therefore holds two record groups, Fast first, and table 1
    // holds one. The indices in the tests below rely on this.
    PreparedAgain()
    {
        m_trigger.u32(10064, 5);
        m_logger.add(264).u64(13514, 4);
        const Node source = addSource("S", 8);
        m_fast = addGroup("Fast", 2);
        log(m_fast, addField(source, "A", 0, 2));
        log(m_fast, addField(source, "B", 5, 1));
        log(addGroup("Slow", 3).u64(13522, 1), addSource("Span", 16).u16(8005, 2));
        log(addGroup("Other", 1, 1), addField(source, "C", 3, 1));
    }

    // Asks for the count first, then for the last entry; 0 means the logger has no children. The
    // tests use it to see that the tables stay at the end of the logger's type order.
    std::uint16_t lastChildType() const
    {
        const int types = BL5_getTypeList(m_logger, nullptr, 0);
        return types == 0 ? 0 : BL5_getTypeListItem(m_logger, types - 1);
    }

    // The channel keeps its place in its log group under an id that needs 32 bits.
    void widenChannelId(const Item& channel) const
    {
        // The entry has to be found while its reference still leads to the channel. The id is
        // replaced after that, and the reference is then written again to take up the new one,
        // 0x12345, which does not fit 16 bits.
        Item logged;
        for (int i = 0; i < itemOf(m_fast).childCount(100); ++i)
            if (itemOf(m_fast).child(100, i).reference(1) == channel)
                logged = itemOf(m_fast).child(100, i);
        BL5_deleteValue(channel.handle(), kps::VID_UNIQUE_ID16);
        const std::uint32_t id = 0x12345;
        BL5_setValue(channel.handle(), kps::VID_UNIQUE_ID32, &id, sizeof id);
        logged.setReference(1, channel);
    }

    Node m_fast;
};

TEST_F(PreparedAgain, KeepsTheTablesItHoldsAndUndoesToTheSameTree)
{
    m_setup.attachUndoHandler(m_history);
    ASSERT_TRUE(m_setup.prepareForLogger(m_issues));
    ASSERT_EQ(itemOf(m_logger).childCount(267), 2);
    const std::unique_ptr<kps::SetupFile> first = kps::SetupFile::copyOfLogger(m_logger);
    const BL5_Item kept = record(0, 0, 1).handle();
    ASSERT_TRUE(m_setup.prepareForLogger(m_issues));
    EXPECT_EQ(record(0, 0, 1).handle(), kept);
    EXPECT_TRUE(compareItemSubtrees(m_logger, first->loggerItem()));
    // The datastores were made again: made anew, the tables would follow them.
    EXPECT_EQ(lastChildType(), 267);
    ASSERT_EQ(m_history.count(), 2);
    for (int step = 0; step < 2; ++step)
    {
        kps::SetupUndoScope scope(&m_setup);
        // Undo brings back the state after the first preparation and redo the one after the
        // second; both have to equal `first`.
        step == 0 ? m_history.undo() : m_history.redo();
        EXPECT_TRUE(compareItemSubtrees(m_logger, first->loggerItem())) << step;
        EXPECT_EQ(lastChildType(), 267) << step;
    }
}

TEST_F(PreparedAgain, TablesThatDifferInAnyWayAreBuiltAnew)
{
    const Node other = m_sources.add(245, "Other").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 4);
    // The lambdas look their items up when run, after the build() of their own round. The rebuild
    // puts changed tables right, but changes to the trigger, the log group and the channel id stay
    // for the rounds that follow.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"extra record value", [&] { record(0, 0, 0).setInt16(8005, 1); }},
        {"record mask", [&] { record(0, 0, 0).setInt32(10035, 1); }},
        {"record size", [&] { record(0, 1, 0).setInt16(1044, 3); }},
        {"record gone", [&] { BL5_deleteItem(record(0, 0, 1).handle()); }},
        {"channel refers elsewhere", [&] { record(0, 0, 0).child(244, 0).setReference(1, itemOf(other)); }},
        {"extra record child", [&] { Brindle5::Item::appendItem(record(0, 0, 0).handle(), 244); }},
        {"group divider", [&] { group(0, 0).setInt32(13514, 2); }},
        {"group bytes", [&] { group(0, 1).setInt32(1065, 1); }},
        {"extra group", [&] { Brindle5::Item::appendItem(table(1).handle(), 279); }},
        {"table clocks", [&] { table(0).setInt32(13526, 6); }},
        {"trigger copy gone", [&] { m_trigger.u32(10064, 6); }},
        {"tables swapped", [&] { BL5_moveItem(table(1).handle(), 0); }},
        {"log group divider", [&] { m_fast.u64(13514, 1); }},
        {"channel id of 32 bits", [&] { widenChannelId(record(0, 0, 0).child(244, 0).reference(1)); }},
    };
    // The "group divider" and "table clocks" cases write the numbers the build itself arrives at,
    // 2 and 6 (from dividers 2 and 3), but through a 32-bit setter, so a comparison of the numbers
    // alone would not tell them apart.
    for (const auto& [name, change] : changes)
    {
        build();
        change();
        const std::unique_ptr<kps::SetupFile> fresh = kps::SetupFile::copyOfLogger(m_logger);
        BL5_deleteItems(fresh->loggerItem(), 267);
        kps::RecordTableBuilder(fresh.get(), Item(fresh->loggerItem()), m_issues).build();
        build();
        EXPECT_TRUE(compareItemSubtrees(m_logger, fresh->loggerItem())) << name;
    }
    EXPECT_TRUE(m_issues.issues().empty());
}

// A logged channel taken out of the tree since the tables were built is no longer recorded: the
// tables held then are not kept, and the build writes what it writes from nothing.
TEST_F(PreparedAgain, AChannelDetachedSinceIsNoLongerRecorded)
{
    build();
    // This is A, the first channel of Fast's first record; taking it out leaves Fast with B, hence
    // the single record expected below.
    const Item channel = record(0, 0, 0).child(244, 0).reference(1);
    ASSERT_TRUE(channel.isAttached());
    ASSERT_EQ(BL5_detachItem(channel.handle()), BL5_OK);
    const std::unique_ptr<kps::SetupFile> fresh = kps::SetupFile::copyOfLogger(m_logger);
    BL5_deleteItems(fresh->loggerItem(), 267);
    kps::IssueList freshIssues;
    kps::RecordTableBuilder(fresh.get(), Item(fresh->loggerItem()), freshIssues).build();
    // Drops the issues of the first build, so that the list can be compared with one filled by a
    // single build.
    m_issues = kps::IssueList();
    build();
    EXPECT_TRUE(compareItemSubtrees(m_logger, fresh->loggerItem()));
    EXPECT_EQ(group(0, 0).childCount(103), 1);
    ASSERT_EQ(m_issues.issues().size(), freshIssues.issues().size());
    for (std::size_t i = 0; i < m_issues.issues().size(); ++i)
        EXPECT_EQ(m_issues.issues()[i].text, freshIssues.issues()[i].text) << i;
}

TEST_F(RecordTables, ChannelRowsFollowTheTree)
{
    const Node source = addSource("S", 8);
    addField(source, "A", 0, 1);
    m_logger.add(107, "M");
    const kps::ChannelNamesModel model(itemOf(m_logger));
    // The source S is no row of its own: its field A and the channel M are, A first because the
    // sources were added to the logger before M.
    ASSERT_EQ(model.rowCount(), 2u);
    EXPECT_EQ(model.item(0).name(), "A");
    EXPECT_EQ(model.item(1).name(), "M");
}

} // namespace
} // namespace ryn::testing
