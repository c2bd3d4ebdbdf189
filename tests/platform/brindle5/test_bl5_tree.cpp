/*
 * Exercises the BL5 item tree through its C calls: handle lifetimes, structural edits, copies,
 * subtree walks, references and the undo hook. A ScopedSession owns each tree, and item handles go
 * stale once their item is deleted or the session is closed. Many tests compute the expected
 * answer a second way, with simple calls such as BL5_getItem or BL5_getChildList, and compare it
 * with the call under test. Where two routes must do the same, each runs on a fresh session and
 * the saved images are compared. Hooks switch undo off around the real call and on again
 * afterwards.
 */
#include "bl5_test_support.h"
#include "scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using bl5test::appendChild;
using bl5test::ScopedSession;

TEST(Bl5Handles, StaleHandlesAnswerNothingAfterDeleteDetachAndRelease)
{
    // The handles are declared outside the block so that they outlive the session and can be tried
    // after it has closed.
    BL5_Item child = nullptr;
    BL5_Item grandChild = nullptr;
    BL5_Session released = nullptr;
    {
        ScopedSession session;
        released = session.get();
        child = appendChild(session.root(), 5);
        grandChild = appendChild(child, 6);
        bl5test::setNumber<uint16_t>(grandChild, 8000, 7);
        // Detaching takes the whole subtree out of the tree but keeps it alive: the parent no
        // longer counts the child, while values below it can still be read and a restore brings
        // everything back.
        ASSERT_EQ(BL5_detachItem(child), BL5_OK);
        EXPECT_TRUE(BL5_isItemDetached(child));
        EXPECT_TRUE(BL5_isItemDetached(grandChild)) << "under a detached item";
        EXPECT_EQ(bl5test::getNumber<uint16_t>(grandChild, 8000), 7) << "detached items stay readable";
        EXPECT_EQ(BL5_getItemCount(session.root(), 5), 0);
        ASSERT_EQ(BL5_restoreItem(child), BL5_OK);
        EXPECT_FALSE(BL5_isItemDetached(grandChild));
        ASSERT_EQ(BL5_deleteItem(child), BL5_OK);
        EXPECT_TRUE(BL5_isItemDetached(grandChild));
        // Deleting the child took the grandchild with it, so a handle that was never deleted
        // itself is refused as well. The child cannot be restored either, unlike after a detach.
        EXPECT_EQ(BL5_setValue(grandChild, 8000, "\1\0", 2), BL5_ERR_INVALID_HANDLE);
        EXPECT_EQ(BL5_getValueSize(grandChild, 8000), 0u);
        EXPECT_EQ(BL5_restoreItem(child), BL5_ERR_INVALID_HANDLE);
        EXPECT_EQ(BL5_deleteItem(session.root()), BL5_ERR_INVALID_ARGUMENT);
    }
    // The session is closed here. Even the question for its last error is answered with the
    // invalid handle code, and item calls give the same empty answers as after a deletion.
    EXPECT_EQ(BL5_getRoot(released), nullptr);
    EXPECT_EQ(BL5_lastError(released), BL5_ERR_INVALID_HANDLE);
    EXPECT_EQ(BL5_getItemCount(child, 6), 0);
    EXPECT_EQ(BL5_appendItems(child, 6, 1), BL5_ERR_INVALID_HANDLE);
    EXPECT_TRUE(BL5_isItemDetached(child));
    EXPECT_EQ(BL5_getItemSession(child), nullptr);
    // A new session reusing the slots does not revive old handles.
    ScopedSession next;
    appendChild(next.root(), 5);
    EXPECT_EQ(BL5_getParent(child), nullptr);
    EXPECT_EQ(BL5_getTid(grandChild, nullptr), 0);
    EXPECT_EQ(BL5_addRefCount(released), -1);
}

// Every call on a deleted item answers as for a stale handle, and the session's last error says
// why, also after an earlier call had succeeded.
TEST(Bl5Handles, DeletedItemsAnswerNothingAndTheLastErrorSaysSo)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item item = appendChild(root, 5);
    BL5_Item child = appendChild(item, 6);
    appendChild(item, 6);
    // Gives the child a value 1063, so that there is a value handle to try after the deletion.
    BL5_allocData(child, 4);
    int client = 0;
    BL5_setClientPtr(child, &client);
    // Value and group handles have to be fetched while the item lives; afterwards there would be
    // nothing left to get them from.
    BL5_Value data = BL5_valueHandle(child, 1063);
    BL5_Group group = BL5_getGroup(item, 6);
    ASSERT_EQ(BL5_deleteItem(item), BL5_OK);

    char buffer[4];
    // One row is one call with the answer it must give. The lambda widens to long long so that
    // error codes, counts and type ids share one table, and calls returning pointers are reduced
    // to whether the pointer is non-null.
    struct Call
    {
        const char* name;
        std::function<long long()> call;
        long long answer;
    };
    const Call calls[] = {
        {"getTid", [&] { return BL5_getTid(child, nullptr); }, 0},
        {"getTid index",
         [&]
         {
             // Starts at 7 so that the expected -1 can only come from the call writing the index.
             int32_t index = 7;
             BL5_getTid(child, &index);
             return index;
         },
         -1},
        {"getParent", [&] { return BL5_getParent(child) != nullptr; }, 0},
        {"getItemSession", [&] { return BL5_getItemSession(item) != nullptr; }, 0},
        {"getClientPtr", [&] { return BL5_getClientPtr(child) != nullptr; }, 0},
        {"setClientPtr", [&] { return BL5_setClientPtr(child, &client); }, BL5_ERR_INVALID_HANDLE},
        {"getItemCount", [&] { return BL5_getItemCount(item, 6); }, 0},
        {"groupTid", [&] { return BL5_groupTid(group); }, 0},
        {"itemParentGroup", [&] { return BL5_itemParentGroup(child) != nullptr; }, 0},
        {"setValue", [&] { return bl5test::setNumber<uint16_t>(child, 8000, 1); }, BL5_ERR_INVALID_HANDLE},
        {"setUtf8", [&] { return BL5_setUtf8(child, 1002, "x"); }, BL5_ERR_INVALID_HANDLE},
        {"deleteValue", [&] { return BL5_deleteValue(child, 1063); }, BL5_ERR_INVALID_HANDLE},
        {"appendItems", [&] { return BL5_appendItems(item, 6, 1); }, BL5_ERR_INVALID_HANDLE},
        {"moveItem", [&] { return BL5_moveItem(child, 0); }, BL5_ERR_INVALID_HANDLE},
        {"changeTid", [&] { return BL5_changeTid(child, 7); }, BL5_ERR_INVALID_HANDLE},
        {"deleteItem", [&] { return BL5_deleteItem(child); }, BL5_ERR_INVALID_HANDLE},
        {"readValue", [&] { return BL5_readValue(session.get(), data, 0, buffer, 4); },
         BL5_ERR_INVALID_HANDLE},
        {"writeValue", [&] { return BL5_writeValue(session.get(), data, 0, "abcd", 4); },
         BL5_ERR_INVALID_HANDLE},
    };
    for (const Call& c : calls)
    {
        // A successful call on the root first resets the last error to "No error". Without it, the
        // error of the row before would still be there and a call that sets none would pass
        // unnoticed.
        ASSERT_EQ(BL5_setUtf8(root, 1002, "ok"), BL5_OK);
        ASSERT_STREQ(BL5_lastErrorString(session.get()), "No error");
        EXPECT_EQ(c.call(), c.answer) << c.name;
        // Getters set the error too, which lets a caller tell the 0 of a deleted item from the 0
        // of a group that is merely empty.
        EXPECT_EQ(BL5_lastError(session.get()), BL5_ERR_INVALID_HANDLE) << c.name;
        EXPECT_NE(std::string(BL5_lastErrorString(session.get())).find("deleted"), std::string::npos)
            << c.name;
    }
    EXPECT_TRUE(BL5_isItemDetached(child));
    EXPECT_EQ(BL5_getRoot(session.get()), root);
    EXPECT_EQ(BL5_getItemCount(root, 5), 0);
}

