/*
 * Carries out changes to the item tree so that they can be reverted. Removed items are detached,
 * not deleted, and are kept by handle together with their places, so undo can put the same items
 * back. Constructors perform the first change and leave a library failure in m_result, while
 * redoChange() and undoChange() turn one into an exception. Commands that add items detach them on
 * undo, and their destructors delete those still out of the tree. Places must be captured while
 * the items are still in the tree, before they are detached.
 */
#include "ulvo_brindleundoitemcmd.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>

namespace Brindle5
{

namespace
{

// Gives a one-item range. It is also asked about items just detached, so the removal notices
// depend on such an item still reporting its former group and index.
ItemRange brindleRangeOf(BL5_Item item)
{
    std::int32_t index = -1;
    BL5_getTid(item, &index);
    return {BL5_itemParentGroup(item), index, index};
}

std::uint16_t brindleTidOf(BL5_Item item)
{
    return BL5_getTid(item, nullptr);
}

// The session's last error, never 0 for a step that failed.
int brindleFailureOf(BL5_Item item)
{
    const int error = BL5_lastError(BL5_getItemSession(item));
    return error != BL5_OK ? error : BL5_ERR_FAILED;
}

// Copying an item and creating a reference count as successful only if the handle they return is
// set and its item is in the tree.
bool brindleIsLive(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

// Detaches last to first; when one fails, those already detached go back and its result is
// answered, so the tree is either fully changed or not at all.
int brindleDetachAllOrNone(const std::vector<BL5_Item>& items)
{
    // Going backwards keeps the indexes of the items still to be detached unchanged. A null entry
    // counts as a failure like any other.
    for (std::size_t i = items.size(); i-- > 0;)
    {
        const int result = items[i] ? BL5_detachItem(items[i]) : BL5_ERR_INVALID_HANDLE;
        if (result == BL5_OK)
            continue;
        // Only the items after i are out by now. With three items and a failure at i = 1, j starts
        // at 2 and the third alone is put back.
        for (std::size_t j = i + 1; j < items.size(); ++j)
            BL5_restoreItem(items[j]);
        return result;
    }
    return BL5_OK;
}

// Restores first to last, all or none as above.
int brindleRestoreAllOrNone(const std::vector<BL5_Item>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const int result = items[i] ? BL5_restoreItem(items[i]) : BL5_ERR_INVALID_HANDLE;
        if (result == BL5_OK)
            continue;
        // Takes out again what this call has restored, in reverse: a failure at i = 2 detaches
        // item 1 and then item 0.
        for (std::size_t j = i; j-- > 0;)
            BL5_detachItem(items[j]);
        return result;
    }
    return BL5_OK;
}

// Detached itself, not only below a detached item.
bool brindleIsOutOfItsGroup(BL5_Item item)
{
    std::int32_t index = -1;
    // Compares the item with whatever the group holds at the index the item reports. An item below
    // a detached parent still sits in its own group and answers false, and so does one whose tid
    // reads as 0.
    return BL5_getTid(item, &index) != 0 && BL5_groupItem(BL5_itemParentGroup(item), index) != item;
}

// Deletes for good, last to first, with the session's undo off, those items still out of the
// tree: a later edit may have put one back. The hook being destroyed keeps them all.
void brindleDeleteForGood(const Undo& hook, const std::vector<BL5_Item>& items)
{
    if (hook.isDestroyed() || items.empty())
        return;
    // Destructors may run while the session's undo is on; without the suspension these deletions
    // would be recorded as new steps.
    UndoSuspension suspension(BL5_getItemSession(items.front()));
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (*item && brindleIsOutOfItsGroup(*item))
            BL5_deleteItem(*item);
}

// Without a logger the text is dropped and the caller goes on.
void brindleLogError(const ulvo::String& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, text);
}

std::uint16_t brindleSlotOf(BL5_Item reference)
{
    // A reference without a two-byte slot value counts as slot 0, so a search for slot 0 finds it
    // too.
    std::uint16_t slot = 0;
    if (BL5_getValueSize(reference, VID_REFERENCE_SLOT) == sizeof slot)
        BL5_getValue(reference, VID_REFERENCE_SLOT, &slot, sizeof slot);
    return slot;
}

} // namespace

