/*
 * Checks how items in a setup get unique ids and how references between them are stored, resolved
 * and maintained. Most tests add channels below m_logger, link them with setReference, which gives
 * the target an id if it has none, and then change the tree and look at what the references
 * resolve to. References can also be keyed by name, which makes them depend on renames. The later
 * tests build on resolved references: source walks, logging units, log groups and finally
 * ReferenceIndex, whose answers must equal those of a direct search. Tests of undo attach the
 * history after building their tree, so that only the change under test is recorded.
 */
#include "kps_test_tree.h"

#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_loggingconfig.h"
#include "setup_referenceindex.h"
#include "setup_setupfile.h"
#include "setup_uniqueid.h"

#include "ulvo_commandhistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ryn::testing
{
namespace
{

using kps::Item;

class KpsIds : public ::testing::Test
{
protected:
    KpsIds() : m_logger(m_setup.createLoggerItem()) {}

    BL5_Session session() const { return m_setup.handle(); }

    // Before the setup, which clears it when it goes.
    ulvo::CommandHistory history;
    // Must stay declared before m_logger, whose initialiser calls createLoggerItem() on it;
    // members are constructed in declaration order.
    kps::SetupFile m_setup;
    Node m_logger;
};

TEST_F(KpsIds, IdsAreHandedOutFromTheSessionCounter)
{
    const Item first(m_logger.add(kps::TID_CHANNEL));
    const Item second(m_logger.add(kps::TID_CHANNEL));
    EXPECT_EQ(kps::ensureUniqueId(first), 1u);
    // The counter holds the last id handed out, not the next one, so it equals the first item's id
    // here.
    EXPECT_EQ(kps::uniqueIdCounter(session()), 1u);
    EXPECT_EQ(kps::ensureUniqueId(second), 2u);
    // An item that has an id keeps it, and the counter stays at 2.
    EXPECT_EQ(kps::ensureUniqueId(first), 1u);
    EXPECT_EQ(kps::uniqueIdCounter(session()), 2u);
}

TEST_F(KpsIds, IdsUpTo65535AreSixteenBitsWide)
{
    const Item item(m_logger.add(kps::TID_CHANNEL));
    kps::setUniqueId(item, 65535);
    EXPECT_EQ(BL5_getValueSize(item.handle(), kps::VID_UNIQUE_ID16), 2u);
    EXPECT_FALSE(item.hasValue(kps::VID_UNIQUE_ID32));
    // 65536 no longer fits 16 bits. The id moves to the 32-bit value and the 16-bit one is
    // removed, so the item doesn't hold two ids at once.
    kps::setUniqueId(item, 65536);
    EXPECT_FALSE(item.hasValue(kps::VID_UNIQUE_ID16));
    EXPECT_EQ(kps::uniqueId(item), 65536u);
}

// What an item holds decides whether it takes a new id and of which width; a key of no id goes.
TEST_F(KpsIds, EnsuringAnIdKeepsAHeldOneOrWritesTheNextInItsWidth)
{
    const struct
    {
        const char* name;
        // The session counter before the call. A new id is this plus one, so 6 leads to 7.
        std::uint32_t counter;
        std::function<void(const Node&)> hold;
        std::uint32_t id;
        std::uint32_t counterAfter;
        // True if the id must end up in the 32-bit value. The width follows from the number, not
        // from the value held before: a zero held in 32 bits is replaced by a 7 in 16 bits, and
        // 0xFFFF + 1 = 0x10000 goes from 16 bits to 32.
        bool wide;
    } cases[] = {
        {"none held", 6, [](const Node&) {}, 7, 7, false},
        {"16 bits held", 6, [](const Node& n) { n.u16(kps::VID_UNIQUE_ID16, 3); }, 3, 6, false},
        {"32 bits held", 6, [](const Node& n) { n.u32(kps::VID_UNIQUE_ID32, 70000); }, 70000, 6, true},
        {"zero in 32 bits", 6, [](const Node& n) { n.u32(kps::VID_UNIQUE_ID32, 0); }, 7, 7, false},
        {"zero in 16 bits", 6, [](const Node& n) { n.u16(kps::VID_UNIQUE_ID16, 0); }, 7, 7, false},
        {"past 16 bits", 0xFFFF, [](const Node& n) { n.u16(kps::VID_UNIQUE_ID16, 0); }, 0x10000, 0x10000,
         true},
    };
    for (const auto& c : cases)
    {
        // Set anew for each case, because a case that hands out an id raises the counter.
        kps::setUniqueIdCounter(session(), c.counter);
        const Node node = m_logger.add(kps::TID_CHANNEL);
        c.hold(node);
        const Item item(node);
        EXPECT_EQ(kps::ensureUniqueId(item), c.id) << c.name;
        EXPECT_EQ(kps::uniqueId(item), c.id) << c.name;
        EXPECT_EQ(kps::uniqueIdCounter(session()), c.counterAfter) << c.name;
        EXPECT_EQ(item.hasValue(kps::VID_UNIQUE_ID32), c.wide) << c.name;
        EXPECT_EQ(item.hasValue(kps::VID_UNIQUE_ID16), !c.wide) << c.name;
    }
    const Item detached(m_logger.add(kps::TID_CHANNEL));
    BL5_detachItem(detached.handle());
    // A detached item gets no id. The call returns 0 and leaves the counter at 0x10000, where the
    // last case put it.
    EXPECT_EQ(kps::ensureUniqueId(detached), 0u);
    EXPECT_EQ(kps::uniqueIdCounter(session()), 0x10000u);
}

TEST_F(KpsIds, AnExhaustedCounterThrowsAndWritesNothing)
{
    // The next id would wrap to 0, which stands for "no id", so the call has to throw instead.
    kps::setUniqueIdCounter(session(), 0xFFFFFFFF);
    const Item item(m_logger.add(kps::TID_CHANNEL));
    EXPECT_THROW(
        {
            try
            {
                kps::ensureUniqueId(item);
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "Unique ID counter overflow");
                // Rethrown so that the surrounding EXPECT_THROW can check the type after the text
                // has been checked here.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(kps::uniqueId(item), 0u);
}

TEST_F(KpsIds, RenumberingACopyMapsIdsAndGuidKeys)
{
    Brindle5::Session scratch;
    const Node copy = rootOf(scratch.handle()).add(170);
    // This item and the next share one GUID key, to show that an old key maps to a single new one.
    const Node five = copy.add(171).u16(kps::VID_UNIQUE_ID16, 5).text(kps::VID_UUID_STR, "AAAA");
    const Node nine = copy.add(171).u16(kps::VID_UNIQUE_ID16, 9).text(kps::VID_UUID_STR, "AAAA");
    const Node inside =
        copy.add(kps::TID_REFERENCE).u16(kps::VID_REFERENCE_SLOT, 1).u16(kps::VID_UNIQUE_ID16, 9);
    // No item in the copy has id 7, so this reference points out of it.
    const Node outside =
        copy.add(kps::TID_REFERENCE).u16(kps::VID_REFERENCE_SLOT, 2).u16(kps::VID_UNIQUE_ID16, 7);
    const Node byGuid =
        copy.add(kps::TID_REFERENCE).u16(kps::VID_REFERENCE_SLOT, 3).text(kps::VID_UUID_STR, "AAAA");

    // Numbering continues after 100: 5 becomes 101 and 9 becomes 102. The last id used is returned
    // and also becomes the session's counter.
    EXPECT_EQ(kps::renumberCopy(Item(copy), 100), 102u);
    EXPECT_EQ(kps::uniqueId(Item(five)), 101u);
    EXPECT_EQ(kps::uniqueId(Item(nine)), 102u);
    // Follows its target from 9 to 102. The reference to 7 has no entry in the mapping and must
    // stay as it is, or it would lose its target outside the copy.
    EXPECT_EQ(kps::uniqueId(Item(inside)), 102u);
    EXPECT_EQ(kps::uniqueId(Item(outside)), 7u);
    const std::string key = Item(five).utf8(kps::VID_UUID_STR);
    // The replacement key is 32 characters long. Both items and the reference by GUID must receive
    // the same one, or the reference would no longer match.
    EXPECT_EQ(key.size(), 32u);
    EXPECT_NE(key, "AAAA");
    EXPECT_EQ(Item(nine).utf8(kps::VID_UUID_STR), key);
    EXPECT_EQ(Item(byGuid).utf8(kps::VID_UUID_STR), key);
    EXPECT_EQ(kps::uniqueIdCounter(scratch.handle()), 102u);
}

TEST_F(KpsIds, RepairRaisesTheCounterAndRenumbersDuplicates)
{
    // Ids below an item without one are found too.
    const Node plain = m_logger.add(170);
    plain.add(171).u16(kps::VID_UNIQUE_ID16, 40);
    const Node first7 = plain.add(171).u16(kps::VID_UNIQUE_ID16, 7);
    const Node second7 = m_logger.add(172).u16(kps::VID_UNIQUE_ID16, 7);
    // A record's id is a key, not an identity.
    m_logger.add(kps::TID_REFERENCE).u16(kps::VID_REFERENCE_SLOT, 1).u16(kps::VID_UNIQUE_ID16, 7);
    // Deliberately below the highest id in the tree, 40. Continuing from 12 could hand out ids
    // that are already taken.
    kps::setUniqueIdCounter(session(), 12);

    kps::repairUniqueIds(session());
    EXPECT_EQ(kps::uniqueId(Item(first7)), 7u);
    // The counter is first raised to 40, and the later holder of 7 then gets 41. The earlier
    // holder keeps its id.
    EXPECT_EQ(kps::uniqueId(Item(second7)), 41u);
    EXPECT_EQ(kps::uniqueIdCounter(session()), 41u);

    kps::SetupFile other;
    const Node logger(other.createLoggerItem());
    logger.add(171).u16(kps::VID_UNIQUE_ID16, 40);
    kps::setUniqueIdCounter(other.handle(), 12);
    kps::repairUniqueIds(other.handle());
    // Without duplicates the counter only rises to the highest id found, and no further id is used
    // up.
    EXPECT_EQ(kps::uniqueIdCounter(other.handle()), 40u);
}

TEST_F(KpsIds, ReferencesAreKeyedByIdInTheWidthTheIdNeeds)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    const Item small(m_logger.add(kps::TID_CHANNEL));
    const Item large(m_logger.add(kps::TID_CHANNEL));
    kps::setUniqueId(small, 12);
    kps::setUniqueId(large, 70000);
    channel.setReference(1, small);
    channel.setReference(2, large);
    // The key has the same width as the target's id: 12 fits 16 bits, 70000 needs 32.
    EXPECT_EQ(BL5_getReferenceVid(channel.handle(), 1), kps::VID_UNIQUE_ID16);
    EXPECT_EQ(BL5_getReferenceVid(channel.handle(), 2), kps::VID_UNIQUE_ID32);
    EXPECT_EQ(channel.reference(1), small);
    EXPECT_EQ(channel.reference(2), large);
    // Slot 1 changes from a 16-bit to a 32-bit key. The old record must be replaced, not joined by
    // a second one, which the count of 2 checks.
    channel.setReference(1, large);
    EXPECT_EQ(channel.reference(1), large);
    EXPECT_EQ(channel.childCount(kps::TID_REFERENCE), 2);
}

TEST_F(KpsIds, SettingTheSameTargetAgainRecordsNothing)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    const Item target(m_logger.add(kps::TID_CHANNEL));
    channel.setReference(1, target);
    // Attached only after the first setReference(), which does change the tree and would need an
    // open macro.
    m_setup.attachUndoHandler(history);
    // No macro is open: any change would throw.
    EXPECT_NO_THROW(channel.setReference(1, target));
    EXPECT_EQ(history.count(), 0);
}

TEST_F(KpsIds, ClearingInputsKeepsOtherSlots)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    const Item target(m_logger.add(kps::TID_CHANNEL));
    // Slots 1, 2 and 64 count as inputs and are cleared; 103 doesn't and must survive.
    for (const std::uint16_t slot : {1, 2, 103, 64})
        channel.setReference(slot, target);
    channel.clearInputs();
    ASSERT_EQ(channel.childCount(kps::TID_REFERENCE), 1);
    EXPECT_TRUE(channel.hasReferenceRecord(103));
}

TEST_F(KpsIds, ReferenceNamesComeFromTheRecordThenTheTarget)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    const Item target(m_logger.add(kps::TID_CHANNEL, "Speed"));
    channel.setReference(1, target);
    // setReference() keys the record by id, so it holds no name and the target's own name is used.
    EXPECT_EQ(channel.referenceName(1), "Speed");
    EXPECT_EQ(channel.referenceName(3), "");
    BL5_createReference(channel.handle(), 2, kps::VID_NAME, target.handle());
    // Overwrites the name in the record itself. No channel is called "Copy", so the result below
    // can only come from the record.
    Node(BL5_getReferenceSubtree(channel.handle(), 2)).text(kps::VID_NAME, "Copy");
    EXPECT_EQ(channel.referenceName(2), "Copy");
}

