#pragma once
// The commands of the storage undo hook: each performs one library mutation, keeps what it needs
// to revert it, and tells the hook's listeners of every change. This file holds the base and the
// value commands; the structure commands are in ulvo_brindleundoitemcmd.h.
#include "brindle5/brindle5.h"
#include "ulvo_brindleundo.h"
#include "ulvo_command.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Brindle5
{

// One value's stored bytes, up to 8 inline; absent and present-but-empty are told apart.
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
    const unsigned char* data() const { return isInline() ? m_inline : m_heap; }
    void swap(ValueBytes& other) noexcept;
    friend bool operator==(const ValueBytes& a, const ValueBytes& b);

private:
    bool isInline() const { return m_size <= sizeof(m_inline); }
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
    // The frame of every step: begin, the change, end (also when the change throws), then the
    // change notifications.
    void redo() final;
    void undo() final;
    virtual bool hasEffect() const { return true; }
    virtual BL5_Item resultItem() const { return nullptr; }
    int result() const { return m_result; }
    BL5_Item item() const { return m_item; }

protected:
    UndoCmd(Undo& hook, BL5_Item item) : m_hook(hook), m_item(item) {}
    virtual void redoChange() = 0;
    virtual void undoChange() = 0;
    virtual void notifyRedone() = 0;
    virtual void notifyUndone() = 0;

    Undo& m_hook;
    BL5_Item m_item;
    int m_result = 0;
};

// Sets a value through the library, which settles the stored bytes (and refuses sizes that do not
// fit the value id) exactly as it does without undo; the bytes it stored are read back.
class UndoCmdSetValue : public UndoCmd
{
public:
    UndoCmdSetValue(Undo& hook, BL5_Item item, std::uint16_t vid, const void* data, std::uint32_t size);
    bool hasEffect() const override { return !(m_old == m_new); }
    bool mergeWith(ulvo::Command& earlier) override;
    ulvo::String text() const override;

protected:
    // Deletes the value.
    UndoCmdSetValue(Undo& hook, BL5_Item item, std::uint16_t vid);
    void redoChange() override { m_new.apply(m_item, m_vid); }
    void undoChange() override { m_old.apply(m_item, m_vid); }
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, m_vid); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, m_vid); }
    void finish();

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

// Texts are swapped as stored bytes, so undo puts back exactly what was there, whatever form the
// library kept it in.
template<class Char>
class UndoCmdSetStringImpl : public UndoCmd
{
public:
    UndoCmdSetStringImpl(Undo& hook, BL5_Item item, std::uint16_t vid, const Char* text);
    bool hasEffect() const override { return m_changed; }
    // Also takes the earlier step's "did not exist", so undoing the merged step deletes the value.
    bool mergeWith(ulvo::Command& earlier) override;
    ulvo::String text() const override;
    virtual void swapValue();

protected:
    void redoChange() override { swapValue(); }
    void undoChange() override { swapValue(); }
    void notifyRedone() override { m_hook.notifyValueChanged(m_item, m_vid); }
    void notifyUndone() override { m_hook.notifyValueChanged(m_item, m_vid); }

private:
    std::uint16_t m_vid;
    bool m_changed = false;
    ValueBytes m_saved;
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

// The data value (1063, its length in 1066) swapped in and out as a whole.
class UndoCmdAllocData : public UndoCmd
{
public:
    // Sizes beyond 32 bits throw ulvo::narrow_cast_error before anything changes.
    UndoCmdAllocData(Undo& hook, BL5_Item item, std::uint64_t size);
    ulvo::String text() const override;

protected:
    void redoChange() override { BL5_allocData(m_item, m_size); }
    void undoChange() override;
    void notifyRedone() override;
    void notifyUndone() override;

private:
    std::uint32_t m_size;
    ValueBytes m_saved;
};

class UndoCmdInsertDataBuffer : public UndoCmd
{
public:
    // A memory location; size 0 deletes the data value.
    UndoCmdInsertDataBuffer(Undo& hook, BL5_Item item, const BL5_Location& location);
    ulvo::String text() const override;

protected:
    void redoChange() override { exchange(); }
    void undoChange() override { exchange(); }
    void notifyRedone() override;
    void notifyUndone() override;

private:
    void exchange();

    std::uint32_t m_size;
    ValueBytes m_saved;
};

// The values of a destination that differ from a source's, swapped in and out.
class SavedValues
{
public:
    void save(BL5_Item source, BL5_Item destination, std::uint16_t vid);
    void saveAll(BL5_Item source, BL5_Item destination);
    // Reads every current value before writing any: the data value also rewrites its length.
    void exchange(BL5_Item destination);
    void notify(Undo& hook, BL5_Item destination) const;
    bool isEmpty() const { return m_values.empty(); }
    std::size_t count() const { return m_values.size(); }
    std::uint16_t firstVid() const { return m_values.front().first; }

private:
    std::vector<std::pair<std::uint16_t, ValueBytes>> m_values;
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

// Throws BrindleError with the item's session's last error when a library step failed.
void requireLibraryResult(BL5_Item item, int result);

// "VID: %0" and "TID: %0" as shown in the step texts.
ulvo::String vidText(std::uint16_t vid);
ulvo::String tidText(std::uint16_t tid);

} // namespace Brindle5
