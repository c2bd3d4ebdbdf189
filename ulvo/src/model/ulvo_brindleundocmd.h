#pragma once
// The commands of the storage undo hook: each performs one library mutation, keeps what it needs
// to revert it, and tells the hook's listeners of every change.
#include "brindle5/brindle5.h"
#include "ulvo_brindleundo.h"
#include "ulvo_command.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brindle5
{

// One value's bytes, up to 8 inline; absent and present-but-empty are told apart.
class ValueBytes
{
public:
    ValueBytes() = default;
    ValueBytes(const ValueBytes&) = delete;
    ValueBytes& operator=(const ValueBytes&) = delete;
    ValueBytes(ValueBytes&& other) noexcept { swap(other); }
    ValueBytes& operator=(ValueBytes&& other) noexcept;
    ~ValueBytes() { release(); }

    void read(BL5_Item item, std::uint16_t vid);
    // Sets the value, or deletes it when absent.
    int apply(BL5_Item item, std::uint16_t vid) const;
    bool present() const { return m_present; }
    std::uint32_t size() const { return m_size; }
    const unsigned char* data() const { return m_size > sizeof(m_inline) ? m_heap : m_inline; }
    void swap(ValueBytes& other) noexcept;
    friend bool operator==(const ValueBytes& a, const ValueBytes& b);

private:
    void release();

    union
    {
        unsigned char m_inline[8] = {};
        unsigned char* m_heap;
    };
    std::uint32_t m_size = 0;
    bool m_present = false;
};

class UndoCmd : public ulvo::Command
{
public:
    void redo() final;
    void undo() final;
    virtual bool hasEffect() const { return true; }
    virtual BL5_Item resultItem() const { return nullptr; }
    int result() const { return m_result; }

protected:
    UndoCmd(Undo& hook, BL5_Item item) : m_hook(hook), m_item(item) {}
    virtual void redoChange() = 0;
    virtual void undoChange() = 0;
    virtual void notifyRedone() = 0;
    virtual void notifyUndone() = 0;
    ItemRange rangeOf(BL5_Item item) const;
    void notifyRemoved(BL5_Item item) { m_hook.notifyItemsRemoved(rangeOf(item)); }
    void notifyInserted(BL5_Item item) { m_hook.notifyItemsInserted(rangeOf(item)); }
    // Deletes items for good, last to first, unless the hook itself is going.
    void deleteForGood(const std::vector<BL5_Item>& items) const;

    Undo& m_hook;
    BL5_Item m_item;
    int m_result = 0;
};

class UndoCmdSetValue : public UndoCmd
{
public:
    // The library settles the stored bytes exactly as without undo; what it stored is read back.
    UndoCmdSetValue(Undo& hook, BL5_Item item, std::uint16_t vid, const void* data, std::uint32_t size);
    bool hasEffect() const override { return !(m_old == m_new); }
    bool mergeWith(ulvo::Command& earlier) override;
    ulvo::String text() const override;

protected:
    void redoChange() override { m_new.apply(m_item, m_vid); }
    void undoChange() override { m_old.apply(m_item, m_vid); }
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, m_vid); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, m_vid); }

    std::uint16_t m_vid;
    ValueBytes m_old;
    ValueBytes m_new;
};

class UndoCmdDeleteValue : public UndoCmdSetValue
{
public:
    UndoCmdDeleteValue(Undo& hook, BL5_Item item, std::uint16_t vid);
    ulvo::String text() const override;
};

template<class Char>
class UndoCmdSetStringImpl : public UndoCmd
{
public:
    UndoCmdSetStringImpl(Undo& hook, BL5_Item item, std::uint16_t vid, const Char* text);
    bool hasEffect() const override { return m_changed; }
    bool mergeWith(ulvo::Command& earlier) override;
    ulvo::String text() const override;
    virtual void swapValue();

protected:
    void redoChange() override { swapValue(); }
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, m_vid); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, m_vid); }