TEST_F(KpsIds, DisplayNamesFallBackToTheReferencedItemThenItsRecord)
{
    const Item channel(m_logger.add(kps::TID_CHANNEL));
    EXPECT_EQ(channel.displayName(), "");
    const Item target(m_logger.add(kps::TID_CHANNEL, "Speed"));
    BL5_createReference(channel.handle(), 1, kps::VID_NAME, target.handle());
    EXPECT_EQ(channel.displayName(), "Speed");
    // The record now holds a name of its own. After the target is deleted, it is the only source
    // left for the display name.
    Node(BL5_getReferenceSubtree(channel.handle(), 1)).text(kps::VID_NAME, "Recorded");
    BL5_deleteItem(target.handle());
    EXPECT_EQ(channel.displayName(), "Recorded");
    EXPECT_EQ(target.displayName(), "");
    EXPECT_EQ(Item(m_logger.add(kps::TID_CHANNEL, "Own")).displayName(), "Own");
}

TEST_F(KpsIds, RenamingKeepsNameKeyedReferencesAndUndoRestoresTheKeys)
{
    const Item target(m_logger.add(kps::TID_CHANNEL, "Speed"));
    const Item byName(m_logger.add(kps::TID_CHANNEL));
    const Item byId(m_logger.add(kps::TID_CHANNEL));
    // One reference by name and one by id to the same target: the rename has to rewrite the key of
    // the first, while the second needs no change.
    BL5_createReference(byName.handle(), 1, kps::VID_NAME, target.handle());
    byId.setReference(1, target);
    m_setup.attachUndoHandler(history);

    target.rename("Velocity");
    EXPECT_EQ(target.name(), "Velocity");
    EXPECT_EQ(byName.reference(1), target);
    EXPECT_EQ(byName.findReferenceRecord(1).utf8(kps::VID_NAME), "Velocity");
    EXPECT_EQ(byId.reference(1), target);
    // The new name and the rewritten key form one undo step, so a single undo() brings both back
    // and can't leave the key pointing at a name that's gone.
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.text(history.index(1, 0), ulvo::RoleText), "Rename Speed to Velocity");

    history.undo();
    EXPECT_EQ(target.name(), "Speed");
    EXPECT_EQ(byName.findReferenceRecord(1).utf8(kps::VID_NAME), "Speed");
    EXPECT_EQ(byName.reference(1), target);
}