// Collects all matches in ascending index order. PlacedItems relies on that order: it detaches
// from the back and restores from the front.
std::vector<BL5_Item> findReferenceItems(BL5_Item item, std::uint16_t slot)
{
    std::vector<BL5_Item> references;
    const int count = BL5_getItemCount(item, TID_REFERENCE);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item reference = BL5_getItem(item, TID_REFERENCE, i);
        if (brindleSlotOf(reference) == slot)
            references.push_back(reference);
    }
    return references;
}

// The group's place is kept even while other items hold it there: moving it back is then a no-op.
void ItemPlace::capture(BL5_Item item)
{
    // Needs the item in the tree, since the index and the group's place are what restore() later
    // goes back to.
    BL5_getTid(item, &m_index);
    m_groupPlace = BL5_groupIndex(BL5_itemParentGroup(item));
}

// The item has to be back in the tree before it can be moved within its group, and the group is
// moved last. With index 1 and group place 2 captured, the item is restored, moved to 1, and its
// group then moved to 2. A value of -1 skips that move, and the first failure ends the sequence.
int ItemPlace::restore(BL5_Item item) const
{
    int result = BL5_restoreItem(item);
    if (result == BL5_OK && m_index != -1)
        result = BL5_moveItem(item, m_index);
    if (result == BL5_OK && m_groupPlace != -1)
        result = BL5_moveGroupIndex(BL5_itemParentGroup(item), m_groupPlace);
    return result;
}

// m_places is sized from the member because the parameter has already been moved from. This needs
// m_items to be declared before m_places, as members are initialized in order of declaration.
PlacedItems::PlacedItems(std::vector<BL5_Item> items) : m_items(std::move(items)), m_places(m_items.size())
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_places[i].capture(m_items[i]);
}

int PlacedItems::detach() const
{
    return brindleDetachAllOrNone(m_items);
}

int PlacedItems::restore() const
{
    // Lower indexes must come first. If B and D were taken from A B C D, A and C remain; B goes
    // back to 1, and only then does the group have an index 3 for D.
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        const int result = m_places[i].restore(m_items[i]);
        if (result == BL5_OK)
            continue;
        for (std::size_t j = i; j-- > 0;)
            BL5_detachItem(m_items[j]);
        return result;
    }
    return BL5_OK;
}

void PlacedItems::notify(Undo& hook, bool inserted) const
{
    // The items need not be neighbours, so each is reported as a range of its own.
    for (BL5_Item item : m_items)
        inserted ? hook.notifyItemsInserted(brindleRangeOf(item))
                 : hook.notifyItemsRemoved(brindleRangeOf(item));
}

UndoCmdDeleteItem::UndoCmdDeleteItem(Undo& hook, BL5_Item item) : UndoCmd(hook, item)
{
    // A null item is answered with a result code, while an already detached one throws: undoing
    // its deletion would put an item into the tree that was not there before.
    if (!item)
    {
        m_result = BL5_ERR_INVALID_HANDLE;
        return;
    }
    if (BL5_isItemDetached(item))
        throw ulvo::InternalException(ulvo::translate("UndoCmdDeleteItem: expected non-detached item."));
    m_place.capture(item);
    m_result = detach();
    if (m_result == BL5_OK)
        m_hook.notifyItemsRemoved(brindleRangeOf(item));
}

int UndoCmdDeleteItem::detach()
{
    return BL5_detachItem(m_item);
}

void UndoCmdDeleteItem::redoChange()
{
    requireLibraryResult(m_item, detach());
}