private:
    std::uint16_t m_vid;
    bool m_existed;
    bool m_changed = false;
    std::basic_string<Char> m_saved;
};

class UndoCmdSetUtf8 : public UndoCmdSetStringImpl<char>
{
public:
    using UndoCmdSetStringImpl::UndoCmdSetStringImpl;
};

class UndoCmdSetUtf16 : public UndoCmdSetStringImpl<char16_t>
{
public:
    using UndoCmdSetStringImpl::UndoCmdSetStringImpl;
};

class UndoCmdAllocData : public UndoCmd
{
public:
    UndoCmdAllocData(Undo& hook, BL5_Item item, std::uint64_t size);
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, VID_DATA); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, VID_DATA); }

private:
    static constexpr std::uint16_t VID_DATA = 1063;
    std::uint32_t m_size;
    bool m_existed;
    std::string m_saved;
};

class UndoCmdInsertDataBuffer : public UndoCmd
{
public:
    UndoCmdInsertDataBuffer(Undo& hook, BL5_Item item, const BL5_Location& location);
    ulvo::String text() const override;

protected:
    void redoChange() override { exchange(); }
    void undoChange() override { exchange(); }
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, 1063); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, 1063); }

private:
    void exchange();
    std::uint32_t m_size;
    std::string m_saved;
};

class UndoCmdDeleteItem : public UndoCmd
{
public:
    UndoCmdDeleteItem(Undo& hook, BL5_Item item);
    ulvo::String text() const override;

protected:
    void redoChange() override { m_result = detach(); }
    void undoChange() override;
    void notifyRedone() override { notifyRemoved(m_item); }
    void notifyUndone() override { notifyInserted(m_item); }
    int detach();
    ulvo::String tidText() const;

private:
    int m_index = -1;
    int m_place = -1;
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
    bool hasEffect() const override { return !m_items.empty(); }
    ulvo::String text() const override;

protected:
    void redoChange() override { m_result = execute(); }
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemsRemoved(m_range); }
    void notifyUndone() override { m_hook.notifyItemsInserted(m_range); }

private:
    int execute();
    std::uint16_t m_tid;
    ItemRange m_range;
    int m_place = -1;
    std::vector<BL5_Item> m_items;
};

class UndoCmdMoveItem : public UndoCmd
{
public:
    UndoCmdMoveItem(Undo& hook, BL5_Item item, int index);
    bool hasEffect() const override { return m_oldIndex != m_newIndex; }
    ulvo::String text() const override;

protected:
    void redoChange() override { m_result = BL5_moveItem(m_item, m_newIndex); }
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemMoved(m_item, m_oldIndex); }
    void notifyUndone() override { m_hook.notifyItemMoved(m_item, m_newIndex); }

private:
    std::int32_t m_oldIndex = -1;
    std::int32_t m_newIndex = -1;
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
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyItemsInserted(m_range); }
    void notifyUndone() override { m_hook.notifyItemsRemoved(m_range); }

private:
    std::uint16_t m_tid;
    ItemRange m_range;
    std::vector<BL5_Item> m_detached;
};

class UndoCmdCopyItem : public UndoCmd
{
public:
    UndoCmdCopyItem(Undo& hook, BL5_Item item, BL5_Item newParent);
    ~UndoCmdCopyItem() override;
    bool hasEffect() const override { return m_result == 0; }
    BL5_Item resultItem() const override { return m_copy; }
    ulvo::String text() const override;

protected:
    void redoChange() override { BL5_restoreItem(m_copy); }
    void undoChange() override { BL5_detachItem(m_copy); }
    void notifyRedone() override { notifyInserted(m_copy); }
    void notifyUndone() override { notifyRemoved(m_copy); }

private:
    BL5_Item m_copy = nullptr;
};