TEST_F(KpsIds, ConvertedReferencesSurviveRenames)
{
    const Item target(m_logger.add(kps::TID_CHANNEL, "Speed"));
    const Item user(m_logger.add(kps::TID_CHANNEL));
    BL5_createReference(user.handle(), 1, kps::VID_NAME, target.handle());
    // Converts from the root downwards. The target had no id before and is given one, as the
    // 16-bit key shows.
    kps::convertReferencesToIds(Item(BL5_getRoot(session())));
    EXPECT_EQ(BL5_getReferenceVid(user.handle(), 1), kps::VID_UNIQUE_ID16);
    // Writes the name directly instead of through rename(), so no keys are adjusted. A reference
    // still keyed by "Speed" would be lost here.
    BL5_setUtf8(target.handle(), kps::VID_NAME, "Other");
    EXPECT_EQ(user.reference(1), target);
}

TEST_F(KpsIds, PruningDropsDanglingReferencesAndLogGroupEntries)
{
    const Item kept(m_logger.add(kps::TID_CHANNEL));
    Item gone(m_logger.add(kps::TID_CHANNEL));
    const Item user(m_logger.add(kps::TID_CHANNEL));
    user.setReference(1, kept);
    user.setReference(2, gone);
    const Node group = m_logger.add(kps::TID_LOG_GROUP);
    Item(group.add(kps::TID_SOURCE)).setReference(1, gone);
    Item(group.add(kps::TID_SOURCE)).setReference(1, kept);
    // Leaves the record in slot 2 of user and the first log group entry without a target.
    gone.remove();

    Item(m_logger).pruneReferences();
    EXPECT_TRUE(user.hasReferenceRecord(1));
    EXPECT_FALSE(user.hasReferenceRecord(2));
    // For a log group the whole source entry goes, not just its reference; for the channel above,
    // only the dangling record does.
    ASSERT_EQ(BL5_getItemCount(group, kps::TID_SOURCE), 1);
    EXPECT_EQ(Item(BL5_getItem(group, kps::TID_SOURCE, 0)).reference(1), kept);
}

