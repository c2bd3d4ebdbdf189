// Exported session functions.
#include "bl5_document.h"
#include "bl5_handles.h"
#include "bl5_slots.h"
#include "bl5_text.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace
{

std::mutex bl5TempDirMutex;
std::string bl5TempDir;

const char* bl5ErrorText(int code)
{
    switch (code)
    {
    case BL5_OK:
        return "No error";
    case BL5_ERR_BAD_MAGIC:
        return "Not a BRINDLE document";
    case BL5_ERR_TRUNCATED:
        return "The document is truncated";
    case BL5_ERR_SIZE_PAST_END:
        return "A record size runs past the end of its container";
    case BL5_ERR_INVALID_HANDLE:
        return "Invalid, deleted or released handle";
    case BL5_ERR_UNKNOWN_VID:
        return "Unknown value id";
    case BL5_ERR_GROUP_COUNT:
        return "Item group counts do not match the children";
    case BL5_ERR_DATA_LENGTH:
        return "Data value without its length";
    case BL5_ERR_TEXT_PAST_RECORD:
        return "A text runs past the end of its record";
    case BL5_ERR_BAD_TRAILER:
        return "The integrity check of the file failed";
    case BL5_ERR_TOO_DEEP:
        return "Items are nested too deeply";
    case BL5_ERR_IO:
        return "File input or output failed";
    case BL5_ERR_TOO_LARGE:
        return "The document or value exceeds the format's limits";
    case BL5_ERR_WRONG_KEY:
        return "Wrong document key";
    case BL5_ERR_BUFFER_TOO_SMALL:
        return "The buffer is too small";
    case BL5_ERR_VALUE_TOO_WIDE:
        return "The value does not fit the width of its value id";
    case BL5_ERR_NO_MEMORY:
        return "Out of memory";
    case BL5_ERR_DETACHED:
        return "The item is detached or deleted";
    case BL5_ERR_OTHER_SESSION:
        return "The handles belong to different sessions";
    case BL5_ERR_INVALID_ARGUMENT:
        return "Invalid argument";
    case BL5_ERR_NOT_FOUND:
        return "Not found";
    case BL5_ERR_CORRUPT:
        return "The document is corrupt";
    case BL5_ERR_WRONG_TYPE:
        return "The value id has another type";
    default:
        return "The operation failed";
    }
}

template<class Call>
int bl5Guarded(bl5::Session* session, Call call)
{
    if (!session)
        return BL5_ERR_INVALID_HANDLE;
    try
    {
        return session->setError(call());
    }
    catch (const std::bad_alloc&)
    {
        return session->setError(BL5_ERR_NO_MEMORY);
    }
}

} // namespace

