// Exported value functions.
#include "bl5_fileout.h"
#include "bl5_handles.h"
#include "bl5_text.h"
#include "bl5_tree.h"
#include "bl5_values.h"
#include "bl5_vid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{

// Passes a node-level outcome to the session that owns the item, so the return value and the
// session's recorded error come from the same call. The item must be non-null, which is why
// callers return BL5_ERR_INVALID_HANDLE directly when the handle gives no node.
int bl5Result(bl5::Item* item, int result)
{
    return item->session->setError(result);
}

// Always returns the units needed, terminator included, and writes either the whole text or
// nothing. For "abc" the need is 4: a capacity of 3 leaves the buffer untouched and still returns
// 4, so a caller can ask with a null buffer first. Empty text returns 1, which keeps it distinct
// from the 0 that the getters return for no value.
template<class Unit>
int bl5CopyText(const std::basic_string<Unit>& text, Unit* buffer, int capacity)
{
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer && capacity >= needed)
    {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
    }
    return needed;
}

// The value of a value handle that belongs to `session`.
const bl5::Value* bl5HandleValue(BL5_Session session, BL5_Value handle, bl5::Item*& item, int& error)
{
    // The handle names an item and a vid, not a place in memory, so the value is looked up afresh
    // on each use. `item` is set even when the lookup fails, because callers need it to decide
    // where the error can be recorded.
    std::uint16_t vid = 0;
    item = bl5::nodeOfValue(handle, vid);
    bl5::Session* owner = bl5::sessionOf(session);
    error = BL5_ERR_INVALID_HANDLE;
    if (!item || !owner)
        return nullptr;
    // A deleted item's error goes to the session the caller passed in. Callers test `deleted` too,
    // and then return the code without recording it through the item.
    if (item->deleted)
    {
        owner->setError(error);
        return nullptr;
    }
    // `error` is set ahead of each test so that a plain return carries the right code. After the
    // last step it stays BL5_ERR_NOT_FOUND even when a value is found, so callers must go by the
    // pointer and not by `error`.
    error = BL5_ERR_OTHER_SESSION;
    if (item->session != owner)
        return nullptr;
    error = BL5_ERR_NOT_FOUND;
    return item->findValue(vid);
}

// Stores only after a successful conversion; a failed one is recorded as it is and leaves the
// item's present value alone.
int bl5StoreText(bl5::Item* node, uint16_t vid, int converted, std::string stored)
{
    return bl5Result(node, converted == BL5_OK ? bl5::storeValue(node, vid, std::move(stored)) : converted);
}

} // namespace