TEST_F(KpsIds, SourceTests)
{
    const Item a(m_logger.add(kps::TID_CHANNEL, "A"));
    const Item b(m_logger.add(kps::TID_CHANNEL, "B"));
    const Item c(m_logger.add(kps::TID_CHANNEL, "C"));
    c.setReference(1, a);
    b.setReference(1, c);
    // A feeds C and C feeds B, so A is a source of B through one item in between. dependsOn() asks
    // the same question from the other end.
    EXPECT_TRUE(a.isSourceOf(b));
    EXPECT_TRUE(a.isSourceOfChecked(b));
    EXPECT_FALSE(b.isSourceOf(a));
    EXPECT_TRUE(b.dependsOn(a));
    EXPECT_FALSE(a.dependsOn(b));

    // B's input C has B as its input: the checked test names the items.
    c.setReference(2, b);
    // D is connected to nothing. The search from B therefore can't stop early at a match and has
    // to go round the loop B, C, B.
    const Item d(m_logger.add(kps::TID_CHANNEL, "D"));
    try
    {
        d.isSourceOfChecked(b);
        ADD_FAILURE() << "no loop reported";
    }
    catch (const kps::CircularSourceReferenceException& e)
    {
        // The item asked about comes first, then the one at which the loop was noticed.
        EXPECT_EQ(e.message(), "'D': Circular reference detected 'B'");
    }
    // The unchecked walks end on the stored loop.
    EXPECT_FALSE(d.isSourceOf(b));
    EXPECT_FALSE(b.dependsOn(d));
    // A is still found through C, although C is part of the loop.
    EXPECT_TRUE(b.dependsOn(a));
}