// New items take the room of deleted items' values: they must hold only their own, in the order
// set, and the deleted items keep answering nothing.
TEST(Bl5Handles, ItemsMadeAfterDeletionsHoldOnlyTheirOwnValues)
{
    ScopedSession session;
    BL5_Item root = session.root();
    std::vector<BL5_Item> gone;
    for (int i = 0; i < 3; ++i)
    {
        BL5_Item item = appendChild(root, 5);
        for (uint16_t vid = 8000; vid < 8006; ++vid)
            bl5test::setNumber<uint16_t>(item, vid, static_cast<uint16_t>(vid + i));
        // The deleted 8002 leaves a gap inside the list, so the room handed back later is not just
        // a run of live values.
        ASSERT_EQ(BL5_deleteValue(item, 8002), BL5_OK) << "a deleted value keeps its place";
        gone.push_back(item);
    }
    // One item goes through BL5_deleteItem and the other two through BL5_deleteItems, so both ways
    // of giving room back are followed by reuse.
    ASSERT_EQ(BL5_deleteItem(gone[0]), BL5_OK);
    ASSERT_EQ(BL5_deleteItems(root, 5), BL5_OK);
    std::vector<BL5_Item> made;
    for (int i = 0; i < 4; ++i)
    {
        BL5_Item item = appendChild(root, 6);
        bl5test::setNumber<uint16_t>(item, 8011, static_cast<uint16_t>(i));
        bl5test::setNumber<uint16_t>(item, 8010, static_cast<uint16_t>(10 + i));
        made.push_back(item);
    }
    // Item 1 held 8011 and 8010. Removing 8011, adding 8012 and setting 8011 again gives 8011,
    // 8010, 8012: a value that returns takes its former place instead of going to the end.
    ASSERT_EQ(BL5_deleteValue(made[1], 8011), BL5_OK);
    bl5test::setNumber<uint16_t>(made[1], 8012, 7);
    bl5test::setNumber<uint16_t>(made[1], 8011, 5);
    const auto valueList = [](BL5_Item item)
    {
        // The first call has no buffer and only answers the count; the second fills the vector
        // sized by it.
        std::vector<uint16_t> vids(static_cast<std::size_t>(BL5_getValueList(item, nullptr, 0)));
        BL5_getValueList(item, vids.data(), static_cast<int>(vids.size()));
        return vids;
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(valueList(made[i]),
                  (i == 1 ? std::vector<uint16_t>{8011, 8010, 8012} : std::vector<uint16_t>{8011, 8010}))
            << i;
        EXPECT_EQ(bl5test::getNumber<uint16_t>(made[i], 8010), 10 + i);
        EXPECT_EQ(bl5test::getNumber<uint16_t>(made[i], 8011), i == 1 ? 5 : i);
    }
    for (BL5_Item item : gone)
    {
        EXPECT_TRUE(BL5_isItemDetached(item));
        EXPECT_EQ(BL5_getValueSize(item, 8000), 0u);
        EXPECT_EQ(BL5_getValueList(item, nullptr, 0), 0);
    }
}

// Tens of thousands of items, lists grown past every room size and rooms handed back and taken
// again: each item still holds exactly its own values, in memory and after a round trip.
TEST(Bl5Handles, ManyItemsAndLongValueListsKeepTheirOwnValuesThroughReuse)
{
    ScopedSession session;
    BL5_Item root = session.root();
    // The values depend on the key, so a list mixed up with a neighbour's shows. Short lists have
    // at most 7 values: key 3 writes from 21 and key 4 from 28. Large products are cut to 16 bits,
    // and the check below makes the same cut.
    const auto fill = [](BL5_Item item, int key, int count)
    {
        for (int v = 0; v < count; ++v)
            bl5test::setNumber<uint16_t>(item, static_cast<uint16_t>(8000 + v),
                                         static_cast<uint16_t>(key * 7 + v));
    };
    const auto holds = [](BL5_Item item, int key, int count)
    {
        if (BL5_getValueList(item, nullptr, 0) != count)
            return false;
        for (int v = 0; v < count; ++v)
            if (bl5test::getNumber<uint16_t>(item, static_cast<uint16_t>(8000 + v)) !=
                static_cast<uint16_t>(key * 7 + v))
                return false;
        return true;
    };
    // Every 500th item holds a list too long for the arena's rooms.
    const auto countOf = [](int key) { return key % 500 == 0 ? 90 : 1 + key % 7; };
    std::vector<BL5_Item> items;
    for (int key = 0; key < 20000; ++key)
    {
        items.push_back(appendChild(root, key % 2 == 0 ? 5 : 6));
        fill(items.back(), key, countOf(key));
    }
    // This frees the 10000 items with even keys. As every multiple of 500 is even, the long lists
    // made so far are given back here along with the short ones, before 10000 new items ask for
    // room.
    ASSERT_EQ(BL5_deleteItems(root, 5), BL5_OK);
    for (int key = 20000; key < 30000; ++key)
    {
        items.push_back(appendChild(root, 7));
        fill(items.back(), key, countOf(key));
    }
    int wrong = 0;
    // Below 20000 only the odd keys survived, hence steps of two there and of one later.
    // Mismatches are counted so that a failure gives a single line and not thousands.
    for (int key = 1; key < 30000; key += key < 20000 ? 2 : 1)
        wrong += holds(items[static_cast<std::size_t>(key)], key, countOf(key)) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
    ScopedSession copy;
    ASSERT_EQ(bl5test::openMemory(copy.get(), bl5test::saveToMemory(session.get())), BL5_OK);
    bl5test::expectSameTree(session.root(), copy.root());
}

// A document opened into a session takes the emptied lists of the items the session made; the
// session still goes without touching memory it gave back.
TEST(Bl5Handles, AnOpenedTreeTakingTheMadeItemsRoomOutlivesNothing)
{
    ScopedSession plain;
    appendChild(plain.root(), 5);
    const std::vector<unsigned char> image = bl5test::saveToMemory(plain.get());
    ScopedSession session;
    for (int i = 0; i < 100; ++i)
        bl5test::setNumber<uint16_t>(appendChild(session.root(), 6), 8000, 1);
    // Opening replaces the 100 items made above with the tree of the image, which has one child of
    // type 5.
    ASSERT_EQ(bl5test::openMemory(session.get(), image), BL5_OK);
    BL5_Item opened = BL5_getItem(session.root(), 5, 0);
    ASSERT_NE(opened, nullptr);
    // A write to an opened item makes its list change after the rooms have changed hands, so that
    // the closing below meets a list used by both.
    bl5test::setNumber<uint16_t>(opened, 8001, 2);
    EXPECT_EQ(bl5test::getNumber<uint16_t>(opened, 8001), 2);
    // Closing is the step under test, so it is done here explicitly and after the opened tree has
    // been written to.
    session.release();
}

// Lookups take no lock: handles made and freed on other threads never give a reader a wrong item.
TEST(Bl5Handles, LookupsStayRightWhileOtherThreadsMakeAndFreeHandles)
{
    ScopedSession session;
    BL5_Item stable = appendChild(session.root(), 5);
    bl5test::setNumber<uint16_t>(stable, 8000, 42);
    // The session of this handle closes at the end of the block, so the handle is already stale
    // when the other thread starts taking and freeing slots.
    BL5_Item stale = nullptr;
    {
        ScopedSession gone;
        stale = appendChild(gone.root(), 5);
    }
    std::atomic<bool> stop{false};
    // Opens and closes whole sessions with 50 items each until told to stop, which keeps handles
    // coming and going while the main thread looks up.
    std::thread churn(
        [&]
        {
            while (!stop)
            {
                ScopedSession other;
                for (int i = 0; i < 50; ++i)
                    appendChild(other.root(), 9);
            }
        });
    // The result is collected in a flag and checked after the join. An ASSERT in the loop would
    // leave the test with the thread still joinable, and destroying such a std::thread ends the
    // process.
    bool right = true;
    for (int i = 0; i < 200000 && right; ++i)
        right = bl5test::getNumber<uint16_t>(stable, 8000) == 42 && BL5_getItemCount(stale, 5) == 0 &&
                BL5_getParent(stable) == session.root();
    stop = true;
    churn.join();
    EXPECT_TRUE(right);
}