void UndoCmdDeleteItem::undoChange()
{
    // An item already back in the tree means that history and document disagree, so nothing is
    // moved.
    if (!BL5_isItemDetached(m_item))
        throw ulvo::InternalException(ulvo::translate("UndoCmdDeleteItem: expected detached item."));
    requireLibraryResult(m_item, m_place.restore(m_item));
}

void UndoCmdDeleteItem::notifyRedone()
{
    m_hook.notifyItemsRemoved(brindleRangeOf(m_item));
}

void UndoCmdDeleteItem::notifyUndone()
{
    m_hook.notifyItemsInserted(brindleRangeOf(m_item));
}

ulvo::String UndoCmdDeleteItem::text() const
{
    return ulvo::translate("Delete Item (%0)").arg(tidText(brindleTidOf(m_item)));
}

ulvo::String UndoCmdDetachItem::text() const
{
    return ulvo::translate("Detach Item (%0)").arg(tidText(brindleTidOf(m_item)));
}

namespace
{

// Both ends are inclusive. An empty group gives first 0 and last -1, so the loop does not run and
// the list is empty.
std::vector<BL5_Item> brindleGroupItems(BL5_Group group, int first, int last)
{
    std::vector<BL5_Item> items;
    for (int i = first; i <= last; ++i)
        items.push_back(BL5_groupItem(group, i));
    return items;
}

} // namespace

UndoCmdDeleteItems::UndoCmdDeleteItems(Undo& hook, BL5_Item parent, std::uint16_t tid) : UndoCmd(hook, parent)
{
    BL5_Group group = BL5_getGroup(parent, tid);
    // A group of four items gives the range 0 to 3. For an empty group the detach succeeds with
    // nothing to do, and no removal is reported.
    m_range = {group, 0, BL5_groupItemCount(group) - 1};
    // PlacedItems captures the places as it is built, so this has to come before detach().
    m_items = PlacedItems(brindleGroupItems(group, m_range.first, m_range.last));
    m_result = m_items.detach();
    if (m_result == BL5_OK && !m_items.isEmpty())
        m_hook.notifyItemsRemoved(m_range);
}

void UndoCmdDeleteItems::redoChange()
{
    requireLibraryResult(m_item, m_items.detach());
}

void UndoCmdDeleteItems::undoChange()
{
    requireLibraryResult(m_item, m_items.restore());
}

ulvo::String UndoCmdDeleteItems::text() const
{
    return ulvo::translate("Delete Items (%0)").arg(tidText(BL5_groupTid(m_range.group)));
}

UndoCmdMoveItem::UndoCmdMoveItem(Undo& hook, BL5_Item item, int index) : UndoCmd(hook, item)
{
    BL5_getTid(item, &m_oldIndex);
    m_result = BL5_moveItem(item, index);
    if (m_result != BL5_OK)
        return;
    // The index is read back, not taken from the argument, so redo and the step text use the place
    // where the item really landed.
    BL5_getTid(item, &m_newIndex);
    if (hasEffect())
        m_hook.notifyItemMoved(item, m_oldIndex);
}

void UndoCmdMoveItem::redoChange()
{
    m_result = BL5_moveItem(m_item, m_newIndex);
    requireLibraryResult(m_item, m_result);
}

void UndoCmdMoveItem::undoChange()
{
    requireLibraryResult(m_item, BL5_moveItem(m_item, m_oldIndex));
}

ulvo::String UndoCmdMoveItem::text() const
{
    return ulvo::translate("Move Item (%0) from %1 to %2")
        .arg(tidText(brindleTidOf(m_item)))
        .arg(m_oldIndex)
        .arg(m_newIndex);
}