TEST_F(KpsIds, AnAncestorInTheSameLoggingUnitIsASource)
{
    // 6138: the unit may hold items logged with it.
    const Node unit = m_logger.add(240, "Unit");
    unit.u8(kps::VID_LOGGING_UNIT, 1).u8(6138, 1);
    const Node inner = unit.add(241, "Inner");
    // No reference links the two; being an ancestor within the unit is enough. The next two cases
    // each leave out one or both of the values set above, and the relation no longer holds.
    EXPECT_TRUE(Item(unit).isSourceOf(Item(inner)));
    EXPECT_TRUE(Item(unit).isSourceOfChecked(Item(inner)));
    const Node loose = m_logger.add(240, "Loose");
    EXPECT_FALSE(Item(loose).isSourceOf(Item(loose.add(241))));
    const Node closed = m_logger.add(240, "Closed");
    closed.u8(kps::VID_LOGGING_UNIT, 1);
    EXPECT_FALSE(Item(closed).isSourceOf(Item(closed.add(241))));
}

TEST_F(KpsIds, TheLoggingUnitIsFoundOnlyThroughParentsThatMayHoldOne)
{
    const Node message = m_logger.add(245, "Message");
    message.u8(kps::VID_LOGGING_UNIT, 1);
    const Node signal = message.add(246, "Signal");
    // The search stops at the signal, which isn't a unit itself and holds no 6138, so the message
    // above it isn't reached.
    EXPECT_EQ(kps::loggingUnitOf(Item(signal.add(241))), Item());
    // Starting from the signal, the message is its direct parent and is found although 6138 is
    // absent there.
    EXPECT_EQ(kps::loggingUnitOf(Item(signal)), Item(message));
    signal.u8(6138, 1);
    // With 6138 set on the signal, the search passes through it and goes on to the message.
    EXPECT_EQ(kps::loggingUnitOf(Item(signal.add(241))), Item(message));
    EXPECT_EQ(kps::loggingUnitOf(Item(message)), Item(message));
    message.u8(6138, 0);
    // A stored 0 isn't the same as an absent value: the message is now no longer found from its
    // child.
    EXPECT_EQ(kps::loggingUnitOf(Item(message.add(241))), Item());
}