// Room readied ahead is faulted in on a thread of the storage's own: the items made in it hold
// what a session without it holds, and a session may go while the thread still works.
TEST(Bl5Handles, ItemsMadeInRoomReadiedAheadMatchThoseMadeWithout)
{
    // Builds the same tree each time; only the calls to BL5_readyRoom differ, and 0 means none.
    // With 30000 the room is readied once, at key 0, and the items run far past the 10000 asked
    // for. With 7000 it is readied at 0, 7000, 14000, 21000 and 28000, each time before the last
    // 10000 are used up.
    const auto build = [](BL5_Session session, int readyEvery)
    {
        for (int key = 0; key < 30000; ++key)
        {
            if (readyEvery != 0 && key % readyEvery == 0)
            {
                EXPECT_EQ(BL5_readyRoom(session, 10000), BL5_OK);
            }
            BL5_Item item = appendChild(BL5_getRoot(session), static_cast<uint16_t>(5 + key % 3));
            for (int v = 0; v < 1 + key % 5; ++v)
                bl5test::setNumber<uint32_t>(item, static_cast<uint16_t>(8000 + v),
                                             static_cast<uint32_t>(key + v));
            // Every 1000th item holds a text too long for the arena's rooms.
            if (key % 1000 == 0)
                BL5_setUtf8(item, 1002, std::string(5000, 'x').c_str());
        }
    };
    ScopedSession plain;
    build(plain.get(), 0);
    for (const int readyEvery : {30000, 7000})
    {
        ScopedSession readied;
        build(readied.get(), readyEvery);
        // Equal bytes mean the same items, values and order, so readying room may change the speed
        // but nothing in the document.
        EXPECT_EQ(bl5test::saveToMemory(readied.get()), bl5test::saveToMemory(plain.get())) << readyEvery;
    }
    ScopedSession gone;
    // Even the largest count is accepted, and the session is released straight after, without
    // waiting for the room.
    EXPECT_EQ(BL5_readyRoom(gone.get(), INT_MAX), BL5_OK);
    gone.release();
    EXPECT_EQ(BL5_readyRoom(nullptr, 10), BL5_ERR_INVALID_HANDLE);
    EXPECT_EQ(BL5_readyRoom(plain.get(), -1), BL5_ERR_INVALID_ARGUMENT);
}

TEST(Bl5Handles, HandlesOfAnotherSessionAreRefused)
{
    ScopedSession a;
    ScopedSession b;
    BL5_Item item = appendChild(a.root(), 5);
    BL5_allocData(item, 8);
    BL5_Value value = BL5_valueHandle(item, 1063);
    char buffer[8];
    // The value handle is alive, only not in this session, so the code differs from that of a
    // stale handle. The same read through its own session succeeds.
    EXPECT_EQ(BL5_readValue(b.get(), value, 0, buffer, 8), BL5_ERR_OTHER_SESSION);
    EXPECT_EQ(BL5_readValue(a.get(), value, 0, buffer, 8), BL5_OK);
    EXPECT_EQ(BL5_createReference(appendChild(b.root(), 5), 1, 1002, item), nullptr);
    // An arbitrary number in place of a handle must be answered with an error as well.
    EXPECT_EQ(BL5_readValue(a.get(), reinterpret_cast<BL5_Value>(uintptr_t{12345}), 0, buffer, 8),
              BL5_ERR_INVALID_HANDLE);
}

TEST(Bl5Tree, IndexesMovesTypeChangesAndGroups)
{
    ScopedSession session;
    BL5_Item root = session.root();
    ASSERT_EQ(BL5_appendItems(root, 9, 3), BL5_OK);
    ASSERT_EQ(BL5_appendItems(root, 4, 1), BL5_OK);
    // An append with type id 1000 is refused and adds no group, so the type list further down
    // still has two entries.
    EXPECT_EQ(BL5_appendItems(root, 1000, 1), BL5_ERR_INVALID_ARGUMENT);
    BL5_Item first = BL5_getItem(root, 9, 0);
    // Both 0xFFFF and -1 stand for the last item, index 2 of the three, while a plain index past
    // the end gives null.
    BL5_Item last = BL5_getItem(root, 9, 0xFFFF);
    EXPECT_EQ(BL5_getItem(root, 9, -1), last);
    EXPECT_EQ(BL5_getItem(root, 9, 3), nullptr);
    int32_t index = 0;
    EXPECT_EQ(BL5_getTid(last, &index), 9);
    EXPECT_EQ(index, 2);
    // The root sits in no group, which shows as type 0 and index -1.
    EXPECT_EQ(BL5_getTid(root, &index), 0);
    EXPECT_EQ(index, -1);
    // For a move, -1 means the end: the first item goes from index 0 to 2, and the next move takes
    // it back.
    ASSERT_EQ(BL5_moveItem(first, -1), BL5_OK);
    BL5_getTid(first, &index);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(BL5_moveItem(first, 0), BL5_OK);
    EXPECT_EQ(BL5_getItem(root, 9, 0), first);

    uint16_t types[4] = {};
    ASSERT_EQ(BL5_getTypeList(root, types, 4), 2);
    EXPECT_EQ(types[0], 9);
    BL5_Group nines = BL5_getGroup(root, 9);
    EXPECT_EQ(BL5_groupIndex(nines), 0);
    // Groups are listed in the order their first items were appended, here 9 and then 4. Moving
    // the group to index 1 turns that round, and the group handle stays good through the move.
    ASSERT_EQ(BL5_moveGroupIndex(nines, 1), BL5_OK);
    EXPECT_EQ(BL5_getTypeListItem(root, 0), 4);
    EXPECT_EQ(BL5_groupParentItem(nines), root);
    EXPECT_EQ(BL5_itemParentGroup(first), nines);
    EXPECT_EQ(BL5_groupItem(nines, 0), first);

    // Changing the type takes the item out of group 9 and puts it at the end of group 4, where it
    // becomes index 1.
    ASSERT_EQ(BL5_changeTid(first, 4), BL5_OK);
    EXPECT_EQ(BL5_getItem(root, 4, 1), first);
    EXPECT_EQ(BL5_getItemCount(root, 9), 2);

    BL5_Item only = BL5_getItem(root, 4, 0);
    BL5_Group fours = BL5_getGroup(root, 4);
    // Deleting the two items of type 4 removes their group too. Its old handle then counts 0
    // items, and the type list is left with 9 alone.
    ASSERT_EQ(BL5_deleteItems(root, 4), BL5_OK);
    EXPECT_EQ(BL5_getGroup(root, 4), nullptr);
    EXPECT_EQ(BL5_groupItemCount(fours), 0);
    EXPECT_TRUE(BL5_isItemDetached(only));
    EXPECT_EQ(BL5_getTypeList(root, nullptr, 0), 1);
}

