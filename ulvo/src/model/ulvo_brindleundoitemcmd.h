#pragma once
// The structure commands of the storage undo hook. Items taken out of the tree are detached, never
// deleted, so undo can put them back; only the commands that made items delete them for good, when
// they are destroyed while undone. Items always go back to the index and group place taken when
// they left: the library's own memory of a detached item's index changes when a later edit
// restores it elsewhere.
#include "ulvo_brindleundocmd.h"

#include <cstdint>
#include <vector>

namespace Brindle5
{

// Where a detached item goes back: its index, and its group's place among the parent's groups
// (the group leaves the parent's order with its last item).
class ItemPlace
{
public:
    // Taken while the item is in the tree.
    void capture(BL5_Item item);
    // Restores the item and moves it and its group back; the library result.
    int restore(BL5_Item item) const;

private:
    std::int32_t m_index = -1;
    int m_groupPlace = -1;
};

// Items taken out of the tree together and put back where they were, all or none.
class PlacedItems
{
public:
    // Captures the places while the items are in the tree.
    explicit PlacedItems(std::vector<BL5_Item> items = {});
    // Last to first.
    int detach() const;
    // First to last.
    int restore() const;
    // Tells of the items as inserted, or as removed.
    void notify(Undo& hook, bool inserted) const;
    bool isEmpty() const { return m_items.empty(); }
    const std::vector<BL5_Item>& items() const { return m_items; }

private:
    std::vector<BL5_Item> m_items;
    std::vector<ItemPlace> m_places;
};

class UndoCmdDeleteItem : public UndoCmd
{
public:
    UndoCmdDeleteItem(Undo& hook, BL5_Item item);
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;
    int detach();

private:
    ItemPlace m_place;
};

class UndoCmdDetachItem : public UndoCmdDeleteItem
{
public:
    using UndoCmdDeleteItem::UndoCmdDeleteItem;
    ulvo::String text() const override;
};

class UndoCmdDeleteItems : public UndoCmd
{
public:
    UndoCmdDeleteItems(Undo& hook, BL5_Item parent, std::uint16_t tid);
    bool hasEffect() const override { return !m_items.isEmpty(); }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemsRemoved(m_range); }
    void notifyUndone() override { m_hook.notifyItemsInserted(m_range); }

private:
    ItemRange m_range;
    PlacedItems m_items;
};

class UndoCmdMoveItem : public UndoCmd
{
public:
    UndoCmdMoveItem(Undo& hook, BL5_Item item, int index);
    bool hasEffect() const override { return m_oldIndex != m_newIndex; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemMoved(m_item, m_oldIndex); }
    void notifyUndone() override { m_hook.notifyItemMoved(m_item, m_newIndex); }

private:
    // The new index is where the item ended up: the library clamps to the end.
    std::int32_t m_oldIndex = -1;
    std::int32_t m_newIndex = -1;
};

// A child type's place among its parent's: the items keep their indices, so no listener is told.
class UndoCmdMoveGroup : public UndoCmd
{
public:
    UndoCmdMoveGroup(Undo& hook, BL5_Group group, int place);
    bool hasEffect() const override { return m_oldPlace != m_newPlace; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override {}
    void notifyUndone() override {}

private:
    BL5_Group m_group;
    int m_oldPlace = -1;
    // Where the group ended up: the library clamps to the end.
    int m_newPlace = -1;
};

class UndoCmdAppendItems : public UndoCmd
{
public:
    UndoCmdAppendItems(Undo& hook, BL5_Item parent, std::uint16_t tid, int count);
    ~UndoCmdAppendItems() override;
    bool hasEffect() const override { return m_result == 0 && m_range.last >= m_range.first; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    // Detaches all the items or, when one cannot be, none: the step then fails.
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemsInserted(m_range); }
    void notifyUndone() override { m_hook.notifyItemsRemoved(m_range); }

private:
    std::uint16_t m_tid;
    ItemRange m_range;
    PlacedItems m_detached;
};

class UndoCmdCopyItem : public UndoCmd
{
public:
    UndoCmdCopyItem(Undo& hook, BL5_Item item, BL5_Item newParent);
    // Deletes the copy when undone, as the other commands that make items do.
    ~UndoCmdCopyItem() override;
    bool hasEffect() const override { return m_result == 0; }
    BL5_Item resultItem() const override { return m_copy; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    BL5_Item m_copy = nullptr;
    ItemPlace m_copyPlace;
};

class UndoCmdCopyContents : public UndoCmd
{
public:
    UndoCmdCopyContents(Undo& hook, BL5_Item source, BL5_Item destination);
    ~UndoCmdCopyContents() override;
    bool hasEffect() const override { return !m_values.isEmpty() || !m_copies.empty(); }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    void copyChildren(BL5_Item source);
    void notifyRanges(bool inserted);

    SavedValues m_values;
    std::vector<BL5_Item> m_copies;
    PlacedItems m_detached;
    std::vector<ItemRange> m_ranges;
};

class UndoCmdChangeTid : public UndoCmd
{
public:
    UndoCmdChangeTid(Undo& hook, BL5_Item item, std::uint16_t tid);
    bool hasEffect() const override { return m_oldTid != m_newTid && m_result == 0; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyTidChanged(m_item, m_oldTid); }
    void notifyUndone() override { m_hook.notifyTidChanged(m_item, m_newTid); }

private:
    std::uint16_t m_newTid;
    std::uint16_t m_oldTid = 0;
    std::int32_t m_oldIndex = -1;
    int m_groupPlace = -1;
};

class UndoCmdCreateReference : public UndoCmd
{
public:
    // A failed creation puts the replaced references back.
    UndoCmdCreateReference(Undo& hook, BL5_Item item, std::uint16_t slot, std::uint16_t keyVid,
                           BL5_Item target);
    ~UndoCmdCreateReference() override;
    bool hasEffect() const override;
    BL5_Item resultItem() const override { return m_reference; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    PlacedItems m_replaced;
    BL5_Item m_reference = nullptr;
    ItemPlace m_referencePlace;
};

class UndoCmdRemoveReference : public UndoCmd
{
public:
    // Without such a reference the result is the library's own.
    UndoCmdRemoveReference(Undo& hook, BL5_Item item, std::uint16_t slot);
    bool hasEffect() const override { return !m_references.isEmpty(); }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    PlacedItems m_references;
};

class UndoCmdRestoreItem : public UndoCmd
{
public:
    UndoCmdRestoreItem(Undo& hook, BL5_Item item);
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    ItemPlace m_place;
};

// The reference children (TID 112) of `item` whose slot value (VID 1052) is `slot`, in order:
// copies can put more than one in a slot.
std::vector<BL5_Item> findReferenceItems(BL5_Item item, std::uint16_t slot);

} // namespace Brindle5