TEST_F(KpsIds, LogGroupsLogAnItemDirectlyOrThroughAnAncestor)
{
    const Node bus = m_logger.add(240, "Bus");
    const Item signal(bus.add(241, "Signal"));
    const Node byAncestor = m_logger.add(kps::TID_LOG_GROUP);
    const Node direct = m_logger.add(kps::TID_LOG_GROUP);
    // A group whose source entry refers to nothing, which must not appear in the results below.
    m_logger.add(kps::TID_LOG_GROUP).add(kps::TID_SOURCE);
    // Only the bus is logged here. The signal counts as logged because the bus is its parent.
    Item(byAncestor.add(kps::TID_SOURCE)).setReference(1, Item(bus));
    kps::LoggingConfig config(signal);
    EXPECT_EQ(config.logGroups(), std::vector<Item>{Item(byAncestor)});
    Item(direct.add(kps::TID_SOURCE)).setReference(1, signal);
    // Unchanged until marked stale.
    EXPECT_EQ(config.logGroups().size(), 1u);
    config.markStale();
    EXPECT_EQ(config.logGroups(), (std::vector<Item>{Item(byAncestor), Item(direct)}));
    // Reading the groups after markStale() has rebuilt the list and cleared the mark.
    EXPECT_FALSE(config.isStale());
}

// The index must answer as the storage's own search does, through every edit a preparation makes.
TEST_F(KpsIds, AnIndexedReferenceResolvesAsTheStorageDoes)
{
    const Item a(m_logger.add(kps::TID_CHANNEL, "a"));
    const Item twin(m_logger.add(kps::TID_CHANNEL, "twin"));
    const Item near(twin.appendChild(kps::TID_CHANNEL));
    const Item far(m_logger.add(kps::TID_CHANNEL));
    const Item solo(m_logger.add(kps::TID_CHANNEL));
    // Also gives a the id that is copied to twin below.
    near.setReference(1, a);
    far.setReference(1, a);
    far.setReference(4, solo);
    // Two holders of one id: the nearest scope wins.
    kps::setUniqueId(twin, kps::uniqueId(a));
    const Item byName(m_logger.add(kps::TID_CHANNEL));
    BL5_createReference(byName.handle(), 2, kps::VID_NAME, a.handle());
    const auto storage = [](const Item& item, std::uint16_t slot)
    {
        const Item target(BL5_getReference(item.handle(), slot));
        // The storage may return an item that is no longer attached. It is turned into an empty
        // Item so that it compares equal to what reference() returns for no target.
        return target.isAttached() ? target : Item();
    };
    const auto expectResolves = [&](const Item& item, std::uint16_t slot, const Item& target)
    {
        EXPECT_EQ(storage(item, slot), target);
        EXPECT_EQ(item.reference(slot), target);
    };

    // While this object lives, reference() on items below the logger uses it, so the checks
    // compare the index with the storage's search.
    const kps::ReferenceIndex index(m_logger.item());
    // near lies inside twin, so twin is the nearest holder of the shared id. far lies outside and
    // gets a.
    expectResolves(near, 1, twin);
    expectResolves(far, 1, a);
    expectResolves(byName, 2, a);
    expectResolves(far, 7, Item());

    // Ids handed out and changed after the index was built.
    const Item fresh(m_logger.add(kps::TID_CHANNEL));
    // fresh receives its id only now, so the index has to learn of a key that didn't exist when it
    // was built.
    far.setReference(2, fresh);
    expectResolves(far, 2, fresh);
    const Item moved(m_logger.add(kps::TID_CHANNEL));
    far.setReference(3, moved);
    // moved takes over the id of fresh. Slot 2 then has two holders and stays with fresh, while
    // slot 3 still stores the old id of moved, which nothing holds any more.
    kps::setUniqueId(moved, kps::uniqueId(fresh));
    expectResolves(far, 2, fresh);
    expectResolves(far, 3, Item());
    // Holders deleted.
    BL5_deleteItem(twin.handle());
    // One of two holders is gone, and the other must still be found. For solo, deleted next, there
    // is no second holder and the result is empty.
    expectResolves(far, 1, a);
    expectResolves(far, 4, solo);
    BL5_deleteItem(solo.handle());
    expectResolves(far, 4, Item());
}

