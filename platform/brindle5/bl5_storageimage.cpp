#include "bl5_storageimage.h"

#include "bl5_format.h"
#include "bl5_vid.h"

#include <cstring>
#include <vector>
#include <zlib.h>

namespace ryn::kps
{
namespace
{

constexpr std::size_t kpsMaxChildTypes = 64;
constexpr int kpsMaxDepth = 32;

// Bytes of a value's data (length prefix included) in the image; false when unknown or when the
// prefix itself is out of reach.
bool kpsValueDataSize(std::uint16_t vid, const unsigned char* at, std::size_t available,
                      std::uint32_t pending, std::uint32_t& size)
{
    const int type = Brindle5::valueTypeForVid(vid);
    switch (type)
    {
    case Brindle5::TypeUnknown:
        return false;
    case Brindle5::TypeNarrowText:
        if (available < 1)
            return false;
        size = 1u + at[0];
        return true;
    case Brindle5::TypeWideText:
        if (available < 2)
            return false;
        size = 2u + bl5::getU16(at);
        return true;
    case Brindle5::TypeData:
        size = pending;
        return true;
    default:
        size = Brindle5::fixedWidthOfType(type);
        return true;
    }
}

template<class T>
T kpsTyped(const StorageValue& value)
{
    T result = 0;
    if (value.size == sizeof(T))
        std::memcpy(&result, value.data, sizeof(T));
    return result;
}

// Windows-1252 0x80-0x9F; 0 where the code page defines nothing.
constexpr std::uint16_t kpsCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

std::uint8_t StorageValue::byte() const
{
    return kpsTyped<std::uint8_t>(*this);
}

bool StorageValue::boolean() const
{
    return size == 1 && data[0] != 0;
}

std::uint16_t StorageValue::u16() const
{
    return kpsTyped<std::uint16_t>(*this);
}

std::uint32_t StorageValue::u32() const
{
    return kpsTyped<std::uint32_t>(*this);
}

std::uint64_t StorageValue::u64() const
{
    return kpsTyped<std::uint64_t>(*this);
}

int StorageImage::open(const unsigned char* data, std::size_t size)
{
    m_data = data;
    m_size = size;
    m_error = StorageImageOk;
    if (size <= 18)
        m_error = StorageImageTooShort;
    else if (std::memcmp(data, bl5::ImageMagic, bl5::MagicSize) != 0)
        m_error = StorageImageBadMagic;
    return m_error;
}

bool StorageImage::rootItem(StorageImageItem& item)
{
    return m_error == StorageImageOk && item.init(this, m_data + bl5::MagicSize);
}

bool StorageImageItem::init(StorageImage* image, const unsigned char* record)
{
    *this = StorageImageItem();
    m_image = image;
    if (image->error() != StorageImageOk)
        return false;
    const std::size_t offset = static_cast<std::size_t>(record - image->data());
    if (offset > image->size() || image->size() - offset < 5)
    {
        image->fail(StorageImageOutOfBounds);
        return false;
    }
    m_contentSize = bl5::getU32(record);
    if (m_contentSize > image->size() - offset - 4)
    {
        image->fail(StorageImageOutOfBounds);
        return false;
    }
    m_content = record + 4;
    while (readId() && Brindle5::isItemTypeId(m_currentId))
    {
        ++m_tableEntries;
        m_position += 4;
    }
    if (image->error() != StorageImageOk)
        return false;
    if (m_currentId == 0)
    {
        m_position += 2;
        loadGroup(0);
    }
    return true;
}

bool StorageImageItem::readId()
{
    if (m_contentSize < 2 || m_position > m_contentSize - 2)
    {
        m_image->fail(StorageImageOutOfBounds);
        m_currentId = 0;
        return false;
    }
    m_currentId = bl5::getU16(m_content + m_position);
    return true;
}

void StorageImageItem::loadGroup(std::size_t entry)
{
    m_inChildren = true;
    m_group = entry;
    m_childIndex = 0;
    if (entry >= m_tableEntries)
    {
        m_currentId = 0;
        m_count = 0;
        return;
    }
    m_currentId = bl5::getU16(m_content + 4 * entry);
    m_count = bl5::getU16(m_content + 4 * entry + 2);
}

bool StorageImageItem::nextValue(StorageValue& value)
{
    if (!m_image || m_image->error() != StorageImageOk || m_inChildren || !isValueId())
        return false;
    const std::uint32_t dataStart = m_position + 2;
    std::uint32_t size = 0;
    if (!kpsValueDataSize(m_currentId, m_content + dataStart, m_contentSize - dataStart, m_pendingLength,
                          size) ||
        size >= m_contentSize || dataStart + size > m_contentSize)
    {
        m_image->fail(StorageImageOutOfBounds);
        return false;
    }
    value.vid = m_currentId;
    value.data = m_content + dataStart;
    value.size = size;
    if (value.vid == Brindle5::VID_DATA_SIZE)
        m_pendingLength = value.u32();
    m_position = dataStart + size;
    if (!readId())
        return false;
    if (m_currentId == 0)
    {
        m_position += 2;
        loadGroup(0);
    }
    return true;
}

bool StorageImageItem::skipValues()
{
    StorageValue value;
    while (nextValue(value))
    {
    }
    return m_image && m_image->error() == StorageImageOk;
}

bool StorageImageItem::nextChild(std::uint16_t type, StorageImageItem& child)
{
    if (!m_image || m_image->error() != StorageImageOk || !m_inChildren || m_currentId == 0 ||
        m_currentId != type)
        return false;
    if (m_position > m_contentSize || m_contentSize - m_position < 4 ||
        bl5::getU32(m_content + m_position) > m_contentSize - m_position - 4)
    {
        m_image->fail(StorageImageOutOfBounds);
        return false;
    }
    if (!child.init(m_image, m_content + m_position))
        return false;
    child.m_type = type;
    child.m_index = m_childIndex;
    m_position += 4 + child.m_contentSize;
    if (++m_childIndex >= m_count)
        loadGroup(m_group + 1);
    return true;
}

std::size_t readText(const StorageValue& value, char* out64)
{
    const int type = Brindle5::valueTypeForVid(value.vid);
    const std::size_t prefix = type == Brindle5::TypeWideText ? 2 : 1;
    if (value.size < prefix)
        return 0;
    const unsigned char* text = value.data + prefix;
    const std::size_t size = value.size - prefix;
    if (size >= 2 && text[size - 1] == 3 && text[size - 2] == 0)
    {
        const std::size_t copied = size - 1 < 64 ? size - 1 : 64;
        std::memcpy(out64, text, copied);
        return copied;
    }
    std::size_t length = 0;
    auto put = [&](unsigned char byte)
    {
        if (length < 64)
            out64[length++] = static_cast<char>(byte);
    };
    for (std::size_t i = 0; i < size && text[i] != 0; ++i)
    {
        std::uint32_t c = text[i];
        if (c < 0x80)
        {
            put(static_cast<unsigned char>(c));
            continue;
        }
        if (c < 0xA0)
            c = kpsCp1252High[c - 0x80];
        if (c < 0x800)
        {
            put(static_cast<unsigned char>(0xC0 | (c >> 6)));
            put(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
        else
        {
            put(static_cast<unsigned char>(0xE0 | (c >> 12)));
            put(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            put(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    if (length < 64)
        out64[length] = 0;
    return length;
}

StorageImageBuilder::StorageImageBuilder(unsigned char* buffer, std::size_t capacity)
    : m_buffer(buffer), m_capacity(capacity)
{
    const std::uint32_t placeholder = 0;
    put(&placeholder, 4);
}

bool StorageImageBuilder::fail()
{
    m_position = m_capacity + 1;
    return false;
}

bool StorageImageBuilder::put(const void* bytes, std::size_t size)
{
    if (failed() || size > m_capacity - m_position)
        return fail();
    std::memcpy(m_buffer + m_position, bytes, size);
    m_position += size;
    return true;
}

bool StorageImageBuilder::beginItem(std::uint16_t type)
{
    if (failed() || !Brindle5::isItemTypeId(type) || m_depth >= kpsMaxDepth)
        return fail();
    const unsigned char head[6] = {static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)};
    if (!put(head, sizeof head))
        return false;
    m_open[m_depth++] = m_position - 4;
    return true;
}

bool StorageImageBuilder::addValue(std::uint16_t vid, const void* bytes, std::size_t size)
{
    const int type = Brindle5::valueTypeForVid(vid);
    const bool fixed = Brindle5::fixedWidthOfType(type) != 0;
    if (!(fixed && size == Brindle5::fixedWidthOfType(type)) && type != Brindle5::TypeData)
        return fail();
    const unsigned char id[2] = {static_cast<unsigned char>(vid), static_cast<unsigned char>(vid >> 8)};
    return put(id, 2) && put(bytes, size);
}

bool StorageImageBuilder::addText(std::uint16_t vid, const char* text)
{
    const int type = Brindle5::valueTypeForVid(vid);
    const std::size_t length = std::strlen(text) + 2;
    const unsigned char id[2] = {static_cast<unsigned char>(vid), static_cast<unsigned char>(vid >> 8)};
    const unsigned char marker[2] = {0, 3};
    if (type == Brindle5::TypeNarrowText && length < 256)
    {
        const auto prefix = static_cast<unsigned char>(length);
        return put(id, 2) && put(&prefix, 1) && put(text, length - 2) && put(marker, 2);
    }
    if (type == Brindle5::TypeWideText && length <= 0xFFFF)
    {
        const unsigned char prefix[2] = {static_cast<unsigned char>(length),
                                         static_cast<unsigned char>(length >> 8)};
        return put(id, 2) && put(prefix, 2) && put(text, length - 2) && put(marker, 2);
    }
    return fail();
}

bool StorageImageBuilder::endItem()
{
    if (failed() || m_depth == 0)
        return fail();
    const std::size_t field = m_open[--m_depth];
    const auto size = static_cast<std::uint32_t>(m_position - field - 4);
    std::memcpy(m_buffer + field, &size, 4);
    return true;
}

bool StorageImageBuilder::finishRoot()
{
    if (failed() || m_depth != 0)
        return fail();
    const auto size = static_cast<std::uint32_t>(m_position - 4);
    std::memcpy(m_buffer, &size, 4);
    return true;
}

namespace
{

struct KpsEntry
{
    std::uint16_t id;
    const unsigned char* start; // the id
    std::size_t size;           // id and everything after it
};

class KpsTranscoder
{
public:
    KpsTranscoder(unsigned char* out, std::size_t capacity) : m_out(out), m_capacity(capacity) {}

    bool item(const unsigned char* content, std::size_t size, int depth);
    std::size_t length() const { return m_length; }
    bool put(const void* bytes, std::size_t size)
    {
        if (size > m_capacity - m_length)
            return false;
        std::memcpy(m_out + m_length, bytes, size);
        m_length += size;
        return true;
    }

private:
    bool split(const unsigned char* content, std::size_t size, std::vector<KpsEntry>& entries);

    unsigned char* m_out;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

bool KpsTranscoder::split(const unsigned char* content, std::size_t size, std::vector<KpsEntry>& entries)
{
    std::uint32_t pending = 0;
    for (std::size_t at = 0; at < size;)
    {
        if (size - at < 2)
            return false;
        const std::uint16_t id = bl5::getU16(content + at);
        std::size_t length = 0;
        if (Brindle5::isItemTypeId(id))
        {
            if (size - at < 6 || bl5::getU32(content + at + 2) > size - at - 6)
                return false;
            length = 6 + bl5::getU32(content + at + 2);
        }
        else
        {
            std::uint32_t data = 0;
            if (!kpsValueDataSize(id, content + at + 2, size - at - 2, pending, data) || data > size - at - 2)
                return false;
            if (id == Brindle5::VID_DATA_SIZE && data == 4)
                pending = bl5::getU32(content + at + 2);
            length = 2 + data;
        }
        entries.push_back({id, content + at, length});
        at += length;
    }
    return true;
}

bool KpsTranscoder::item(const unsigned char* content, std::size_t size, int depth)
{
    std::vector<KpsEntry> entries;
    if (depth > kpsMaxDepth || !split(content, size, entries))
        return false;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> groups;
    for (const KpsEntry& entry : entries)
    {
        if (!Brindle5::isItemTypeId(entry.id))
            continue;
        auto group = groups.begin();
        while (group != groups.end() && group->first != entry.id)
            ++group;
        if (group == groups.end())
        {
            if (groups.size() == kpsMaxChildTypes)
                return false;
            groups.emplace_back(entry.id, 0);
            group = groups.end() - 1;
        }
        if (++group->second > 0xFFFF)
            return false;
    }
    const std::size_t sizeField = m_length;
    const unsigned char placeholder[4] = {};
    if (!put(placeholder, 4))
        return false;
    for (const auto& [type, count] : groups)
    {
        const unsigned char pair[4] = {
            static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8),
            static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8)};
        if (!put(pair, 4))
            return false;
    }
    for (const KpsEntry& entry : entries)
        if (!Brindle5::isItemTypeId(entry.id) && !put(entry.start, entry.size))
            return false;
    const unsigned char terminator[2] = {};
    if (!put(terminator, 2))
        return false;
    for (const auto& group : groups)
        for (const KpsEntry& entry : entries)
            if (entry.id == group.first && !item(entry.start + 6, entry.size - 6, depth + 1))
                return false;
    const auto recordSize = static_cast<std::uint32_t>(m_length - sizeField - 4);
    std::memcpy(m_out + sizeField, &recordSize, 4);
    return true;
}

} // namespace

bool finishImage(StorageImageBuilder& builder, unsigned char* out, std::size_t capacity, std::size_t& length)
{
    length = 0;
    if (!builder.finishRoot())
        return false;
    KpsTranscoder transcoder(out, capacity);
    if (!transcoder.put(bl5::ImageMagic, bl5::MagicSize) ||
        !transcoder.item(builder.buffer() + 4, builder.position() - 4, 0))
        return false;
    length = transcoder.length();
    return true;
}

std::uint32_t crc32Initial()
{
    return 0xFFFFFFFFu;
}

std::uint32_t crc32Byte(std::uint32_t crc, unsigned char byte)
{
    return crc32Update(crc, &byte, 1);
}

// zlib keeps the complemented value between calls.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size)
{
    if (size == 0)
        return crc;
    return ~static_cast<std::uint32_t>(crc32_z(~crc, static_cast<const Bytef*>(data), size));
}

std::uint32_t crc32Final(std::uint32_t crc)
{
    return ~crc;
}

int checkSetupImage(const unsigned char* data, std::size_t size, ImageSpan& image)
{
    constexpr std::size_t kFrame = kSetupFileHeaderSize + 8;
    if (data == nullptr || size < kFrame)
        return SetupImageBadParam;
    if (std::memcmp(data, kSetupFileHeader, kSetupFileHeaderSize) != 0)
        return SetupImageBadHeader;
    const std::uint32_t length = bl5::getU32(data + kSetupFileHeaderSize);
    if (size - kFrame < length)
        return SetupImageTruncated;
    const std::size_t start = kSetupFileHeaderSize + 4;
    const std::uint32_t crc = crc32Final(crc32Update(crc32Initial(), data + start, length));
    if (bl5::getU32(data + start + length) != crc)
        return SetupImageBadCrc;
    image = ImageSpan{start, length};
    return SetupImageOk;
}

} // namespace ryn::kps