TEST(Bl5Tree, MovesStayWithinTheGroupAndKeepTheGroupsInPlace)
{
    ScopedSession session;
    BL5_Item root = session.root();
    ASSERT_EQ(BL5_appendItems(root, 4, 1), BL5_OK);
    ASSERT_EQ(BL5_appendItems(root, 9, 3), BL5_OK);
    // If the group were dropped as soon as its only item is taken out, type 4 would come back
    // behind type 9. The type list must not change.
    ASSERT_EQ(BL5_moveItem(BL5_getItem(root, 4, 0), 0), BL5_OK);
    EXPECT_EQ(BL5_getTypeListItem(root, 0), 4) << "the only item of a group moved onto itself";
    BL5_Item first = BL5_getItem(root, 9, 0);
    BL5_Item last = BL5_getItem(root, 9, 2);
    // With the items called 0, 1, 2 the first move gives 1, 2, 0 and the second, of item 2 to the
    // front, gives 2, 1, 0. The first item therefore stays last.
    ASSERT_EQ(BL5_moveItem(first, 7), BL5_OK);
    int32_t index = -1;
    BL5_getTid(first, &index);
    EXPECT_EQ(index, 2) << "an index past the end is the end";
    ASSERT_EQ(BL5_moveItem(last, 0), BL5_OK);
    EXPECT_EQ(BL5_getItem(root, 9, 0), last);
    EXPECT_EQ(BL5_getItem(root, 9, 2), first);
}

// The children one call lists are those the type list and the items of each type give, in order.
TEST(Bl5Tree, AChildListFollowsTheTypeListAndEachTypesItems)
{
    ScopedSession session;
    BL5_Item root = session.root();
    // Asks for the count, then for the handles, and checks that both calls name the same number.
    const auto listed = [](BL5_Item item)
    {
        std::vector<BL5_Item> children(static_cast<size_t>(BL5_getChildList(item, nullptr, 0)));
        EXPECT_EQ(BL5_getChildList(item, children.data(), static_cast<int>(children.size())),
                  static_cast<int>(children.size()));
        return children;
    };
    // Builds the list the slow way, type by type and index by index, to have something independent
    // to compare with.
    const auto expected = [](BL5_Item item)
    {
        std::vector<BL5_Item> children;
        for (int t = 0; t < BL5_getTypeList(item, nullptr, 0); ++t)
        {
            const uint16_t tid = BL5_getTypeListItem(item, t);
            for (int i = 0; i < BL5_getItemCount(item, tid); ++i)
                children.push_back(BL5_getItem(item, tid, i));
        }
        return children;
    };
    EXPECT_TRUE(listed(root).empty());
    ASSERT_EQ(BL5_appendItems(root, 9, 3), BL5_OK);
    ASSERT_EQ(BL5_appendItems(root, 4, 2), BL5_OK);
    ASSERT_EQ(BL5_appendItems(root, 7, 1), BL5_OK);
    EXPECT_EQ(listed(root), expected(root));
    // The order starts as three of 9, two of 4, one of 7. Group 7 moves to the front, one 9 is
    // detached, the 4s are deleted and a new 4 joins at the end, and the two 9s swap. That leaves
    // 7, 9, 9, 4, which is the 4 children asserted.
    ASSERT_EQ(BL5_moveGroupIndex(BL5_getGroup(root, 7), 0), BL5_OK);
    ASSERT_EQ(BL5_detachItem(BL5_getItem(root, 9, 1)), BL5_OK);
    ASSERT_EQ(BL5_deleteItems(root, 4), BL5_OK);
    ASSERT_EQ(BL5_appendItems(root, 4, 1), BL5_OK);
    ASSERT_EQ(BL5_moveItem(BL5_getItem(root, 9, 1), 0), BL5_OK);
    const std::vector<BL5_Item> all = expected(root);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(listed(root), all);

    // A buffer that is too short gets the first two children, while the answer still tells how
    // many there are.
    BL5_Item two[2] = {};
    EXPECT_EQ(BL5_getChildList(root, two, 2), 4) << "the count, whatever fits";
    EXPECT_EQ(std::vector<BL5_Item>(two, two + 2), std::vector<BL5_Item>(all.begin(), all.begin() + 2));
    // One type's items alone: those of type 9 after the move, the detached one left out.
    const std::vector<BL5_Item> nines = {BL5_getItem(root, 9, 0), BL5_getItem(root, 9, 1)};
    EXPECT_EQ(BL5_getItems(root, 9, two, 2), 2);
    EXPECT_EQ(std::vector<BL5_Item>(two, two + 2), nines);
    EXPECT_EQ(BL5_getItems(root, 9, nullptr, 0), 2);
    EXPECT_EQ(BL5_getItems(root, 5, two, 2), 0);
    // Deleted and null items have no children to list, so the answer is 0.
    BL5_Item gone = BL5_getItem(root, 7, 0);
    ASSERT_EQ(BL5_deleteItem(gone), BL5_OK);
    EXPECT_EQ(BL5_getChildList(gone, two, 2), 0);
    EXPECT_EQ(BL5_getChildList(nullptr, two, 2), 0);
    EXPECT_EQ(BL5_getItems(gone, 9, two, 2), 0);
}

TEST(Bl5Tree, DetachedItemsComeBackToTheirIndex)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_appendItems(root, 9, 3);
    BL5_Item middle = BL5_getItem(root, 9, 1);
    ASSERT_EQ(BL5_detachItem(middle), BL5_OK);
    // A second detach is an error of its own and does not disturb the remembered place: the item
    // still reports type 9 and index 1, which the restore needs.
    EXPECT_EQ(BL5_detachItem(middle), BL5_ERR_DETACHED);
    int32_t index = -1;
    EXPECT_EQ(BL5_getTid(middle, &index), 9);
    EXPECT_EQ(index, 1);
    // Each remaining item adds 6 bytes, so two of them give 19 + 4 + 4 + 2 + 12 = 41. A detached
    // item that was saved too would make it larger.
    EXPECT_EQ(bl5test::saveToMemory(session.get()).size(), 19u + 4 + 4 + 2 + 2 * 6);
    ASSERT_EQ(BL5_restoreItem(middle), BL5_OK);
    EXPECT_EQ(BL5_getItem(root, 9, 1), middle);
}

// Attachment read from the tree itself: every item up to the root sits in its parent's group
// at its own index.
bool bl5ReachableFromRoot(BL5_Session session, BL5_Item item)
{
    for (BL5_Item at = item; at;)
    {
        const BL5_Item parent = BL5_getParent(at);
        if (!parent)
            return at == BL5_getRoot(session);
        int32_t index = -1;
        const uint16_t tid = BL5_getTid(at, &index);
        // Type 0 is ruled out before the lookup, because an index left at -1 would otherwise ask
        // for the last item of a group.
        if (tid == 0 || BL5_getItem(parent, tid, index) != at)
            return false;
        at = parent;
    }
    return false;
}