// The group's parent item goes to the base class because failures are reported through an item's
// session. The old place is read here, before the body moves the group. UndoListener has no call
// for a group's place, so none is made.
UndoCmdMoveGroup::UndoCmdMoveGroup(Undo& hook, BL5_Group group, int place)
    : UndoCmd(hook, BL5_groupParentItem(group)), m_group(group), m_oldPlace(BL5_groupIndex(group))
{
    m_result = BL5_moveGroupIndex(group, place);
    if (m_result == BL5_OK)
        m_newPlace = BL5_groupIndex(group);
}

void UndoCmdMoveGroup::redoChange()
{
    requireLibraryResult(m_item, BL5_moveGroupIndex(m_group, m_newPlace));
}

void UndoCmdMoveGroup::undoChange()
{
    requireLibraryResult(m_item, BL5_moveGroupIndex(m_group, m_oldPlace));
}

ulvo::String UndoCmdMoveGroup::text() const
{
    return ulvo::translate("Move Items (%0) from place %1 to %2")
        .arg(tidText(BL5_groupTid(m_group)))
        .arg(m_oldPlace)
        .arg(m_newPlace);
}

UndoCmdAppendItems::UndoCmdAppendItems(Undo& hook, BL5_Item parent, std::uint16_t tid, int count)
    : UndoCmd(hook, parent), m_tid(tid)
{
    m_result = BL5_appendItems(parent, tid, count);
    if (m_result != BL5_OK || count <= 0)
        return;
    BL5_Group group = BL5_getGroup(parent, tid);
    const int total = BL5_groupItemCount(group);
    // The new items are the last `count` of the group: five items plus three appended make a total
    // of 8 and the range 5 to 7.
    m_range = {group, total - count, total - 1};
    m_hook.notifyItemsInserted(m_range);
}

UndoCmdAppendItems::~UndoCmdAppendItems()
{
    // m_detached is filled by an undo and emptied by a redo, so items that are in the document
    // when the step goes away are not touched.
    brindleDeleteForGood(m_hook, m_detached.items());
}

void UndoCmdAppendItems::undoChange()
{
    // A filled list means that this step is already undone; a second undo would overwrite the
    // handles of the items it holds.
    if (!m_detached.isEmpty())
        throw ulvo::InternalException(
            ulvo::translate("UndoCmdAppendItems: Expected detach list to be empty"));
    PlacedItems placed(brindleGroupItems(m_range.group, m_range.first, m_range.last));
    const std::vector<BL5_Item>& items = placed.items();
    std::vector<BL5_Item> detached;
    bool failed = false;
    // Unlike brindleDetachAllOrNone(), the loop goes on after a failure, so each item that cannot
    // be detached gets its own log record.
    for (std::size_t i = items.size(); i-- > 0;)
    {
        if (items[i] && BL5_detachItem(items[i]) == BL5_OK)
        {
            detached.push_back(items[i]);
            continue;
        }
        ulvo::String record = ulvo::translate("Could not delete item: ");
        record += tidText(m_tid);
        record += ": ";
        // The position within the group: with m_range.first 5 and i = 2 the record names 7.
        record += ulvo::String::number(m_range.first + static_cast<int>(i));
        brindleLogError(record);
        failed = true;
    }
    if (failed)
    {
        // Half an undo would leave the history out of step with the document: put them back.
        std::reverse(detached.begin(), detached.end());
        // Restoring needs ascending order, but the list was filled from the back: if 6 fails among
        // 5, 6 and 7, it held 7, 5 and is now 5, 7.
        brindleRestoreAllOrNone(detached);
        throw ulvo::Exception(ulvo::translate("Could not undo: %0").arg(text()));
    }
    // Stored only after every detach succeeded, so an undo that threw leaves m_detached empty and
    // can be tried again.
    m_detached = std::move(placed);
}

void UndoCmdAppendItems::redoChange()
{
    requireLibraryResult(m_item, m_detached.restore());
    // Cleared only after a successful restore. The next undo expects an empty list, and the
    // destructor must no longer find these items here.
    m_detached = PlacedItems();
}