extern "C"
{

    // Returns the bytes copied, so 0 can mean a missing value, an empty one or a failure. Only a
    // buffer that is too small and a failed disk read are recorded in the session; an absent value
    // leaves its error as it was.
    int BL5_getValue(BL5_Item item, uint16_t vid, void* buffer, uint32_t size)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Value* value = node ? node->findValue(vid) : nullptr;
        if (!value)
            return 0;
        // A null buffer is accepted only for an empty value. Nothing is copied in part: 8 stored
        // bytes and a size of 4 give 0.
        if (value->size() > size || (!buffer && value->size() > 0))
        {
            bl5Result(node, BL5_ERR_BUFFER_TOO_SMALL);
            return 0;
        }
        // Most values are a few bytes in memory.
        if (!value->onDisk())
        {
            // An empty value may come with a null buffer, which memcpy must not be given even for
            // zero bytes.
            if (!value->bytes.empty())
                std::memcpy(buffer, value->bytes.data(), value->bytes.size());
            return static_cast<int>(value->bytes.size());
        }
        if (const int result =
                bl5::readValueBytes(*value, 0, buffer, static_cast<std::size_t>(value->size()));
            result != BL5_OK)
        {
            bl5Result(node, result);
            return 0;
        }
        return static_cast<int>(value->size());
    }

    int BL5_setValue(BL5_Item item, uint16_t vid, const void* data, uint32_t size)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        // A hook with an entry for this operation takes the whole call over: it gets the caller's
        // arguments unconverted, and its result is returned without being recorded here. Without
        // that entry the call goes on as usual. The other changing functions follow the same
        // pattern.
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->setValue)
            return hook->setValue(hook->context, item, vid, data, size);
        // The view owns no bytes, so it has to be stored before the caller's data can go away.
        std::string_view stored;
        const int result = bl5::storedView(vid, data, size, stored);
        return bl5Result(node, result == BL5_OK ? bl5::storeBytes(node, vid, stored) : result);
    }

    int BL5_getUtf8(BL5_Item item, uint16_t vid, char* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Value* value = node ? node->findValue(vid) : nullptr;
        std::string text;
        // A value that valueText cannot turn into text gives 0, just like a missing one.
        if (!value || !bl5::valueText(*value, text))
            return 0;
        return bl5CopyText(text, buffer, capacity);
    }

    int BL5_getUtf16(BL5_Item item, uint16_t vid, char16_t* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Value* value = node ? node->findValue(vid) : nullptr;
        std::u16string text;
        if (!value || !bl5::valueTextUtf16(*value, text))
            return 0;
        return bl5CopyText(text, buffer, capacity);
    }

    int BL5_setUtf8(BL5_Item item, uint16_t vid, const char* text)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->setUtf8)
            return hook->setUtf8(hook->context, item, vid, text);
        std::string stored;
        // Null text is stored as empty text; it does not delete the value.
        const int converted = bl5::storedText(vid, text ? text : "", stored);
        return bl5StoreText(node, vid, converted, std::move(stored));
    }

    int BL5_setUtf16(BL5_Item item, uint16_t vid, const char16_t* text)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->setUtf16)
            return hook->setUtf16(hook->context, item, vid, text);
        std::string stored;
        const int converted =
            bl5::storedTextUtf16(vid, text ? std::u16string_view(text) : std::u16string_view(), stored);
        return bl5StoreText(node, vid, converted, std::move(stored));
    }

    // Succeeds whether or not the item had the value, since the outcome of erasing is not looked
    // at.
    int BL5_deleteValue(BL5_Item item, uint16_t vid)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->deleteValue)
            return hook->deleteValue(hook->context, item, vid);
        // The length goes with its data.
        node->eraseValue(vid);
        if (vid == Brindle5::VID_DATA)
            node->eraseValue(Brindle5::VID_DATA_SIZE);
        return bl5Result(node, BL5_OK);
    }

    BL5_Value BL5_valueHandle(BL5_Item item, uint16_t vid)
    {
        bl5::Item* node = bl5::nodeOf(item);
        // A handle is given only for a value that exists now. If the value is erased later, using
        // the handle ends in BL5_ERR_NOT_FOUND, because bl5HandleValue searches the item again.
        return node && node->findValue(vid) ? bl5::valueHandleOf(node, vid) : nullptr;
    }

    uint32_t BL5_getValueSize(BL5_Item item, uint16_t vid)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Value* value = node ? node->findValue(vid) : nullptr;
        // Works for values on disk as well, without reading them. A result of 0 does not tell a
        // missing value from an empty one.
        return value ? static_cast<uint32_t>(value->size()) : 0;
    }

    const void* BL5_getValuePtr(BL5_Item item, uint16_t vid)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Value* value = node ? node->findValue(vid) : nullptr;
        // The pointer leads into the item's own bytes, so it holds only until the value is
        // changed, moved or erased. A value on disk has no bytes to point at and gives null, as a
        // missing one does; an empty value in memory gives a non-null pointer.
        return value && !value->onDisk() ? value->bytes.data() : nullptr;
    }

    int BL5_copyValue(uint16_t vid, BL5_Item source, BL5_Item destination)
    {
        bl5::Item* from = bl5::nodeOf(source);
        bl5::Item* to = bl5::nodeOf(destination);
        if (!from || !to)
            return BL5_ERR_INVALID_HANDLE;
        // The hook is looked up on the destination, since the source is only read.
        if (const BL5_UndoHook* hook = bl5::recordingHook(to); hook && hook->copyValue)
            return hook->copyValue(hook->context, vid, source, destination);
        const bl5::Value* value = from->findValue(vid);
        // Copying a missing value makes the destination lack it too. Going through the exported
        // function means that a hook with a deleteValue entry but no copyValue entry still gets to
        // handle the change.
        if (!value)
            return BL5_deleteValue(destination, vid);
        if (vid == Brindle5::VID_DATA)
            return bl5Result(to, bl5::storeData(to, *value));
        // The destination gets a fresh copy and the source keeps its own, even when both handles
        // name the same item.
        to->putValue(bl5::Value(*value));
        return bl5Result(to, BL5_OK);
    }

    int BL5_copyValues(BL5_Item source, BL5_Item destination)
    {
        bl5::Item* from = bl5::nodeOf(source);
        bl5::Item* to = bl5::nodeOf(destination);
        if (!from || !to)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(to); hook && hook->copyValues)
            return hook->copyValues(hook->context, source, destination);
        return bl5Result(to, bl5::copyAllValues(from, to));
    }

    int BL5_isValueEqual(uint16_t vid, BL5_Item a, BL5_Item b)
    {
        bl5::Item* left = bl5::nodeOf(a);
        bl5::Item* right = bl5::nodeOf(b);
        if (!left || !right)
            return 0;
        // When an item lacks the value, valuesEqual receives a null pointer for that side. Invalid
        // handles have already returned 0, so that result does not prove that two values differ.
        return bl5::valuesEqual(left->findValue(vid), right->findValue(vid)) ? 1 : 0;
    }

    int BL5_areValuesEqual(BL5_Item a, BL5_Item b)
    {
        bl5::Item* left = bl5::nodeOf(a);
        bl5::Item* right = bl5::nodeOf(b);
        // Equal counts let the loop check one direction only. With one value per vid, {1, 2}
        // against {1, 2, 3} stops here, and nothing on the right can be left over once each value
        // on the left has found its match. Order in the lists does not matter.
        if (!left || !right || left->values.size() != right->values.size())
            return 0;
        for (const bl5::Value& value : left->values)
            if (!bl5::valuesEqual(&value, right->findValue(value.vid)))
                return 0;
        return 1;
    }

    int BL5_isVariableSize(uint16_t vid)
    {
        // Answers for narrow text alone; a vid of wide text gives 0 here and 1 from
        // BL5_isLongVariableSize.
        return Brindle5::valueTypeOf(vid) == Brindle5::TypeNarrowText ? 1 : 0;
    }

    int BL5_isLongVariableSize(uint16_t vid)
    {
        return Brindle5::valueTypeOf(vid) == Brindle5::TypeWideText ? 1 : 0;
    }

    int BL5_containsUtf8ForVid(BL5_Session handle, uint16_t vid, const char* text)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session || !text)
            return 0;
        // An explicit stack keeps the depth of the tree off the call stack. The root is tested
        // like the other items, and the last child pushed is visited first, so the search does not
        // follow document order.
        std::vector<const bl5::Item*> stack{session->root};
        std::string found;
        while (!stack.empty())
        {
            const bl5::Item* item = stack.back();
            stack.pop_back();
            const bl5::Value* value = item->findValue(vid);
            // The whole text must match, not a part of it: looking for "ab" does not find "abc".
            if (value && bl5::valueText(*value, found) && found == text)
                return 1;
            for (const bl5::Group* group : item->order)
                for (const bl5::Item* child : group->items)
                    stack.push_back(child);
        }
        return 0;
    }

    int BL5_allocData(BL5_Item item, uint64_t size)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->allocData)
            return hook->allocData(hook->context, item, size);
        // Sizes must fit 32 bits: 0xFFFFFFFF passes and 0x100000000 is refused. The test comes
        // before the cast and the allocation.
        if (size > 0xFFFFFFFFu)
            return bl5Result(node, BL5_ERR_TOO_LARGE);
        bl5::Value data;
        data.bytes.assign(static_cast<std::size_t>(size), '\0');
        return bl5Result(node, bl5::storeData(node, std::move(data)));
    }

    int BL5_insertData(BL5_Item item, const BL5_Location* location, int flags)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->insertData)
            return hook->insertData(hook->context, item, location, flags);
        if (!location)
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        if (location->size > 0xFFFFFFFFu)
            return bl5Result(node, BL5_ERR_TOO_LARGE);
        bl5::Value data;
        if (location->kind == BL5_LOCATION_MEMORY)
        {
            if (!location->data && location->size > 0)
                return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
            data.bytes.assign(static_cast<const char*>(location->data),
                              static_cast<std::size_t>(location->size));
            return bl5Result(node, bl5::storeData(node, std::move(data)));
        }
        // A path is taken only as BL5_LOCATION_SAVE_PATH; BL5_LOCATION_OPEN_PATH, which
        // openDocument accepts, is refused here.
        if (location->kind != BL5_LOCATION_SAVE_PATH)
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        // A whole file is read from disk when needed, until the document is saved.
        const std::string path = bl5::pathFromUtf16(static_cast<const char16_t*>(location->data));
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info
        {
        };
        if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        {
            // No FileSource holds the descriptor yet, so a failed fstat has to close it here. The
            // later returns leave that to `file`.
            if (descriptor >= 0)
                ::close(descriptor);
            return bl5Result(node, BL5_ERR_IO);
        }
        auto file =
            std::make_shared<const bl5::FileSource>(descriptor, static_cast<std::uint64_t>(info.st_size));
        // A size of 0 means the whole file. With a file of 100 bytes, 0 gives 100, 60 gives the
        // first 60, and 150 fails with BL5_ERR_SIZE_PAST_END. The 32-bit limit is tested again
        // because a size taken from the file has not been through the earlier test.
        const std::uint64_t size = location->size ? location->size : file->size();
        if (size > file->size() || size > 0xFFFFFFFFu)
            return bl5Result(node, size > file->size() ? BL5_ERR_SIZE_PAST_END : BL5_ERR_TOO_LARGE);
        // The extent starts out without a check, so BL5_getValueFile reports 0 in `ownCheck` for
        // such an extent and BL5_settleValueCheck refuses it.
        data.disk = std::make_unique<bl5::DiskExtent>(
            bl5::DiskExtent{file, 0, static_cast<std::uint32_t>(size), nullptr});
        return bl5Result(node, bl5::storeData(node, std::move(data)));
    }

    int BL5_writeValue(BL5_Session session, BL5_Value handle, uint64_t offset, const void* data, size_t size)
    {
        bl5::Item* node = nullptr;
        int error = 0;
        const bl5::Value* found = bl5HandleValue(session, handle, node, error);
        if (!found)
            return node && !node->deleted ? bl5Result(node, error) : error;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->writeValue)
            return hook->writeValue(hook->context, session, handle, offset, data, size);
        auto* value = const_cast<bl5::Value*>(found);
        // Subtracting after the offset test keeps the sum from wrapping. For a value of 10 bytes,
        // offset 8 with size 2 fits and size 3 does not. A write never makes the value longer.
        if (offset > value->size() || size > value->size() - offset || (!data && size > 0))
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        // The source file is never written to. The whole value moves into memory first, even for a
        // write of one byte, and its extent is dropped only once the read has succeeded, so a
        // failure leaves the value on disk as it was.
        if (value->onDisk())
        {
            std::string bytes;
            if (const int result = bl5::readWholeValue(*value, bytes); result != BL5_OK)
                return bl5Result(node, result);
            value->bytes.swap(bytes);
            value->disk.reset();
        }
        if (size > 0)
            std::memcpy(value->bytes.data() + offset, data, size);
        return bl5Result(node, BL5_OK);
    }

    int BL5_readValue(BL5_Session session, BL5_Value handle, uint64_t offset, void* buffer, size_t size)
    {
        bl5::Item* node = nullptr;
        int error = 0;
        const bl5::Value* value = bl5HandleValue(session, handle, node, error);
        if (!value)
            return node && !node->deleted ? bl5Result(node, error) : error;
        if (!buffer && size > 0)
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        const int result = bl5::readValueBytes(*value, offset, buffer, size);
        // Success leaves the session's error alone, whereas BL5_writeValue records BL5_OK as well.
        return result == BL5_OK ? BL5_OK : bl5Result(node, result);
    }

    int BL5_getValueFile(BL5_Session session, BL5_Value handle, int* descriptor, uint64_t* offset,
                         int* ownCheck)
    {
        bl5::Item* node = nullptr;
        int error = 0;
        const bl5::Value* value = bl5HandleValue(session, handle, node, error);
        if (!value)
            return node && !node->deleted ? bl5Result(node, error) : error;
        // A value in memory has no file to offer, so it is refused like a null output pointer,
        // before any output is written.
        if (!value->onDisk() || !descriptor || !offset || !ownCheck)
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        // The descriptor is lent, not duplicated: other values may read through the same file, so
        // the caller must not close it. `ownCheck` is 1 only when the check covers exactly this
        // extent.
        const bl5::DiskExtent& disk = *value->disk;
        *descriptor = disk.file->descriptor();
        *offset = disk.offset;
        *ownCheck = disk.check && disk.check->isExactly(disk.offset, disk.size) ? 1 : 0;
        return BL5_OK;
    }

    int BL5_settleValueCheck(BL5_Session session, BL5_Value handle, uint64_t hash)
    {
        bl5::Item* node = nullptr;
        int error = 0;
        const bl5::Value* value = bl5HandleValue(session, handle, node, error);
        if (!value)
            return node && !node->deleted ? bl5Result(node, error) : error;
        // A hash over a wider or shifted range says nothing about this value alone, so the check
        // must match both the offset and the size of the extent.
        if (!value->onDisk() || !value->disk->check ||
            !value->disk->check->isExactly(value->disk->offset, value->disk->size))
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        const int result = value->disk->check->settle(hash);
        return result == BL5_OK ? BL5_OK : bl5Result(node, result);
    }

    int BL5_getValueCheckHash(BL5_Session session, BL5_Value handle, uint64_t* hash)
    {
        bl5::Item* node = nullptr;
        int error = 0;
        const bl5::Value* value = bl5HandleValue(session, handle, node, error);
        if (!value)
            return node && !node->deleted ? bl5Result(node, error) : error;
        // Demands the same exact match as BL5_settleValueCheck, so the hash handed out belongs to
        // this value's bytes and no others.
        if (!hash || !value->onDisk() || !value->disk->check ||
            !value->disk->check->isExactly(value->disk->offset, value->disk->size))
            return bl5Result(node, BL5_ERR_INVALID_ARGUMENT);
        *hash = value->disk->check->savedHash();
        return BL5_OK;
    }

} // extern "C"