extern "C"
{

    const char* BL5_version(void)
    {
        return "brindle5 1.0.0";
    }

    BL5_Session BL5_newSession(void)
    {
        try
        {
            auto* session = new bl5::Session;
            BL5_Session handle = bl5::handleOf(session);
            if (!handle)
                delete session;
            return handle;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    int BL5_addRefCount(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session ? ++session->references : -1;
    }

    int BL5_remRefCount(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session)
            return -1;
        const int left = --session->references;
        if (left <= 0)
        {
            delete session;
            return 0;
        }
        return left;
    }

    int BL5_open(BL5_Session handle, const BL5_Location* location)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return bl5Guarded(
            session,
            [&] { return location ? bl5::openDocument(*session, *location) : BL5_ERR_INVALID_ARGUMENT; });
    }

    int BL5_save(BL5_Session handle, const BL5_Location* location)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return bl5Guarded(
            session,
            [&] { return location ? bl5::saveDocument(*session, *location) : BL5_ERR_INVALID_ARGUMENT; });
    }

    uint64_t BL5_saveSize(BL5_Session handle, const BL5_Location* location)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        std::uint64_t size = 0;
        const int result =
            bl5Guarded(session, [&] { return bl5::documentSaveSize(*session, location, size); });
        return result == BL5_OK ? size : 0;
    }

    BL5_Item BL5_getRoot(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session ? bl5::handleOf(session->root) : nullptr;
    }

    BL5_Session BL5_getItemSession(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        return node ? bl5::handleOf(node->session) : nullptr;
    }

    uint16_t BL5_fileType(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session ? session->fileType : 0;
    }

    int BL5_lastError(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session ? session->lastError() : BL5_ERR_INVALID_HANDLE;
    }

    int BL5_takeFirstError(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session ? session->takeFirstError() : BL5_ERR_INVALID_HANDLE;
    }

    const char* BL5_lastErrorString(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return bl5ErrorText(session ? session->lastError() : BL5_ERR_INVALID_HANDLE);
    }

    int BL5_setClientPtr(BL5_Item item, void* pointer)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        node->client = pointer;
        return BL5_OK;
    }

    void* BL5_getClientPtr(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        return node ? node->client : nullptr;
    }

    int BL5_setGlobalTempDir(const char16_t* folder)
    {
        std::lock_guard lock(bl5TempDirMutex);
        bl5TempDir = folder ? bl5::utf16ToUtf8(folder) : std::string();
        return BL5_OK;
    }

    int BL5_getGlobalTempDir(char16_t* buffer, int capacity)
    {
        std::lock_guard lock(bl5TempDirMutex);
        const std::u16string folder = bl5::utf8ToUtf16(bl5TempDir);
        const int needed = static_cast<int>(folder.size()) + 1;
        if (buffer && capacity >= needed)
            std::copy(folder.c_str(), folder.c_str() + needed, buffer);
        return needed;
    }

    int BL5_isStreamed(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session && session->streamSource ? 1 : 0;
    }

    int BL5_moveToRam(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return bl5Guarded(session, [&] { return bl5::moveDocumentToRam(*session); });
    }

    int BL5_readyRoom(BL5_Session handle, int itemCount)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session || itemCount < 0)
            return session ? session->setError(BL5_ERR_INVALID_ARGUMENT) : BL5_ERR_INVALID_HANDLE;
        session->readyRoom(static_cast<std::size_t>(itemCount));
        return BL5_OK;
    }

    BL5_Stream BL5_createStream(BL5_Session handle, const void*)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session)
            return nullptr;
        auto stream = std::make_unique<bl5::Stream>();
        stream->session = session;
        const std::uint64_t raw =
            bl5::SlotTable::instance().add(bl5::SlotKind::Stream, stream.get(), session);
        if (!raw)
            return nullptr;
        std::lock_guard lock(session->slotsMutex);
        session->ownedSlots.push_back(bl5::slotIndexOf(raw));
        session->streams.push_back(std::move(stream));
        return reinterpret_cast<BL5_Stream>(static_cast<std::uintptr_t>(raw));
    }

    int BL5_readStream(BL5_Stream handle, BL5_Value value, uint64_t offset, void* buffer, size_t size)
    {
        bl5::Session* owner = nullptr;
        auto* stream = static_cast<bl5::Stream*>(bl5::SlotTable::instance().find(
            reinterpret_cast<std::uintptr_t>(handle), bl5::SlotKind::Stream, &owner));
        if (!stream)
            return BL5_ERR_INVALID_HANDLE;
        return BL5_readValue(bl5::handleOf(stream->session), value, offset, buffer, size);
    }

    int BL5_destroyStream(BL5_Stream handle)
    {
        const auto raw = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
        bl5::Session* owner = nullptr;
        if (!bl5::SlotTable::instance().find(raw, bl5::SlotKind::Stream, &owner))
            return BL5_ERR_INVALID_HANDLE;
        // The stream object itself goes with its session; the slot goes now.
        std::lock_guard lock(owner->slotsMutex);
        std::erase(owner->ownedSlots, bl5::slotIndexOf(raw));
        bl5::SlotTable::instance().release({bl5::slotIndexOf(raw)});
        return BL5_OK;
    }

    int BL5_enableUndo(BL5_Session handle, int on)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session)
            return BL5_ERR_INVALID_HANDLE;
        session->undoEnabled = on != 0;
        return BL5_OK;
    }

    int BL5_isUndoEnabled(BL5_Session handle)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        return session && session->undoEnabled ? 1 : 0;
    }

    int BL5_setUndoHook(BL5_Session handle, const BL5_UndoHook* hook)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session)
            return BL5_ERR_INVALID_HANDLE;
        session->undoHook = hook;
        return BL5_OK;
    }

} // extern "C"