ulvo::String UndoCmdAppendItems::text() const
{
    return ulvo::translate("Insert Items (%0)").arg(tidText(m_tid));
}

UndoCmdCopyItem::UndoCmdCopyItem(Undo& hook, BL5_Item item, BL5_Item newParent) : UndoCmd(hook, item)
{
    m_copy = BL5_copyItem(item, newParent);
    if (!brindleIsLive(m_copy))
    {
        // The error is read from the new parent's session, because there may be no copy to ask.
        m_result = brindleFailureOf(newParent);
        return;
    }
    m_hook.notifyItemsInserted(brindleRangeOf(m_copy));
}

UndoCmdCopyItem::~UndoCmdCopyItem()
{
    if (m_result == BL5_OK)
        brindleDeleteForGood(m_hook, {m_copy});
}

void UndoCmdCopyItem::redoChange()
{
    requireLibraryResult(m_copy, m_copyPlace.restore(m_copy));
}

void UndoCmdCopyItem::undoChange()
{
    // Captured at each undo, so redo puts the copy back where it stood just before it was taken
    // out.
    m_copyPlace.capture(m_copy);
    requireLibraryResult(m_copy, BL5_detachItem(m_copy));
}

void UndoCmdCopyItem::notifyRedone()
{
    m_hook.notifyItemsInserted(brindleRangeOf(m_copy));
}

void UndoCmdCopyItem::notifyUndone()
{
    m_hook.notifyItemsRemoved(brindleRangeOf(m_copy));
}

ulvo::String UndoCmdCopyItem::text() const
{
    return ulvo::translate("Copy Item (%0)").arg(tidText(brindleTidOf(m_copy)));
}

UndoCmdCopyContents::UndoCmdCopyContents(Undo& hook, BL5_Item source, BL5_Item destination)
    : UndoCmd(hook, destination)
{
    // The differing values are listed before anything is copied; afterwards the destination's old
    // bytes could no longer be read.
    m_values.saveAll(source, destination);
    copyChildren(source);
    if (m_result == BL5_OK && !m_values.isEmpty())
        m_result = BL5_copyValues(source, destination);
    if (m_result != BL5_OK)
    {
        // Nothing of a failed copy stays behind unrecorded.
        for (auto copy = m_copies.rbegin(); copy != m_copies.rend(); ++copy)
            BL5_deleteItem(*copy);
        m_copies.clear();
        return;
    }
    m_values.notify(m_hook, destination);
    notifyRanges(true);
}

// The source's children are listed before any is copied: the destination may be the source itself.
void UndoCmdCopyContents::copyChildren(BL5_Item source)
{
    std::vector<std::pair<std::uint16_t, std::vector<BL5_Item>>> groups;
    const int types = BL5_getTypeList(source, nullptr, 0);
    for (int t = 0; t < types; ++t)
    {
        const std::uint16_t tid = BL5_getTypeListItem(source, t);
        std::vector<BL5_Item> children;
        const int count = BL5_getItemCount(source, tid);
        for (int i = 0; i < count; ++i)
            children.push_back(BL5_getItem(source, tid, i));
        groups.emplace_back(tid, std::move(children));
    }
    for (const auto& [tid, children] : groups)
    {
        for (BL5_Item child : children)
        {
            // A failed child does not stop the loop, but the first error is the one kept in
            // m_result. The constructor then removes all copies made so far.
            BL5_Item copy = BL5_copyItem(child, m_item);
            if (brindleIsLive(copy))
                m_copies.push_back(copy);
            else if (m_result == BL5_OK)
                m_result = brindleFailureOf(m_item);
        }
        if (BL5_Group group = BL5_getGroup(m_item, tid))
        {
            // Copies are counted from the end of the destination's group: two items there before
            // and three children copied give a total of 5 and the range 2 to 4.
            const int total = BL5_groupItemCount(group);
            m_ranges.push_back({group, total - static_cast<int>(children.size()), total - 1});
        }
    }
}