TEST_F(KpsIds, AnIndexResolvesManyItemsAtOnceAsOneByOne)
{
    const Item a(m_logger.add(kps::TID_CHANNEL, "a"));
    const Item twin(m_logger.add(kps::TID_CHANNEL, "twin"));
    const Item gone(m_logger.add(kps::TID_CHANNEL));
    const Item renumbered(m_logger.add(kps::TID_CHANNEL));
    std::vector<Item> items;
    // Adds a channel that refers to the target in slot 1 and queues it for the bulk query.
    const auto referring = [&](const Item& target)
    {
        const Item item(m_logger.add(kps::TID_CHANNEL));
        item.setReference(1, target);
        items.push_back(item);
        return item;
    };
    referring(a);
    referring(twin);
    referring(gone);
    referring(renumbered);
    const Item byName(m_logger.add(kps::TID_CHANNEL));
    BL5_createReference(byName.handle(), 1, kps::VID_NAME, a.handle());
    items.push_back(byName);
    items.push_back(Item(m_logger.add(kps::TID_CHANNEL)));
    const kps::ReferenceIndex index(m_logger.item());
    // A key held twice, a holder deleted and one whose id changed, after the index was built.
    kps::setUniqueId(Item(m_logger.add(kps::TID_CHANNEL)), kps::uniqueId(twin));
    BL5_deleteItem(gone.handle());
    kps::setUniqueId(renumbered, 0xFFF0);

    std::vector<BL5_Item> handles;
    for (const Item& item : items)
        handles.push_back(item.handle());
    // Results come back in the order of the handles, one for each, so they can be matched by
    // position.
    const std::vector<std::optional<Item>> targets = index.resolveEach(handles, 1);
    ASSERT_EQ(targets.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(targets[i], index.resolve(items[i], 1)) << i;
    EXPECT_EQ(targets.front(), a);
    EXPECT_EQ(targets.back(), Item()) << "no reference: nothing to search for";
}

// A preparation ends its index early to free the map elsewhere; only the innermost can end so.
TEST_F(KpsIds, AnIndexEndedEarlyHandsOverItsMapAndIsNoLongerActive)
{
    const Item a(m_logger.add(kps::TID_CHANNEL, "a"));
    const Item far(m_logger.add(kps::TID_CHANNEL));
    far.setReference(1, a);
    // Held in optionals so that the test can choose when each one is destroyed, independently of
    // scope.
    std::optional<kps::ReferenceIndex> outer(std::in_place, m_logger.item());
    std::optional<kps::ReferenceIndex> inner(std::in_place, m_logger.item());
    EXPECT_TRUE(outer->end().items.empty()) << "not the innermost: it keeps its map";
    EXPECT_EQ(kps::ReferenceIndex::activeFor(a), &*inner);
    // The innermost index hands over a filled map and stops being active at once, before its
    // destruction, which makes outer the active one again.
    EXPECT_FALSE(inner->end().items.empty());
    EXPECT_EQ(kps::ReferenceIndex::activeFor(a), &*outer);
    {
        // Made after the early end, it stays active through the ended one's destruction.
        const kps::ReferenceIndex later(m_logger.item());
        // Destroying an index that has already ended must not remove the one that became active
        // after it.
        inner.reset();
        EXPECT_EQ(kps::ReferenceIndex::activeFor(a), &later);
        EXPECT_EQ(far.reference(1), a);
    }
    EXPECT_EQ(kps::ReferenceIndex::activeFor(a), &*outer);
    outer.reset();
    EXPECT_EQ(kps::ReferenceIndex::activeFor(a), nullptr);
    // With no index active, the reference resolves through the storage's own search again.
    EXPECT_EQ(far.reference(1), a);
}

} // namespace
} // namespace ryn::testing