// Random edits of every structural kind and of values, the attachment of every handle ever seen
// checked after each against a walk of the tree.
TEST(Bl5Tree, AttachmentFollowsEveryStructuralEdit)
{
    ScopedSession session;
    std::vector<BL5_Item> seen{session.root()};
    // The seed is fixed, so every run makes the same edits and a failing step can be reached
    // again.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range)
    {
        // The state wraps at 32 bits. The lowest 8 bits are dropped because in a generator of this
        // form they repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    // Picks from every handle kept so far, deleted and detached ones included, so the edits below
    // are also tried on items that have to refuse them.
    const auto known = [&] { return seen[next(static_cast<std::uint32_t>(seen.size()))]; };
    for (int step = 0; step < 3000; ++step)
    {
        const BL5_Item item = known();
        const auto tid = static_cast<uint16_t>(5 + next(3));
        // Three cases of ten append, while deletions are thinned out further: one item in about 40
        // steps, a whole group in about 60. The tree thus tends to grow and does not keep falling
        // back to the bare root.
        switch (next(10))
        {
        case 0:
        case 1:
        case 2:
            if (BL5_appendItems(item, tid, 1) == BL5_OK)
                seen.push_back(BL5_getItem(item, tid, -1));
            break;
        case 3:
            BL5_detachItem(item);
            break;
        case 4:
            BL5_restoreItem(item);
            break;
        case 5:
            if (next(4) == 0)
                BL5_deleteItem(item);
            break;
        case 6:
            // The target may lie inside the copied item. Copies happen in about one step of 30,
            // since each can bring in a whole subtree.
            if (next(3) == 0)
                if (BL5_Item copy = BL5_copyItem(item, known()))
                    seen.push_back(copy);
            break;
        case 7:
            BL5_changeTid(item, tid);
            break;
        case 8:
            if (next(6) == 0)
                BL5_deleteItems(item, tid);
            break;
        default:
            // Slot 1 gets a reference to another known item. When the same item is drawn twice,
            // the slot is emptied instead, which exercises removal as well.
            if (BL5_Item target = known(); target != item)
            {
                if (BL5_Item reference = BL5_createReference(item, 1, 1002, target))
                    seen.push_back(reference);
            }
            else
                BL5_removeReference(item, 1);
            // References use 1002 as their key, so naming items here is what gives later ones a
            // target that can be referred to.
            BL5_setUtf8(item, 1002, ("n" + std::to_string(step)).c_str());
            // Half on the root, so that values come back after being deleted.
            if (const BL5_Item holder = next(2) ? item : session.root(); next(2) == 0)
                bl5test::setNumber<uint16_t>(holder, static_cast<uint16_t>(8000 + step % 6), 8000 + step % 6);
            else if (BL5_deleteValue(holder, static_cast<uint16_t>(8000 + step % 5)) == BL5_OK)
            {
                ASSERT_EQ(BL5_valueHandle(holder, static_cast<uint16_t>(8000 + step % 5)), nullptr);
            }
            break;
        }
        // Keeps the check after every step affordable: at 401 handles, 99 are dropped and 302
        // stay. Entry 0, the root, is spared.
        if (seen.size() > 400)
            seen.erase(seen.begin() + 1, seen.begin() + 100);
        for (BL5_Item each : seen)
        {
            // The library's own answer must agree with the walk for every handle, whether it is
            // attached, detached or long deleted.
            ASSERT_EQ(BL5_isItemDetached(each) == 0, bl5ReachableFromRoot(session.get(), each))
                << "step " << step;
            // Every listed value is found by its id, copies and deletions included.
            for (int v = 0; v < BL5_getValueList(each, nullptr, 0); ++v)
            {
                // Ids below 8000 are left out because they hold other data, such as the text under
                // 1002.
                if (const uint16_t vid = BL5_getValueListItem(each, v); vid >= 8000)
                {
                    ASSERT_EQ(bl5test::getNumber<uint16_t>(each, vid), vid) << "step " << step;
                }
            }
        }
    }
    // A document read back is attached throughout, and what was there before is gone.
    const std::vector<unsigned char> image = bl5test::saveToMemory(session.get());
    ASSERT_EQ(bl5test::openMemory(session.get(), image), BL5_OK);
    // The list still begins with the root from before, so that handle goes stale too, and the walk
    // below has to start from a root fetched anew.
    for (BL5_Item each : seen)
        EXPECT_TRUE(BL5_isItemDetached(each));
    // An explicit stack visits each item without recursion, so the depth of nested copies does not
    // matter.
    std::vector<BL5_Item> stack{session.root()};
    while (!stack.empty())
    {
        const BL5_Item item = stack.back();
        stack.pop_back();
        ASSERT_FALSE(BL5_isItemDetached(item));
        for (int t = 0; t < BL5_getTypeList(item, nullptr, 0); ++t)
        {
            const uint16_t type = BL5_getTypeListItem(item, t);
            for (int i = 0; i < BL5_getItemCount(item, type); ++i)
                stack.push_back(BL5_getItem(item, type, i));
        }
    }
}

TEST(Bl5Tree, CopiesAcrossSessionsAndIntoTheirOwnSubtree)
{
    ScopedSession source;
    BL5_Item root = source.root();
    BL5_setUtf8(root, 1002, "root");
    BL5_Item a = appendChild(root, 5);
    BL5_setUtf8(a, 1002, "a");
    BL5_Item b = appendChild(a, 6);
    BL5_allocData(b, 100);

    // The target lies inside the item being copied. Had the copy followed the tree while it grew,
    // it would have met itself again; instead the copied type 6 item has no type 5 child.
    BL5_Item copy = BL5_copyItem(a, b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BL5_getParent(copy), b);
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(copy, 6, 0), 5), 0) << "the copy holds the tree as it was";

    ScopedSession target;
    BL5_Item holder = appendChild(target.root(), 241);
    // Copying a root makes no new child: its values and children go into the holder, and the
    // holder itself is returned.
    EXPECT_EQ(BL5_copyItem(root, holder), holder);
    char name[8];
    BL5_getUtf8(holder, 1002, name, sizeof name);
    EXPECT_STREQ(name, "root");
    bl5test::expectSameTree(BL5_getItem(root, 5, 0), BL5_getItem(holder, 5, 0));

    ScopedSession contents;
    ASSERT_EQ(BL5_copyContents(root, contents.root()), BL5_OK);
    bl5test::expectSameTree(root, contents.root());
    EXPECT_TRUE(BL5_areValuesEqual(root, contents.root()));
    // Follows the path 5, then 6, in the copy to find the counterpart of b, and compares the 100
    // bytes allocated there.
    EXPECT_TRUE(BL5_isValueEqual(1063, b, BL5_getItem(BL5_getItem(contents.root(), 5, 0), 6, 0)));
    EXPECT_TRUE(BL5_containsUtf8ForVid(contents.get(), 1002, "a"));
    // No text "b" was ever set; only "root" and "a" are names in this tree.
    EXPECT_FALSE(BL5_containsUtf8ForVid(contents.get(), 1002, "b"));
}

TEST(Bl5Tree, FindShallow)
{
    ScopedSession session;
    BL5_Item root = session.root();
    for (int i = 0; i < 3; ++i)
    {
        // The three children end up as 0 with Other and x, 1 with Other and Wide, 2 with Speed and
        // x, so each search below has one right answer.
        BL5_Item child = appendChild(root, 107);
        bl5test::setNumber<uint16_t>(child, 1052, static_cast<uint16_t>(i));
        BL5_setUtf16(child, 1002, i == 2 ? u"Speed" : u"Other");
        BL5_setUtf16(child, 4000, i == 1 ? u"Wide" : u"x");
    }
    const uint16_t wanted = 1;
    EXPECT_EQ(BL5_findShallow(root, 107, 1052, &wanted), BL5_getItem(root, 107, 1));
    // Without a value to compare, holding the key is enough, and the first child wins.
    EXPECT_EQ(BL5_findShallow(root, 107, 1052, nullptr), BL5_getItem(root, 107, 0));
    // The name was set as UTF-16 and is found by its UTF-8 form. Letter case counts, as the last
    // search shows.
    EXPECT_EQ(BL5_findShallowUtf8(root, 107, 1002, "Speed"), BL5_getItem(root, 107, 2));
    EXPECT_EQ(BL5_findShallowUtf16(root, 107, 4000, u"Wide"), BL5_getItem(root, 107, 1));
    EXPECT_EQ(BL5_findShallowUtf8(root, 107, 1002, "speed"), nullptr);
}

