#pragma once
// The small reader and writer of storage images used where the storage library itself cannot be
// linked (the logger core): read once front to back straight from memory, written into a fixed
// buffer. They share the layout and value-id classification with the library.
#include <cstddef>
#include <cstdint>

namespace ryn::kps
{

enum StorageImageError : int
{
    StorageImageOk = 0,
    StorageImageBadMagic = 2,
    StorageImageTooShort = 16,
    StorageImageOutOfBounds = 24
};

// A value as read: the data includes a text's length prefix.
struct StorageValue
{
    std::uint16_t vid = 0;
    const unsigned char* data = nullptr;
    std::uint32_t size = 0;

    // Typed views answer 0 when the size does not match.
    std::uint8_t byte() const;
    bool boolean() const;
    std::uint16_t u16() const;
    std::uint32_t u32() const;
    std::uint64_t u64() const;
};

class StorageImageItem;

class StorageImage
{
public:
    int open(const unsigned char* data, std::size_t size);
    int error() const { return m_error; }
    // Errors are sticky: every later read fails.
    void fail(int code)
    {
        if (m_error == StorageImageOk)
            m_error = code;
    }
    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool rootItem(StorageImageItem& item);

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    int m_error = StorageImageOk;
};

// A cursor over one item record; copies are independent readers of the same item.
class StorageImageItem
{
public:
    bool init(StorageImage* image, const unsigned char* record);
    bool nextValue(StorageValue& value);
    bool skipValues();
    bool nextChild(std::uint16_t type, StorageImageItem& child);

    std::uint16_t type() const { return m_type; }
    std::uint16_t index() const { return m_index; }
    std::uint16_t currentId() const { return m_currentId; }

private:
    bool readId();
    void loadGroup(std::size_t entry);
    bool isValueId() const { return m_currentId >= 1000; }

    StorageImage* m_image = nullptr;
    const unsigned char* m_content = nullptr;
    std::uint16_t m_type = 0;
    std::uint16_t m_index = 0;
    std::uint32_t m_contentSize = 0;
    std::size_t m_tableEntries = 0;
    std::size_t m_group = 0;
    std::uint32_t m_position = 0;
    std::uint16_t m_currentId = 0;
    std::uint16_t m_count = 0;
    std::uint16_t m_childIndex = 0;
    bool m_inChildren = false;
    std::uint32_t m_pendingLength = 0;
};

// The text after the length prefix into a 64-byte buffer; answers its length.
std::size_t readText(const StorageValue& value, char* out64);

class StorageImageBuilder
{
public:
    StorageImageBuilder(unsigned char* buffer, std::size_t capacity);

    bool beginItem(std::uint16_t type);
    bool addValue(std::uint16_t vid, const void* bytes, std::size_t size);
    bool addText(std::uint16_t vid, const char* text);
    bool endItem();

    bool failed() const { return m_position > m_capacity; }
    std::size_t position() const { return m_position; }
    unsigned char* buffer() const { return m_buffer; }
    // Patches the root container's size; false when the builder failed or items are open.
    bool finishRoot();

private:
    bool put(const void* bytes, std::size_t size);
    bool fail();

    unsigned char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_position = 0;
    std::size_t m_open[32] = {};
    int m_depth = 0;
};

// Transcodes the builder's nested items into the image layout.
bool finishImage(StorageImageBuilder& builder, unsigned char* out, std::size_t capacity, std::size_t& length);

// The KPS setup file: "KPSHDR 01V00", the image length, the image and its CRC-32.
enum SetupImageCheck : int
{
    SetupImageOk = 0,
    SetupImageBadParam = 1,
    SetupImageBadHeader = 2,
    SetupImageTruncated = 3,
    SetupImageBadCrc = 4
};

constexpr char kSetupFileHeader[] = "KPSHDR 01V00";
constexpr std::size_t kSetupFileHeaderSize = 12;

struct ImageSpan
{
    std::size_t offset = 0;
    std::size_t length = 0;
};

int checkSetupImage(const unsigned char* data, std::size_t size, ImageSpan& image);

// The standard CRC-32 in steps: start, feed bytes or blocks, finish.
std::uint32_t crc32Initial();
std::uint32_t crc32Byte(std::uint32_t crc, unsigned char byte);
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size);
std::uint32_t crc32Final(std::uint32_t crc);

} // namespace ryn::kps