UndoCmdCopyContents::~UndoCmdCopyContents()
{
    // m_copies is filled whether the step is done or undone; the check in brindleDeleteForGood()
    // spares the copies that are in their groups.
    brindleDeleteForGood(m_hook, m_copies);
}

void UndoCmdCopyContents::redoChange()
{
    requireLibraryResult(m_item, m_detached.restore());
    m_values.exchange(m_item);
}

void UndoCmdCopyContents::undoChange()
{
    // Built anew while the copies are still in the tree, so their places are current. If the
    // detach then fails, the exception leaves the values unexchanged.
    m_detached = PlacedItems(m_copies);
    requireLibraryResult(m_item, m_detached.detach());
    m_values.exchange(m_item);
}

void UndoCmdCopyContents::notifyRedone()
{
    m_values.notify(m_hook, m_item);
    notifyRanges(true);
}

void UndoCmdCopyContents::notifyUndone()
{
    m_values.notify(m_hook, m_item);
    notifyRanges(false);
}

void UndoCmdCopyContents::notifyRanges(bool inserted)
{
    for (const ItemRange& range : m_ranges)
        inserted ? m_hook.notifyItemsInserted(range) : m_hook.notifyItemsRemoved(range);
}

ulvo::String UndoCmdCopyContents::text() const
{
    return ulvo::translate("Copy Item Contents");
}

UndoCmdChangeTid::UndoCmdChangeTid(Undo& hook, BL5_Item item, std::uint16_t tid)
    : UndoCmd(hook, item), m_newTid(tid)
{
    m_oldTid = BL5_getTid(item, &m_oldIndex);
    BL5_Group group = BL5_itemParentGroup(item);
    // An only item leaves its group empty when its tid changes, so the group's place is noted for
    // undo. If other items stay behind, they hold the group in place and -1 tells undo to skip
    // that move.
    m_groupPlace = BL5_groupItemCount(group) == 1 ? BL5_groupIndex(group) : -1;
    if (m_oldTid == m_newTid)
        return;
    m_result = BL5_changeTid(item, tid);
    if (m_result == BL5_OK)
        m_hook.notifyTidChanged(item, m_oldTid);
}

void UndoCmdChangeTid::redoChange()
{
    requireLibraryResult(m_item, BL5_changeTid(m_item, m_newTid));
}

void UndoCmdChangeTid::undoChange()
{
    // The order matters: the old index means something only once the item is back under its old
    // tid, and the group's place only once the group holds the item again.
    requireLibraryResult(m_item, BL5_changeTid(m_item, m_oldTid));
    requireLibraryResult(m_item, BL5_moveItem(m_item, m_oldIndex));
    if (m_groupPlace != -1)
        requireLibraryResult(m_item, BL5_moveGroupIndex(BL5_itemParentGroup(m_item), m_groupPlace));
}

ulvo::String UndoCmdChangeTid::text() const
{
    return ulvo::translate("Change TID to (%0)").arg(tidText(m_newTid));
}

UndoCmdCreateReference::UndoCmdCreateReference(Undo& hook, BL5_Item item, std::uint16_t slot,
                                               std::uint16_t keyVid, BL5_Item target)
    : UndoCmd(hook, item), m_replaced(findReferenceItems(item, slot))
{
    // References already in this slot are taken out first and kept, so that undo can bring them
    // back.
    m_result = m_replaced.detach();
    if (m_result != BL5_OK)
        return;
    m_reference = BL5_createReference(item, slot, keyVid, target);
    if (!brindleIsLive(m_reference))
    {
        // The error is read before the old references are restored, since those library calls
        // could replace it.
        m_result = brindleFailureOf(item);
        m_replaced.restore();
        return;
    }
    m_replaced.notify(m_hook, false);
    m_hook.notifyItemsInserted(brindleRangeOf(m_reference));
}

