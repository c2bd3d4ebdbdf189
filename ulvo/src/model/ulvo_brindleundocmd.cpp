/*
 * Carries out changes to stored values and keeps the bytes needed to swap them out and in again. A
 * command's constructor reads the old bytes, calls the library, keeps the returned code in
 * m_result and notifies the hook only after success. Later calls enter through UndoCmd::undo() and
 * redo(), which frame the subclass's change with begin and end notices. ValueBytes carries the
 * bytes of one value, and SavedValues lists several of them for copies between items. The old
 * bytes must be read before the library call, because that call overwrites them.
 */
#include "ulvo_brindleundocmd.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_brindleerror.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

namespace Brindle5
{

namespace
{

// The data value written back: present bytes through a memory insert, absent as no data at all.
int brindleWriteDataValue(BL5_Item item, const ValueBytes& data)
{
    if (!data.present())
    {
        // The length value goes along with the data, since a length left behind would describe
        // bytes that are gone.
        BL5_deleteValue(item, VID_DATA);
        return BL5_deleteValue(item, VID_DATA_SIZE);
    }
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = data.size();
    location.data = const_cast<unsigned char*>(data.data());
    return BL5_insertData(item, &location, 0);
}

int brindleSetText(BL5_Item item, std::uint16_t vid, const char* text)
{
    return BL5_setUtf8(item, vid, text);
}

int brindleSetText(BL5_Item item, std::uint16_t vid, const char16_t* text)
{
    return BL5_setUtf16(item, vid, text);
}

} // namespace

// `result` only decides whether to throw; the exception is built from the session, so `item` must
// belong to the session on which the failing call ran.
void requireLibraryResult(BL5_Item item, int result)
{
    if (result != BL5_OK)
        throw BrindleError(BL5_getItemSession(item));
}

ulvo::String vidText(std::uint16_t vid)
{
    return ulvo::translate("VID: %0").arg(vid);
}

ulvo::String tidText(std::uint16_t tid)
{
    return ulvo::translate("TID: %0").arg(tid);
}

ValueBytes& ValueBytes::operator=(ValueBytes&& other) noexcept
{
    // Self-assignment would release the very bytes to be kept. After the swap `other` is absent,
    // because release() has just emptied this object.
    if (this != &other)
    {
        release();
        swap(other);
    }
    return *this;
}

void ValueBytes::release()
{
    // The heap block must go before m_size is reset, as isInline() judges by m_size alone: with 20
    // bytes m_heap is live, with 8 or fewer it is not.
    if (!isInline())
        delete[] m_heap;
    std::memset(m_inline, 0, sizeof m_inline);
    m_size = 0;
    m_present = false;
}

void ValueBytes::swap(ValueBytes& other) noexcept
{
    // The inline bytes also carry the heap pointer.
    std::swap(m_inline, other.m_inline);
    // The size must travel with the bytes, because it tells whether they are data or a pointer.
    // Swapping a 4-byte value with a 20-byte one hands the heap block and the duty to free it to
    // the other object.
    std::swap(m_size, other.m_size);
    std::swap(m_present, other.m_present);
}

void ValueBytes::read(BL5_Item item, std::uint16_t vid)
{
    release();
    if (!BL5_valueHandle(item, vid))
        return;
    const std::uint32_t size = BL5_getValueSize(item, vid);
    if (size > sizeof m_inline)
        m_heap = new unsigned char[size];
    // Set only once the allocation has succeeded: if new throws, the object stays absent and owns
    // nothing.
    m_size = size;
    m_present = true;
    // A value of size 0 has no bytes to fetch and stays present. A read that returns another count
    // drops the buffer before throwing, so no half-filled value survives.
    if (size > 0 &&
        BL5_getValue(item, vid, const_cast<unsigned char*>(data()), size) != static_cast<int>(size))
    {
        release();
        throw BrindleError(BL5_getItemSession(item));
    }
}

int ValueBytes::apply(BL5_Item item, std::uint16_t vid) const
{
    if (!m_present)
        return BL5_deleteValue(item, vid);
    return BL5_setValue(item, vid, m_size > 0 ? data() : nullptr, m_size);
}

bool operator==(const ValueBytes& a, const ValueBytes& b)
{
    // An absent value and an empty one both have size 0 and differ in m_present alone.
    return a.m_present == b.m_present && a.m_size == b.m_size &&
           std::memcmp(a.data(), b.data(), a.m_size) == 0;
}

// The end notice goes out on both paths, so listeners can pair it with the begin notice.
// notifyRedone() follows it only when redoChange() returned normally: a step that threw reports no
// changes.
void UndoCmd::redo()
{
    m_hook.notifyBeginRedo();
    try
    {
        redoChange();
    }
    catch (...)
    {
        m_hook.notifyEndRedo();
        throw;
    }
    m_hook.notifyEndRedo();
    notifyRedone();
}

void UndoCmd::undo()
{
    m_hook.notifyBeginUndo();
    try
    {
        undoChange();
    }
    catch (...)
    {
        m_hook.notifyEndUndo();
        throw;
    }
    m_hook.notifyEndUndo();
    notifyUndone();
}

UndoCmdSetValue::UndoCmdSetValue(Undo& hook, BL5_Item item, std::uint16_t vid, const void* data,
                                 std::uint32_t size)
    : UndoCmd(hook, item), m_vid(vid)
{
    m_old.read(item, vid);
    m_result = BL5_setValue(item, vid, data, size);
    finish();
}

UndoCmdSetValue::UndoCmdSetValue(Undo& hook, BL5_Item item, std::uint16_t vid)
    : UndoCmd(hook, item), m_vid(vid)
{
    m_old.read(item, vid);
    m_result = BL5_deleteValue(item, vid);
    finish();
}

void UndoCmdSetValue::finish()
{
    if (m_result != BL5_OK)
        return;
    // Redo writes these bytes instead of repeating the caller's arguments, which are not kept.
    // After a deletion the value reads as absent, so redoing it deletes again.
    m_new.read(m_item, m_vid);
    if (hasEffect())
        m_hook.notifyValueChanged(m_item, m_vid);
}

// Only an earlier plain set merges: a deletion followed by a set stays two steps.
bool UndoCmdSetValue::mergeWith(ulvo::Command& earlier)
{
    // The exact type is compared because UndoCmdDeleteValue derives from this class and would pass
    // a looser test.
    if (typeid(earlier) != typeid(UndoCmdSetValue))
        return false;
    auto& other = static_cast<UndoCmdSetValue&>(earlier);
    if (&other.m_hook != &m_hook || other.m_item != m_item || other.m_vid != m_vid)
        return false;
    // A step from 1 to 2 followed by one from 2 to 3 becomes a single step from 1 to 3, so one
    // undo goes back to 1.
    m_old = std::move(other.m_old);
    return true;
}

ulvo::String UndoCmdSetValue::text() const
{
    return ulvo::translate("Set Value (%0)").arg(vidText(m_vid));
}

UndoCmdDeleteValue::UndoCmdDeleteValue(Undo& hook, BL5_Item item, std::uint16_t vid)
    : UndoCmdSetValue(hook, item, vid)
{
}

ulvo::String UndoCmdDeleteValue::text() const
{
    return ulvo::translate("Delete Value (%0)").arg(vidText(m_vid));
}

template<class Char>
UndoCmdSetStringImpl<Char>::UndoCmdSetStringImpl(Undo& hook, BL5_Item item, std::uint16_t vid,
                                                 const Char* text)
    : UndoCmd(hook, item), m_vid(vid)
{
    // Refused before anything is read or written, so the exception leaves the item as it was.
    if (vid == VID_VERSION)
        throw std::domain_error("Insert String (VID_VERSION) not allowed");
    m_saved.read(item, vid);
    m_result = brindleSetText(item, vid, text);
    if (m_result != BL5_OK)
        return;
    ValueBytes now;
    now.read(item, vid);
    m_changed = !(now == m_saved);
    if (m_changed)
        m_hook.notifyValueChanged(item, vid);
}

template<class Char>
bool UndoCmdSetStringImpl<Char>::mergeWith(ulvo::Command& earlier)
{
    if (typeid(earlier) != typeid(*this))
        return false;
    auto& other = static_cast<UndoCmdSetStringImpl&>(earlier);
    if (&other.m_hook != &m_hook || other.m_item != m_item || other.m_vid != m_vid)
        return false;
    // The saved bytes say whether the value existed before the earlier step.
    m_saved = std::move(other.m_saved);
    // Either step's change counts: if the first sets a new text and the second repeats it, the
    // second alone has no effect, but the merged step does.
    m_changed = m_changed || other.m_changed;
    return true;
}

template<class Char>
ulvo::String UndoCmdSetStringImpl<Char>::text() const
{
    return ulvo::translate("Insert String");
}

template<class Char>
void UndoCmdSetStringImpl<Char>::swapValue()
{
    // One exchange serves both directions: m_saved holds the old bytes after the constructor, the
    // new ones after an undo and the old ones again after a redo. The current bytes must be read
    // before apply() replaces them.
    ValueBytes current;
    current.read(m_item, m_vid);
    m_saved.apply(m_item, m_vid);
    m_saved.swap(current);
}

// The member bodies are in this source file, so both character types are instantiated here for the
// classes the header derives from them.
template class UndoCmdSetStringImpl<char>;
template class UndoCmdSetStringImpl<char16_t>;

UndoCmdAllocData::UndoCmdAllocData(Undo& hook, BL5_Item item, std::uint64_t size)
    : UndoCmd(hook, item), m_size(ulvo::narrow_cast<std::uint32_t>(size))
{
    m_saved.read(item, VID_DATA);
    m_result = BL5_allocData(item, m_size);
    if (m_result == BL5_OK)
        m_hook.notifyValueChanged(item, VID_DATA);
}

void UndoCmdAllocData::undoChange()
{
    // Written but not swapped: redo allocates again from m_size, so m_saved keeps the old bytes
    // for every further undo.
    brindleWriteDataValue(m_item, m_saved);
}

void UndoCmdAllocData::notifyRedone()
{
    m_hook.notifyValueChanged(m_item, VID_DATA);
}

void UndoCmdAllocData::notifyUndone()
{
    m_hook.notifyValueChanged(m_item, VID_DATA);
}

ulvo::String UndoCmdAllocData::text() const
{
    return ulvo::translate("Insert Data (%0 bytes)").arg(m_size);
}

UndoCmdInsertDataBuffer::UndoCmdInsertDataBuffer(Undo& hook, BL5_Item item, const BL5_Location& location)
    : UndoCmd(hook, item), m_size(ulvo::narrow_cast<std::uint32_t>(location.size))
{
    m_saved.read(item, VID_DATA);
    m_result = m_size > 0 ? BL5_insertData(item, &location, 0) : brindleWriteDataValue(item, ValueBytes());
    if (m_result == BL5_OK)
        m_hook.notifyValueChanged(item, VID_DATA);
}

void UndoCmdInsertDataBuffer::exchange()
{
    // The caller's location is not kept, so the inserted bytes have to be read back here before
    // the saved ones replace them; redo has no other source for them.
    ValueBytes current;
    current.read(m_item, VID_DATA);
    brindleWriteDataValue(m_item, m_saved);
    m_saved.swap(current);
}

void UndoCmdInsertDataBuffer::notifyRedone()
{
    m_hook.notifyValueChanged(m_item, VID_DATA);
}

void UndoCmdInsertDataBuffer::notifyUndone()
{
    m_hook.notifyValueChanged(m_item, VID_DATA);
}

ulvo::String UndoCmdInsertDataBuffer::text() const
{
    return ulvo::translate("Insert Data (%0 bytes)").arg(m_size);
}

void SavedValues::save(BL5_Item source, BL5_Item destination, std::uint16_t vid)
{
    // Equal values are left out, so an empty list means that the copy would change nothing.
    if (BL5_isValueEqual(vid, source, destination))
        return;
    ValueBytes current;
    current.read(destination, vid);
    m_values.emplace_back(vid, std::move(current));
}

void SavedValues::saveAll(BL5_Item source, BL5_Item destination)
{
    const int count = BL5_getValueList(source, nullptr, 0);
    for (int i = 0; i < count; ++i)
        save(source, destination, BL5_getValueListItem(source, i));
}

void SavedValues::exchange(BL5_Item destination)
{
    std::vector<ValueBytes> current(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i)
        current[i].read(destination, m_values[i].first);
    for (std::size_t i = 0; i < m_values.size(); ++i)
    {
        // If A and B are saved as 1 and 2 while the destination holds 5 and 6, it ends with 1 and
        // 2 and the list with 5 and 6. A second call reverses that.
        m_values[i].second.apply(destination, m_values[i].first);
        m_values[i].second.swap(current[i]);
    }
}

void SavedValues::notify(Undo& hook, BL5_Item destination) const
{
    for (const auto& [vid, value] : m_values)
        hook.notifyValueChanged(destination, vid);
}

UndoCmdCopyValues::UndoCmdCopyValues(Undo& hook, BL5_Item source, BL5_Item destination, bool all,
                                     std::uint16_t vid)
    : UndoCmd(hook, destination)
{
    if (all)
        m_values.saveAll(source, destination);
    else
        m_values.save(source, destination, vid);
    // With no difference the library is not called, m_result stays 0 and hasEffect() answers
    // false.
    if (m_values.isEmpty())
        return;
    m_result = all ? BL5_copyValues(source, destination) : BL5_copyValue(vid, source, destination);
    if (m_result == BL5_OK)
        m_values.notify(m_hook, destination);
}

ulvo::String UndoCmdCopyValues::text() const
{
    // Counts the values that differed, so a copy of all values also gets the single-value text
    // when just one of them changed.
    if (m_values.count() == 1)
        return ulvo::translate("Copy Value (%0)").arg(vidText(m_values.firstVid()));
    return ulvo::translate("Copy Multiple Values");
}

} // namespace Brindle5