TEST(Bl5Tree, VisitValuesWalksTheWholeSubtreeOnce)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item near = appendChild(root, 107);
    BL5_setUtf8(near, 1002, "Near");
    BL5_Item deep = appendChild(appendChild(appendChild(root, 50), 51), 107);
    BL5_setUtf8(deep, 1002, "Deep");
    BL5_Item detached = appendChild(root, 60);
    BL5_setUtf8(detached, 1002, "Detached");
    ASSERT_EQ(BL5_detachItem(detached), BL5_OK);
    // With its terminating zero this text has 41 bytes, over the limit of 16 passed to the visits
    // below.
    BL5_setUtf8(appendChild(root, 61), 1002, std::string(40, 'x').c_str());
    BL5_Item gone = appendChild(root, 62);
    BL5_setUtf8(gone, 1002, "Gone");
    ASSERT_EQ(BL5_deleteItem(gone), BL5_OK);
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, near), nullptr);

    std::vector<std::pair<BL5_Item, std::string>> seen;
    // A lambda without captures can be passed as a plain function pointer, so the list to fill
    // travels through the context.
    const auto visit = [](void* context, BL5_Item item, const void* value, uint32_t size)
    {
        static_cast<std::vector<std::pair<BL5_Item, std::string>>*>(context)->emplace_back(
            item, std::string(static_cast<const char*>(value), size));
    };
    EXPECT_EQ(BL5_visitValues(root, 1002, 16, visit, &seen), 2)
        << "no reference, detached, deleted or long value";
    // Sorted by text, so the checks do not depend on the order of the visit. The length 5 in the
    // expected strings includes the stored zero.
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(deep, std::string("Deep", 5)));
    EXPECT_EQ(seen[1], std::make_pair(near, std::string("Near", 5)));
    EXPECT_EQ(BL5_visitValues(deep, 1002, 16, visit, &seen), 1) << "the scope itself counts";
    EXPECT_EQ(BL5_visitValues(gone, 1002, 16, visit, &seen), 0);
}

TEST(Bl5Tree, VisitValuesOfGivesEachItemsValuesInTheOrderAsked)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item both = appendChild(root, 107);
    BL5_setUtf8(both, 1002, "A");
    BL5_setUtf8(both, 1004, "B");
    BL5_Item one = appendChild(appendChild(root, 50), 107);
    BL5_setUtf8(one, 1004, "C");
    BL5_Item gone = appendChild(root, 62);
    BL5_setUtf8(gone, 1002, "Gone");
    ASSERT_EQ(BL5_deleteItem(gone), BL5_OK);
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, both), nullptr);

    using Seen = std::vector<std::pair<BL5_Item, uint16_t>>;
    Seen seen;
    const auto visit = [](void* context, BL5_Item item, uint16_t vid, const void*, uint32_t)
    { static_cast<Seen*>(context)->emplace_back(item, vid); };
    // The ids are asked for in the opposite order to the one in which they were set on the first
    // item, so the check can tell the two orders apart.
    const uint16_t vids[] = {1004, 1002};
    EXPECT_EQ(BL5_visitValuesOf(root, vids, 2, 16, visit, &seen), 3) << "no reference or deleted item";
    const auto at = std::find(seen.begin(), seen.end(), std::make_pair(both, uint16_t{1004}));
    // Makes sure there is a next entry before at[1] is read.
    ASSERT_LT(at + 1, seen.end());
    EXPECT_EQ(at[1], std::make_pair(both, uint16_t{1002}))
        << "one item's values together, in the order asked";
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(one, uint16_t{1004})), seen.end());
    EXPECT_EQ(BL5_visitValuesOf(root, vids, 0, 16, visit, &seen), 0);
    EXPECT_EQ(BL5_visitValuesOf(gone, vids, 2, 16, visit, &seen), 0);
}

// Over read and made items, through detach, restore, delete and references: the session's values
// are those a walk from its root finds, and only those.
TEST(Bl5Tree, VisitSessionValuesOfSeesWhatTheWalkFromTheRootSees)
{
    // This item reaches the session through a saved image, so the session holds read and made
    // items side by side.
    ScopedSession plain;
    BL5_setUtf8(appendChild(appendChild(plain.root(), 50), 107), 1002, "Read");
    ScopedSession session;
    ASSERT_EQ(bl5test::openMemory(session.get(), bl5test::saveToMemory(plain.get())), BL5_OK);
    BL5_Item root = session.root();
    BL5_Item read = BL5_getItem(BL5_getItem(root, 50, 0), 107, 0);
    // A made item under a read one has to be found as well.
    BL5_setUtf8(appendChild(read, 108), 1004, "Under read");
    BL5_Item away = appendChild(root, 60);
    BL5_setUtf8(appendChild(away, 107), 1002, "Detached");
    ASSERT_EQ(BL5_detachItem(away), BL5_OK);
    BL5_Item back = appendChild(root, 61);
    BL5_setUtf8(back, 1004, "Restored");
    ASSERT_EQ(BL5_detachItem(back), BL5_OK);
    ASSERT_EQ(BL5_restoreItem(back), BL5_OK);
    BL5_Item gone = appendChild(root, 62);
    BL5_setUtf8(gone, 1002, "Gone");
    ASSERT_EQ(BL5_deleteItem(gone), BL5_OK);
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, read), nullptr);

    using Seen = std::vector<std::pair<BL5_Item, uint16_t>>;
    const auto visit = [](void* context, BL5_Item item, uint16_t vid, const void*, uint32_t)
    { static_cast<Seen*>(context)->emplace_back(item, vid); };
    const uint16_t vids[] = {1004, 1002};
    Seen walked;
    Seen all;
    // The three are "Read", "Under read" and "Restored". The detached and the deleted text and the
    // reference do not count.
    EXPECT_EQ(BL5_visitValuesOf(root, vids, 2, 16, visit, &walked), 3);
    EXPECT_EQ(BL5_visitSessionValuesOf(session.get(), vids, 2, 16, visit, &all), 3);
    // The two calls may visit in different orders, so both lists are sorted before they are
    // compared.
    std::sort(walked.begin(), walked.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, walked);
    EXPECT_EQ(BL5_visitSessionValuesOf(session.get(), vids, 0, 16, visit, &all), 0);
    EXPECT_EQ(BL5_visitSessionValuesOf(nullptr, vids, 2, 16, visit, &all), 0);
}

// Appends everything below the item, each child directly followed by its own subtree, which is
// document order. The item itself is not added, just as the visits leave out their scope.
void listByChildLists(BL5_Item item, std::vector<BL5_Item>& list)
{
    std::vector<BL5_Item> children(static_cast<std::size_t>(BL5_getChildList(item, nullptr, 0)));
    BL5_getChildList(item, children.data(), static_cast<int>(children.size()));
    for (BL5_Item child : children)
    {
        list.push_back(child);
        listByChildLists(child, list);
    }
}

TEST(Bl5Tree, VisitItemsWalksInDocumentOrderAsTheChildListsDo)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item first = appendChild(root, 50);
    appendChild(appendChild(first, 51), 107);
    appendChild(first, 40);
    appendChild(first, 51);
    BL5_setUtf8(first, 1002, "First");
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, first), nullptr);
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, first), nullptr);
    ASSERT_EQ(BL5_detachItem(appendChild(appendChild(root, 60), 61)), BL5_OK);
    ASSERT_EQ(BL5_deleteItem(appendChild(first, 62)), BL5_OK);
    // Swaps the two items of type 51, so the one without children now comes first. A walk in the
    // order of creation would differ from the document order here.
    ASSERT_EQ(BL5_moveItem(BL5_getItem(first, 51, 1), 0), BL5_OK);

    std::vector<BL5_Item> expected;
    listByChildLists(root, expected);
    using Seen = std::vector<std::pair<BL5_Item, uint16_t>>;
    Seen seen;
    const auto visit = [](void* context, BL5_Item item, uint16_t tid)
    { static_cast<Seen*>(context)->emplace_back(item, tid); };
    EXPECT_EQ(BL5_visitItems(root, visit, &seen), static_cast<int>(expected.size()));
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].first, expected[i]) << i;
        EXPECT_EQ(seen[i].second, BL5_getTid(expected[i], nullptr)) << i;
    }
    // The one child of this item is detached, so nothing is left to visit, and the scope is not
    // counted either.
    EXPECT_EQ(BL5_visitItems(BL5_getItem(root, 60, 0), visit, &seen), 0) << "the scope left out";
    EXPECT_EQ(BL5_visitItems(BL5_getItem(BL5_getItem(root, 60, 0), 61, 0), visit, &seen), 0)
        << "a detached scope";
}

