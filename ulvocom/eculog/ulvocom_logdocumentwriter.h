#pragma once
// The storage calls of the processed log: every call is checked, and the first failure ends the
// writing with "Failed to write brindle file [code]".
#include "process_chunkedbuffer.h"

#include "brindle5/brindle5.h"
#include "ulvo_brindleitem.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>

namespace ulvocom
{

class DocumentWriter
{
public:
    static constexpr std::uint16_t kVidName = 1002;
    static constexpr std::uint16_t kVidData = 1063;

    explicit DocumentWriter(BL5_Session session) : m_session(session) {}

    void check(int result) const;
    // Runs writes made by code that does not check each call, and checks them all.
    template<class Writes>
    void checkedRun(Writes&& writes) const
    {
        BL5_takeFirstError(m_session);
        writes();
        check(BL5_takeFirstError(m_session));
    }
    BL5_Item append(BL5_Item parent, std::uint16_t tid) const
    {
        BL5_Item item = Brindle5::Item::appendItem(parent, tid);
        if (!item)
            check(BL5_lastError(m_session) == BL5_OK ? BL5_ERR_INVALID_ARGUMENT : BL5_lastError(m_session));
        return item;
    }
    void integer(BL5_Item item, std::uint16_t vid, std::uint64_t value) const
    {
        check(BL5_setValue(item, vid, &value, 0));
    }
    void real(BL5_Item item, std::uint16_t vid, double value) const
    {
        check(BL5_setValue(item, vid, &value, 0));
    }
    void text(BL5_Item item, std::uint16_t vid, const ulvo::String& value) const
    {
        check(BL5_setUtf16(item, vid, Brindle5::toUtf16(value).c_str()));
    }
    void utf8(BL5_Item item, std::uint16_t vid, const std::string& value) const
    {
        check(BL5_setUtf8(item, vid, value.c_str()));
    }
    void reference(BL5_Item item, std::uint16_t slot, BL5_Item target) const
    {
        check(BL5_addReference(item, slot, kVidName, target));
    }
    void data(BL5_Item item, const void* bytes, std::uint64_t size) const
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = size;
        location.data = const_cast<void*>(bytes);
        check(BL5_insertData(item, &location, 0));
    }
    void fileData(BL5_Item item, const ulvo::String& path, std::uint64_t size) const
    {
        std::u16string wide = Brindle5::toUtf16(path);
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.size = size;
        location.data = wide.data();
        check(BL5_insertData(item, &location, 0));
    }
    void chunkedData(BL5_Item item, const ryn::ChunkedBuffer& memory) const
    {
        check(BL5_allocData(item, memory.size()));
        const BL5_Value value = BL5_valueHandle(item, kVidData);
        std::uint64_t offset = 0;
        for (std::size_t i = 0; i < memory.usedChunks(); ++i)
        {
            check(BL5_writeValue(m_session, value, offset, memory.chunk(i), memory.chunkBytes(i)));
            offset += memory.chunkBytes(i);
        }
    }

private:
    BL5_Session m_session;
};

} // namespace ulvocom
