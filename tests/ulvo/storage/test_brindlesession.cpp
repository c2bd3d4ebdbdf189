/*
 * Tests the storage wrappers: a session's life from create to close, reading texts, the cursor of
 * the legacy session, and writes that happen when a value or reference differs. Sessions own the
 * storage handle and replace it on create and open, so item handles taken earlier belong to the
 * old document. Items are thin views on such handles, and their results are checked with direct
 * BL5 calls.
 */
#include "ulvo_brindleerror.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// The location points into the caller's vector, which must stay alive and unresized while it is in
// use.
BL5_Location brindleMemoryLocation(std::vector<unsigned char>& bytes)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = bytes.size();
    location.data = bytes.data();
    return location;
}

TEST(BrindleSession, CloseTwiceAndReuseForAnotherDocument)
{
    Brindle5::Session session;
    BL5_Session first = session.handle();
    ASSERT_NE(first, nullptr);
    BL5_setUtf8(BL5_getRoot(first), 1002, "saved");
    BL5_Location query{};
    // The buffer is sized by a query first, as saving to memory writes into space the caller
    // provides.
    std::vector<unsigned char> image(BL5_saveSize(first, &query));
    EXPECT_EQ(session.save(brindleMemoryLocation(image)), BL5_OK);

    session.create();
    // The old handle is stale after create, and asking it for a root answers null.
    EXPECT_EQ(BL5_getRoot(first), nullptr) << "create released the old session";
    EXPECT_EQ(session.open(brindleMemoryLocation(image)), BL5_OK);
    std::string name;
    EXPECT_TRUE(Brindle5::Item::getUtf8(BL5_getRoot(session.handle()), 1002, name));
    EXPECT_EQ(name, "saved");
    session.close();
    // A second close has nothing left to release and must do no harm.
    session.close();
    EXPECT_EQ(session.handle(), nullptr);
}

TEST(BrindleSession, RefusedOpenLeavesAFreshEmptySession)
{
    Brindle5::LegacySession session;
    BL5_Item oldRoot = session.root();
    Brindle5::Item::appendItem(oldRoot, 5);
    std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c'};
    // Nine bytes that carry no document signature, which gives the bad magic code.
    const int result = session.open(brindleMemoryLocation(garbage));
    EXPECT_EQ(result, BL5_ERR_BAD_MAGIC);
    // The code and message are read through the session's current handle, so the error has to be
    // available there after the refused open.
    const BrindleError error(session.handle());
    EXPECT_EQ(error.code(), BL5_ERR_BAD_MAGIC);
    EXPECT_EQ(error.message(), ulvo::String("Brindle Error: Not a BRINDLE document"));
    const BrindleError copy(error);
    EXPECT_EQ(copy.code(), error.code());
    EXPECT_EQ(copy.message(), error.message());

    ASSERT_NE(session.handle(), nullptr);
    EXPECT_EQ(session.root(), BL5_getRoot(session.handle()));
    // The cached root must follow the new handle. A root left from before would still point at the
    // item appended above, whereas the fresh one has no child with tid 5.
    EXPECT_NE(session.root(), oldRoot);
    EXPECT_EQ(BL5_getItemCount(session.root(), 5), 0);
    EXPECT_NE(Brindle5::Item::appendItem(session.root(), 5), nullptr);

    session.close();
    EXPECT_EQ(session.root(), nullptr);
}