// The filtered walk hands out what the child lists give, left out below where the visit says so
// and where it deleted an item not reached yet.
TEST(Bl5Tree, VisitItemsWithHandsOutTheMatchingItemsOfTheChildLists)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item first = appendChild(root, 50);
    BL5_Item channel = appendChild(appendChild(first, 51), 107);
    BL5_setUtf8(appendChild(channel, 52), 1004, "Below a channel");
    BL5_setUtf8(appendChild(first, 40), 1002, "Named");
    BL5_Item skipped = appendChild(first, 53);
    BL5_setUtf8(skipped, 1002, "Skipped");
    BL5_setUtf8(appendChild(skipped, 54), 1004, "Below the skipped");
    BL5_Item doomed = appendChild(first, 55);
    BL5_setUtf8(doomed, 1004, "Deleted on the way");
    BL5_setUtf8(first, 1002, "First");
    ASSERT_NE(BL5_createReference(appendChild(root, 70), 1, 1002, first), nullptr);
    ASSERT_EQ(BL5_detachItem(appendChild(appendChild(root, 107), 61)), BL5_OK);

    struct Walk
    {
        BL5_Item skipped;
        BL5_Item doomed;
        std::vector<BL5_Item> seen;
    } walk{skipped, doomed, {}};
    const auto visit = [](void* context, BL5_Item item, uint16_t tid)
    {
        auto& at = *static_cast<Walk*>(context);
        EXPECT_EQ(tid, BL5_getTid(item, nullptr));
        at.seen.push_back(item);
        // The first 107 met is the channel, and the doomed item comes later under the same parent,
        // so it is deleted before the walk gets there. The exchange clears the pointer, so the
        // second 107 does not delete again.
        if (tid == 107 && at.doomed)
        {
            EXPECT_EQ(BL5_deleteItem(std::exchange(at.doomed, nullptr)), BL5_OK);
        }
        // A 1 keeps the walk out of what lies below the item. The skipped item is still handed
        // out, but its child is not, although that child holds 1004.
        return item == at.skipped ? 1 : 0;
    };
    std::vector<BL5_Item> all;
    listByChildLists(root, all);
    const uint16_t vids[] = {1004, 1002};
    const uint16_t tids[] = {107};
    std::vector<BL5_Item> expected;
    // The list was taken before the walk deletes anything, so the doomed item and the child of the
    // skipped one are left out by hand. The rest needs one of the two values or type 107. The type
    // 51 item has neither and is not handed out, yet the channel below it is.
    for (BL5_Item item : all)
        if (item != doomed && BL5_getParent(item) != skipped && BL5_isItemDetached(item) == 0 &&
            (BL5_valueHandle(item, 1004) || BL5_valueHandle(item, 1002) || BL5_getTid(item, nullptr) == 107))
            expected.push_back(item);
    EXPECT_EQ(BL5_visitItemsWith(root, vids, 2, tids, 1, visit, &walk), static_cast<int>(expected.size()));
    EXPECT_EQ(walk.seen, expected);
    EXPECT_EQ(BL5_visitItemsWith(BL5_getItem(root, 107, 0), vids, 2, tids, 1, visit, &walk), 0)
        << "the scope left out";
}

TEST(Bl5References, ResolveOutwardByNameAndSurviveSaveAndLoad)
{
    ScopedSession session;
    BL5_Item root = session.root();
    BL5_Item outer = appendChild(root, 107);
    BL5_setUtf8(outer, 1002, "Speed");
    BL5_Item group = appendChild(root, 50);
    BL5_Item inner = appendChild(group, 107);
    BL5_setUtf8(inner, 1002, "Speed");
    BL5_Item user = appendChild(group, 60);
    BL5_Item farUser = appendChild(root, 60);

    BL5_Item reference = BL5_createReference(user, 1, 1002, outer);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(BL5_getParent(reference), user);
    // The reference was made to the outer item, but it is resolved by the name "Speed". Seen from
    // the user, the item in its own group is nearer than the one under the root.
    EXPECT_EQ(BL5_getReference(user, 1), inner) << "the nearest scope wins";
    EXPECT_EQ(BL5_getReferenceVid(user, 1), 1002);
    ASSERT_NE(BL5_createReference(farUser, 3, 1002, inner), nullptr);
    EXPECT_EQ(BL5_getReference(farUser, 3), outer) << "first in document order";
    EXPECT_EQ(BL5_createReference(user, 2, 1003, outer), nullptr) << "the target has no such key";

    BL5_Item* list = nullptr;
    int count = 0;
    ASSERT_EQ(BL5_findAllReferences(outer, &list, &count, nullptr), BL5_OK);
    // Only the far user counts, though its reference was made to the inner item: what matters is
    // where a reference resolves now, not which target it was given.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(BL5_getParent(list[0]), farUser);

    const int32_t mark = BL5_createBookmark(inner);
    // Adding a sibling changes the group of the bookmarked item, and the bookmark must still lead
    // to the same one.
    appendChild(group, 107);
    EXPECT_EQ(BL5_getBookmark(session.get(), mark), inner);
    const ulvo::testing::ScratchFolder folder;
    ASSERT_EQ(bl5test::savePath(session.get(), folder / "refs.bl5"), BL5_OK);
    EXPECT_EQ(BL5_getBookmark(session.get(), mark), inner) << "bookmarks live while the session is open";

    ScopedSession loaded;
    ASSERT_EQ(bl5test::openPath(loaded.get(), folder / "refs.bl5"), BL5_OK);
    BL5_Item loadedGroup = BL5_getItem(loaded.root(), 50, 0);
    // In the loaded document the names are resolved afresh and give the same two answers, the near
    // item for one user and the outer one for the other.
    EXPECT_EQ(BL5_getReference(BL5_getItem(loadedGroup, 60, 0), 1), BL5_getItem(loadedGroup, 107, 0));
    EXPECT_EQ(BL5_getReference(BL5_getItem(loaded.root(), 60, 0), 3), BL5_getItem(loaded.root(), 107, 0));

    ASSERT_NE(BL5_createReference(user, 1, 1002, outer), nullptr);
    EXPECT_EQ(BL5_getItemCount(user, 112), 1) << "a slot holds one reference";
    // Copying the reference item is a way to get two of type 112 in one slot. Creating again
    // brings 2 back to 1, and removing further down clears both at once.
    ASSERT_NE(BL5_copyItem(BL5_getReferenceSubtree(user, 1), user), nullptr);
    ASSERT_EQ(BL5_getItemCount(user, 112), 2) << "a copy shares the slot";
    ASSERT_NE(BL5_createReference(user, 1, 1002, outer), nullptr);
    EXPECT_EQ(BL5_getItemCount(user, 112), 1) << "creating empties the whole slot";
    ASSERT_NE(BL5_copyItem(BL5_getReferenceSubtree(user, 1), user), nullptr);
    EXPECT_EQ(BL5_removeReference(user, 1), BL5_OK);
    EXPECT_EQ(BL5_getItemCount(user, 112), 0);
    EXPECT_EQ(BL5_getReference(user, 1), nullptr);
    EXPECT_EQ(BL5_removeReference(user, 1), BL5_ERR_NOT_FOUND);
    EXPECT_EQ(BL5_removeBookmark(session.get(), mark), BL5_OK);
    EXPECT_EQ(BL5_getBookmark(session.get(), mark), nullptr);
    EXPECT_EQ(BL5_createBookmark(nullptr), -1);
}

// Both ways on a fresh session: the parent, a target holding key 1002 and one holding no key.
struct ReferringItems
{
    ScopedSession session;
    BL5_Item parent = appendChild(session.root(), 103);
    BL5_Item target = appendChild(session.root(), 107);
    BL5_Item keyless = appendChild(session.root(), 108);

    ReferringItems() { BL5_setUtf8(target, 1002, "Target"); }