UndoCmdCreateReference::~UndoCmdCreateReference()
{
    if (m_result == BL5_OK)
        brindleDeleteForGood(m_hook, {m_reference});
}

bool UndoCmdCreateReference::hasEffect() const
{
    // Judged by the present state: false after a failed creation, and also while the step is
    // undone.
    return brindleIsLive(m_reference);
}

void UndoCmdCreateReference::redoChange()
{
    // The replaced references leave before the new one returns, so the slot does not hold both.
    // undoChange() goes the opposite way for the same reason.
    requireLibraryResult(m_item, m_replaced.detach());
    requireLibraryResult(m_reference, m_referencePlace.restore(m_reference));
}

void UndoCmdCreateReference::undoChange()
{
    m_referencePlace.capture(m_reference);
    requireLibraryResult(m_reference, BL5_detachItem(m_reference));
    requireLibraryResult(m_item, m_replaced.restore());
}

void UndoCmdCreateReference::notifyRedone()
{
    m_replaced.notify(m_hook, false);
    m_hook.notifyItemsInserted(brindleRangeOf(m_reference));
}

void UndoCmdCreateReference::notifyUndone()
{
    // Listeners hear the changes in the order undo made them: the new reference goes, then the
    // replaced ones come back.
    m_hook.notifyItemsRemoved(brindleRangeOf(m_reference));
    m_replaced.notify(m_hook, true);
}

ulvo::String UndoCmdCreateReference::text() const
{
    return ulvo::translate("Create Reference");
}

UndoCmdRemoveReference::UndoCmdRemoveReference(Undo& hook, BL5_Item item, std::uint16_t slot)
    : UndoCmd(hook, item), m_references(findReferenceItems(item, slot))
{
    if (m_references.isEmpty())
    {
        // With no matching reference the call goes to the library, so the caller gets the
        // library's own answer for this case.
        m_result = BL5_removeReference(item, slot);
        return;
    }
    // Detached instead of removed through the library call, which keeps the same items at hand for
    // undo.
    m_result = m_references.detach();
    if (m_result == BL5_OK)
        m_references.notify(m_hook, false);
}

void UndoCmdRemoveReference::redoChange()
{
    requireLibraryResult(m_item, m_references.detach());
}

void UndoCmdRemoveReference::undoChange()
{
    requireLibraryResult(m_item, m_references.restore());
}

void UndoCmdRemoveReference::notifyRedone()
{
    m_references.notify(m_hook, false);
}

void UndoCmdRemoveReference::notifyUndone()
{
    m_references.notify(m_hook, true);
}

ulvo::String UndoCmdRemoveReference::text() const
{
    return ulvo::translate("REmove Reference");
}

UndoCmdRestoreItem::UndoCmdRestoreItem(Undo& hook, BL5_Item item) : UndoCmd(hook, item)
{
    m_result = item ? BL5_restoreItem(item) : BL5_ERR_INVALID_HANDLE;
    if (m_result == BL5_OK)
        m_hook.notifyItemsInserted(brindleRangeOf(item));
}

void UndoCmdRestoreItem::redoChange()
{
    requireLibraryResult(m_item, m_place.restore(m_item));
}

void UndoCmdRestoreItem::undoChange()
{
    // The first restore leaves the position to the library. Noting it here, before the detach,
    // lets redo return the item to that same position.
    m_place.capture(m_item);
    requireLibraryResult(m_item, BL5_detachItem(m_item));
}

void UndoCmdRestoreItem::notifyRedone()
{
    m_hook.notifyItemsInserted(brindleRangeOf(m_item));
}

void UndoCmdRestoreItem::notifyUndone()
{
    m_hook.notifyItemsRemoved(brindleRangeOf(m_item));
}

ulvo::String UndoCmdRestoreItem::text() const
{
    return ulvo::translate("Restore Item (%0)").arg(tidText(brindleTidOf(m_item)));
}

} // namespace Brindle5