TEST(BrindleItem, TextsAreReadWholeAndTheVersionIsRefused)
{
    Brindle5::Session session;
    BL5_Item root = BL5_getRoot(session.handle());
    // The long text ends in a character unlike the rest, so a read cut short at some buffer size
    // is noticed.
    std::u16string longText(3000, u'x');
    longText[2999] = u'✓';
    BL5_setUtf16(root, 4000, longText.c_str());
    std::u16string read;
    EXPECT_TRUE(Brindle5::Item::getUtf16(root, 4000, read));
    EXPECT_EQ(read, longText);
    // A stored empty text differs from an absent one: the first reads as true with an empty
    // result, the second as false.
    BL5_setUtf16(root, 4001, u"");
    EXPECT_TRUE(Brindle5::Item::getUtf16(root, 4001, read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(Brindle5::Item::getUtf16(root, 4002, read));
    // This id is refused with an exception in both widths, unlike a value that is just missing.
    EXPECT_THROW(Brindle5::Item::getUtf16(root, 1003, read), std::domain_error);
    std::string narrow;
    EXPECT_THROW(Brindle5::Item::getUtf8(root, 1003, narrow), std::domain_error);

    // An absent value leaves the target as it was, so a caller can put a default there beforehand.
    ulvo::String text = "unchanged";
    EXPECT_FALSE(Brindle5::Item::readUtf16(root, 4002, text));
    EXPECT_EQ(text, ulvo::String("unchanged"));
    // Written as UTF-8 and read as UTF-16. The last character lies outside the basic plane, so it
    // takes four bytes in one form and a surrogate pair in the other.
    BL5_setUtf8(root, 1002, "Grüße 𝄞");
    EXPECT_TRUE(Brindle5::Item::readUtf16(root, 1002, text));
    EXPECT_EQ(Brindle5::toUtf16(text), u"Grüße 𝄞");
}

} // namespace

namespace
{

TEST(BrindleLegacyCursor, AppendAndEnterMoveOnlyWhenTheyWork)
{
    Brindle5::LegacySession session;
    BL5_Item root = session.root();
    ASSERT_EQ(session.current(), root);
    // Two siblings exist already, so the appended item is the third and the cursor must land on
    // index 2, not on the first match.
    BL5_appendItems(root, 107, 2);
    ASSERT_TRUE(session.appendCurrent(107));
    EXPECT_EQ(BL5_getItemCount(root, 107), 3);
    BL5_Item third = BL5_getItem(root, 107, 2);
    EXPECT_EQ(session.current(), third);
    ASSERT_TRUE(session.appendCurrent(107)) << "the next child goes below the new one";
    EXPECT_EQ(BL5_getParent(session.current()), third);

    BL5_Item here = session.current();
    // There is no child with tid 226 here; the cursor stays, so later writes still go to the same
    // item.
    EXPECT_FALSE(session.enterLast(226));
    EXPECT_EQ(session.current(), here);

    EXPECT_TRUE(session.writeInt16(1059, 0x1234));
    // 70000 does not fit in 16 bits, so a write of the wrong width would show in the value read
    // back.
    EXPECT_TRUE(session.writeInt32(1018, 70000));
    std::uint32_t runTime = 0;
    EXPECT_EQ(BL5_getValue(here, 1018, &runTime, 4), 4);
    EXPECT_EQ(runTime, 70000u);
    EXPECT_EQ(BL5_getValueSize(here, 1059), 2u) << "the width comes from the value id";
    const unsigned char block[] = {1, 2, 3};
    EXPECT_TRUE(session.insertData(3, block));
    EXPECT_EQ(Brindle5::Item(here).dataBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(BrindleItemHelpers, PositionsValueListsAndWritesOnlyChanges)
{
    Brindle5::LegacySession session;
    BL5_Item root = session.root();
    BL5_appendItems(root, 100, 2);
    const Brindle5::Item first(BL5_getItem(root, 100, 0));
    EXPECT_EQ(first.index(), 0);
    EXPECT_EQ(Brindle5::Item(BL5_getItem(root, 100, 1)).index(), 1);
    // An item without a handle answers -1, which cannot be mistaken for the first position.
    EXPECT_EQ(Brindle5::Item(nullptr).index(), -1);
    EXPECT_TRUE(first.dataBytes().empty());
    EXPECT_TRUE(first.valueIds().empty());

    // The result tells whether something was written: true for the first value and for 4097, false
    // for 4096 repeated.
    EXPECT_TRUE(first.setIntIfChanged(10059, 4096));
    EXPECT_FALSE(first.setIntIfChanged(10059, 4096));
    EXPECT_TRUE(first.setIntIfChanged(10059, 4097));
    // Stores 7 in two bytes. The 64-bit setter compares the width as well as the number, so it
    // rewrites the value in eight bytes and then finds it unchanged.
    const std::uint16_t shortValue = 7;
    BL5_setValue(first.handle(), 13522, &shortValue, 2);
    EXPECT_TRUE(first.setInt64IfChanged(13522, 7)) << "a narrower stored copy counts as different";
    EXPECT_EQ(BL5_getValueSize(first.handle(), 13522), 8u);
    EXPECT_FALSE(first.setInt64IfChanged(13522, 7));
    EXPECT_TRUE(first.setByteIfChanged(6105, 3));
    EXPECT_FALSE(first.setByteIfChanged(6105, 3));
    // The ids come in the order they were first written; rewriting 13522 in another width did not
    // move it.
    EXPECT_EQ(first.valueIds(), (std::vector<std::uint16_t>{10059, 13522, 6105}));
}

TEST(BrindleItemHelpers, AReferenceIsWrittenOnlyWhenItChangesAndKeyedByAUniqueId)
{
    Brindle5::Session session;
    const BL5_Item root = BL5_getRoot(session.handle());
    BL5_appendItems(root, 100, 3);
    const Brindle5::Item holder(BL5_getItem(root, 100, 0));
    const Brindle5::Item first(BL5_getItem(root, 100, 1));
    const Brindle5::Item second(BL5_getItem(root, 100, 2));

    // Setting a reference also gives the target a unique id if it has none. The reference is kept
    // in a child item with tid 112, one for each slot, which the counts below check.
    EXPECT_TRUE(holder.setReferenceIfChanged(3, first));
    EXPECT_EQ(BL5_getReference(holder.handle(), 3), first.handle());
    EXPECT_EQ(BL5_getReferenceVid(holder.handle(), 3), 9998) << "keyed by the target's 16-bit id";
    EXPECT_EQ(first.uniqueId(), 1u) << "given the session's first id";
    EXPECT_FALSE(holder.setReferenceIfChanged(3, first));
    EXPECT_EQ(BL5_getItemCount(holder.handle(), 112), 1);

    // Past 0xFFFF the id takes the 32-bit key.
    const std::uint32_t counter = 0xFFFF;
    BL5_setValue(root, 11997, &counter, sizeof counter);
    EXPECT_TRUE(holder.setReferenceIfChanged(3, second));
    EXPECT_EQ(BL5_getReference(holder.handle(), 3), second.handle());
    EXPECT_EQ(BL5_getReferenceVid(holder.handle(), 3), 11998);
    EXPECT_EQ(second.uniqueId(), 0x10000u);
    EXPECT_EQ(BL5_getItemCount(holder.handle(), 112), 1) << "the slot's reference is replaced";
    EXPECT_EQ(first.uniqueId(), 1u) << "an id once given stays";

    // Once deleted, the item is outside the tree and is refused both as a target and as a holder,
    // with false and no exception.
    BL5_deleteItem(second.handle());
    EXPECT_FALSE(holder.setReferenceIfChanged(4, second)) << "a detached target";
    EXPECT_FALSE(Brindle5::Item(second.handle()).setReferenceIfChanged(4, first)) << "a detached holder";

    // With the counter at its maximum no further id can be given. The call throws instead of
    // wrapping around, and the target keeps 0, which stands for no id.
    const std::uint32_t exhausted = 0xFFFFFFFF;
    BL5_setValue(root, 11997, &exhausted, sizeof exhausted);
    BL5_appendItems(root, 100, 1);
    // Index 2 again, because deleting second left two items with this tid before the append.
    const Brindle5::Item fresh(BL5_getItem(root, 100, 2));
    EXPECT_THROW(holder.setReferenceIfChanged(5, fresh), std::runtime_error);
    EXPECT_EQ(fresh.uniqueId(), 0u);
}

} // namespace