// The values of a destination that differ from a source's, swapped in and out.
class SavedValues
{
public:
    void save(BL5_Item source, BL5_Item destination, std::uint16_t vid);
    void saveAll(BL5_Item source, BL5_Item destination);
    void exchange(BL5_Item destination);
    void notify(Undo& hook, BL5_Item destination) const;
    bool isEmpty() const { return m_values.empty(); }
    std::size_t count() const { return m_values.size(); }
    std::uint16_t firstVid() const { return m_values.front().first; }

private:
    std::vector<std::pair<std::uint16_t, ValueBytes>> m_values;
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
    SavedValues m_values;
    std::vector<BL5_Item> m_copies;
    std::vector<ItemRange> m_ranges;
};

class UndoCmdCopyValues : public UndoCmd
{
public:
    // `all` copies every value of the source; otherwise only `vid`.
    UndoCmdCopyValues(Undo& hook, BL5_Item source, BL5_Item destination, bool all, std::uint16_t vid);
    bool hasEffect() const override { return !m_values.isEmpty(); }
    ulvo::String text() const override;

protected:
    void redoChange() override { m_values.exchange(m_item); }
    void undoChange() override { m_values.exchange(m_item); }
    void notifyRedone() override { m_values.notify(m_hook, m_item); }
    void notifyUndone() override { m_values.notify(m_hook, m_item); }

private:
    SavedValues m_values;
};

class UndoCmdChangeTid : public UndoCmd
{
public:
    UndoCmdChangeTid(Undo& hook, BL5_Item item, std::uint16_t tid);
    bool hasEffect() const override { return m_oldTid != m_newTid && m_result == 0; }
    ulvo::String text() const override;

protected:
    void redoChange() override { BL5_changeTid(m_item, m_newTid); }
    void undoChange() override;
    void notifyRedone() override { m_hook.notifyTidChanged(m_item, m_oldTid); }
    void notifyUndone() override { m_hook.notifyTidChanged(m_item, m_newTid); }

private:
    std::uint16_t m_newTid;
    std::uint16_t m_oldTid = 0;
    std::int32_t m_oldIndex = -1;
    int m_place = -1;
};

class UndoCmdCreateReference : public UndoCmd
{
public:
    UndoCmdCreateReference(Undo& hook, BL5_Item item, std::uint16_t slot, std::uint16_t keyVid, BL5_Item target);
    ~UndoCmdCreateReference() override;
    bool hasEffect() const override { return m_reference && !BL5_isItemDetached(m_reference); }
    BL5_Item resultItem() const override { return m_reference; }
    ulvo::String text() const override;

protected:
    void redoChange() override;
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    BL5_Item m_replaced = nullptr;
    BL5_Item m_reference = nullptr;
};

class UndoCmdRemoveReference : public UndoCmd
{
public:
    UndoCmdRemoveReference(Undo& hook, BL5_Item item, std::uint16_t slot);
    bool hasEffect() const override { return m_reference != nullptr; }
    ulvo::String text() const override;

protected:
    void redoChange() override { BL5_detachItem(m_reference); }
    void undoChange() override { BL5_restoreItem(m_reference); }
    void notifyRedone() override { notifyRemoved(m_reference); }
    void notifyUndone() override { notifyInserted(m_reference); }

private:
    BL5_Item m_reference = nullptr;
};

class UndoCmdRestoreItem : public UndoCmd
{
public:
    UndoCmdRestoreItem(Undo& hook, BL5_Item item);
    ulvo::String text() const override;

protected:
    void redoChange() override { BL5_restoreItem(m_item); }
    void undoChange() override { BL5_detachItem(m_item); }
    void notifyRedone() override { notifyInserted(m_item); }
    void notifyUndone() override { notifyRemoved(m_item); }
};

// The reference child (TID 112) of `item` whose slot value (VID 1052) is `slot`; null when none.
BL5_Item findReferenceItem(BL5_Item item, std::uint16_t slot);

} // namespace Brindle5