    // Both ways answer with an error code. In two steps a failed append returns at once, so no
    // reference is tried, and -1 then picks the item just appended. A null reference is turned
    // into its code through the last error.
    int append(bool inOneCall, uint16_t tid, BL5_Item to) const
    {
        if (inOneCall)
            return BL5_appendReferringItem(parent, tid, 3, 1002, to);
        if (const int appended = BL5_appendItems(parent, tid, 1); appended != BL5_OK)
            return appended;
        return BL5_createReference(BL5_getItem(parent, tid, -1), 3, 1002, to) ? BL5_OK
                                                                              : BL5_lastError(session.get());
    }
};

TEST(Bl5References, AppendingAReferringItemMakesWhatAppendingAndReferringMake)
{
    ScopedSession foreign;
    BL5_Item stranger = appendChild(foreign.root(), 107);
    BL5_setUtf8(stranger, 1002, "Stranger");
    std::vector<unsigned char> images[2];
    std::vector<int> results[2];
    for (const bool inOneCall : {false, true})
    {
        ReferringItems items;
        // Braces evaluate their elements from left to right, so the five appends happen in the
        // order written and both runs build the same tree.
        results[inOneCall] = {
            items.append(inOneCall, 100, items.target), items.append(inOneCall, 244, items.target),
            items.append(inOneCall, 244, items.keyless), items.append(inOneCall, 244, stranger),
            items.append(inOneCall, 1000, items.target)};
        EXPECT_EQ(BL5_getReference(BL5_getItem(items.parent, 244, 0), 3), items.target) << inOneCall;
        // One good reference, one to a target without the key and one to another session give
        // three children, since the append is not taken back. Type 1000 fails earlier and adds
        // none.
        EXPECT_EQ(BL5_getItemCount(items.parent, 244), 3) << "a child stays when its reference fails";
        images[inOneCall] = bl5test::saveToMemory(items.session.get());
    }
    EXPECT_EQ(results[1], (std::vector<int>{BL5_OK, BL5_OK, BL5_ERR_NOT_FOUND, BL5_ERR_OTHER_SESSION,
                                            BL5_ERR_INVALID_ARGUMENT}));
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(BL5_appendReferringItem(nullptr, 100, 3, 1002, stranger), BL5_ERR_INVALID_HANDLE);
}

TEST(Bl5References, AddingAReferenceMakesWhatCreatingOneMakes)
{
    ScopedSession foreign;
    // This item has no key 1002, and the error is still that of another session, so the session is
    // checked before the key.
    BL5_Item stranger = appendChild(foreign.root(), 107);
    std::vector<unsigned char> images[2];
    std::vector<int> results[2];
    for (const bool added : {false, true})
    {
        ReferringItems items;
        const auto refer = [&](uint16_t slot, uint16_t keyVid, BL5_Item to)
        {
            if (added)
                return BL5_addReference(items.parent, slot, keyVid, to);
            return BL5_createReference(items.parent, slot, keyVid, to) ? BL5_OK
                                                                       : BL5_lastError(items.session.get());
        };
        // Slot 1 is filled twice, so the last call replaces the first reference. The two failures
        // between leave nothing that could make the saved images differ.
        results[added] = {refer(1, 1002, items.target), refer(2, 1002, items.keyless),
                          refer(3, 1002, stranger), refer(1, 1002, items.target)};
        EXPECT_EQ(BL5_getReference(items.parent, 1), items.target) << added;
        images[added] = bl5test::saveToMemory(items.session.get());
    }
    EXPECT_EQ(results[1], (std::vector<int>{BL5_OK, BL5_ERR_NOT_FOUND, BL5_ERR_OTHER_SESSION, BL5_OK}));
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(BL5_addReference(nullptr, 1, 1002, stranger), BL5_ERR_INVALID_HANDLE);
}

struct HookLog
{
    std::vector<std::string> calls;
};

TEST(Bl5Undo, MutationsGoThroughTheHookWhileUndoIsOn)
{
    ScopedSession session;
    HookLog log;
    // The braces set every callback to null; the test then fills in just the two it needs.
    BL5_UndoHook hook{};
    hook.context = &log;
    hook.setValue = [](void* context, BL5_Item item, uint16_t vid, const void* data, uint32_t size)
    {
        static_cast<HookLog*>(context)->calls.push_back("setValue");
        BL5_Session owner = BL5_getItemSession(item);
        // Undo has to be off while the hook makes the real change. With it on, BL5_setValue would
        // come straight back to this hook, again and again. It is switched on afterwards so that
        // the next change is caught.
        BL5_enableUndo(owner, 0);
        const int result = BL5_setValue(item, vid, data, size);
        BL5_enableUndo(owner, 1);
        return result;
    };
    hook.appendItems = [](void* context, BL5_Item, uint16_t, int)
    {
        static_cast<HookLog*>(context)->calls.push_back("appendItems");
        // This hook appends nothing and returns a number of its own. The caller gets the 77 and
        // the count stays at 1, so the library leaves the work to the hook and passes its answer
        // on.
        return 77;
    };
    ASSERT_EQ(BL5_setUndoHook(session.get(), &hook), BL5_OK);
    EXPECT_EQ(BL5_appendItems(session.root(), 5, 1), BL5_OK) << "undo is off";
    ASSERT_EQ(BL5_enableUndo(session.get(), 1), BL5_OK);
    EXPECT_TRUE(BL5_isUndoEnabled(session.get()));
    EXPECT_EQ(bl5test::setNumber<uint16_t>(session.root(), 8000, 3), BL5_OK);
    EXPECT_EQ(BL5_appendItems(session.root(), 5, 1), 77);
    EXPECT_EQ(BL5_getItemCount(session.root(), 5), 1);
    EXPECT_EQ(bl5test::getNumber<uint16_t>(session.root(), 8000), 3);
    // Two entries only: the append made while undo was off, with the hook already set, must not
    // appear.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"setValue", "appendItems"}));
}

TEST(Bl5Undo, AReferringItemIsRecordedAsItsAppendAndItsReference)
{
    ReferringItems items;
    HookLog log;
    BL5_UndoHook hook{};
    hook.context = &log;
    hook.appendItems = [](void* context, BL5_Item parent, uint16_t tid, int count)
    {
        static_cast<HookLog*>(context)->calls.push_back("appendItems");
        BL5_Session owner = BL5_getItemSession(parent);
        BL5_enableUndo(owner, 0);
        const int result = BL5_appendItems(parent, tid, count);
        BL5_enableUndo(owner, 1);
        return result;
    };
    hook.createReference = [](void* context, BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target)
    {
        static_cast<HookLog*>(context)->calls.push_back("createReference");
        BL5_Session owner = BL5_getItemSession(item);
        BL5_enableUndo(owner, 0);
        // The hook has to hand back the item that was made, because the caller judges by it
        // whether the reference succeeded.
        BL5_Item made = BL5_createReference(item, slot, keyVid, target);
        BL5_enableUndo(owner, 1);
        return made;
    };
    ASSERT_EQ(BL5_setUndoHook(items.session.get(), &hook), BL5_OK);
    ASSERT_EQ(BL5_enableUndo(items.session.get(), 1), BL5_OK);
    // One call reaches the hook as two steps, the append first, since the reference needs the new
    // child to sit on. A recorder that knows these two needs no third kind.
    EXPECT_EQ(BL5_appendReferringItem(items.parent, 100, 3, 1002, items.target), BL5_OK);
    EXPECT_EQ(BL5_getReference(BL5_getItem(items.parent, 100, 0), 3), items.target);
    // A reference added without a handle is recorded as one created.
    EXPECT_EQ(BL5_addReference(items.parent, 4, 1002, items.target), BL5_OK);
    EXPECT_EQ(BL5_getReference(items.parent, 4), items.target);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"appendItems", "createReference", "createReference"}));
}

} // namespace
