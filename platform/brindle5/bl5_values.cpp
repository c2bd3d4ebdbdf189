/*
 * Turns caller bytes and texts into the form a value id is stored in, puts them on items, and
 * reads and compares them again. The type code from valueTypeOf picks the rule in both directions.
 * storedView and storedText check widths; storeValue and storeBytes expect bytes already in stored
 * form. A value lives either in its bytes string or in an extent on disk; readValueBytes and
 * readWholeValue hide the difference and run the extent's check, if it has one.
 */
#include "bl5_values.h"

#include "bl5_text.h"
#include "bl5_vid.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace bl5
{
namespace
{

bool isIntegerType(int type)
{
    return type == Brindle5::TypeBool || type == Brindle5::TypeInt8 || type == Brindle5::TypeInt16 ||
           type == Brindle5::TypeInt32 || type == Brindle5::TypeUInt64;
}

// Dropped high bytes must be a zero or a sign extension of the kept ones.
bool fitsNarrowed(const unsigned char* bytes, std::uint32_t size, std::uint32_t width)
{
    // The kept bytes are the low ones, first in memory. Narrowing 32 bits to 8, C8 00 00 00 passes
    // as a zero extension and FF FF FF FF as a sign extension, but 38 FF FF FF fails because 38
    // has its top bit clear.
    const bool negative = (bytes[width - 1] & 0x80) != 0;
    const bool zeros = std::all_of(bytes + width, bytes + size, [](unsigned char b) { return b == 0; });
    const bool ones = std::all_of(bytes + width, bytes + size, [](unsigned char b) { return b == 0xFF; });
    return zeros || (ones && negative);
}

} // namespace

int storedView(std::uint16_t vid, const void* data, std::uint32_t size, std::string_view& stored)
{
    const int type = Brindle5::valueTypeOf(vid);
    if (type == Brindle5::TypeUnknown)
        return BL5_ERR_UNKNOWN_VID;
    if (!data && size > 0)
        return BL5_ERR_INVALID_ARGUMENT;
    const auto* bytes = static_cast<const char*>(data);
    if (type == Brindle5::TypeNarrowText || type == Brindle5::TypeWideText)
    {
        // Size 0 with a pointer asks for the text to be measured, terminator included: two UTF-16
        // units give 2 * 2 + 2 = 6 bytes. A null pointer with size 0 stays an empty view.
        if (size == 0 && data)
            size = type == Brindle5::TypeNarrowText
                       ? static_cast<std::uint32_t>(std::strlen(static_cast<const char*>(data)) + 1)
                       : static_cast<std::uint32_t>(
                             2 * std::char_traits<char16_t>::length(static_cast<const char16_t*>(data)) + 2);
        // The image keeps a one-byte length for narrow texts and a two-byte length for wide ones.
        if (size > (type == Brindle5::TypeNarrowText ? 0xFFu : 0xFFFFu))
            return BL5_ERR_VALUE_TOO_WIDE;
        stored = std::string_view(bytes, size);
        return BL5_OK;
    }
    if (type == Brindle5::TypeData)
    {
        stored = std::string_view(bytes, size);
        return BL5_OK;
    }
    const std::uint32_t width = Brindle5::fixedWidthOfType(type);
    // A size of 0 means the id's own width here; a null pointer can get this far with size 0 and
    // is refused next.
    if (size == 0)
        size = width;
    if (!data)
        return BL5_ERR_INVALID_ARGUMENT;
    if (size < width)
        return BL5_ERR_INVALID_ARGUMENT;
    if (size > width &&
        !(isIntegerType(type) && fitsNarrowed(reinterpret_cast<const unsigned char*>(bytes), size, width)))
        return BL5_ERR_VALUE_TOO_WIDE;
    stored = std::string_view(bytes, width);
    return BL5_OK;
}

int storedForm(std::uint16_t vid, const void* data, std::uint32_t size, std::string& stored)
{
    std::string_view view;
    const int result = storedView(vid, data, size, view);
    if (result == BL5_OK)
        stored.assign(view);
    return result;
}

// Puts the length and the data as a pair. It goes straight to putValue because storeBytes would
// compare the new length with the old data and refuse a different one.
int storeData(Item* item, Value data)
{
    if (data.size() > 0xFFFFFFFFu)
        return BL5_ERR_TOO_LARGE;
    std::string length(4, '\0');
    const auto size = static_cast<std::uint32_t>(data.size());
    std::memcpy(length.data(), &size, 4);
    Value lengthValue;
    lengthValue.vid = Brindle5::VID_DATA_SIZE;
    lengthValue.bytes = length;
    item->putValue(std::move(lengthValue));
    data.vid = Brindle5::VID_DATA;
    item->putValue(std::move(data));
    return BL5_OK;
}

int storeValue(Item* item, std::uint16_t vid, std::string stored)
{
    if (vid == Brindle5::VID_DATA)
    {
        Value data;
        data.bytes = std::move(stored);
        return storeData(item, std::move(data));
    }
    return storeBytes(item, vid, stored);
}

// Data goes by way of storeValue to storeData, so that its length value is set with it; storeValue
// sends other ids back here, so the two do not call each other in a circle. For VID_DATA_SIZE on
// an item with data, `stored` must hold at least 4 bytes.
int storeBytes(Item* item, std::uint16_t vid, std::string_view stored)
{
    if (vid == Brindle5::VID_DATA)
        return storeValue(item, vid, std::string(stored));
    const Value* data = vid == Brindle5::VID_DATA_SIZE ? item->findValue(Brindle5::VID_DATA) : nullptr;
    if (data)
    {
        // While the item has data, the length may be set to the data's real size and nothing else.
        std::uint32_t length = 0;
        std::memcpy(&length, stored.data(), 4);
        if (length != data->size())
            return BL5_ERR_INVALID_ARGUMENT;
    }
    // Replaced in place: the same as putting a new value of these bytes.
    if (Value* existing = item->findValue(vid))
    {
        existing->bytes.assign(stored);
        existing->disk.reset();
        return BL5_OK;
    }
    Value value;
    value.vid = vid;
    value.bytes.assign(stored);
    item->putNewValue(std::move(value));
    return BL5_OK;
}

int checkDiskValue(const Value& value)
{
    return value.onDisk() && value.disk->check ? value.disk->check->verify(*value.disk->file) : BL5_OK;
}

int readValueBytes(const Value& value, std::uint64_t offset, void* buffer, std::size_t size)
{
    // Tested in this order, the subtraction cannot wrap. For 10 bytes, offset 8 with size 3 is
    // refused as 3 > 2, and offset 10 with size 0 is accepted.
    if (offset > value.size() || size > value.size() - offset)
        return BL5_ERR_INVALID_ARGUMENT;
    if (value.onDisk())
    {
        const int checked = checkDiskValue(value);
        if (checked != BL5_OK)
            return checked;
        return value.disk->file->read(value.disk->offset + offset, buffer, size) ? BL5_OK : BL5_ERR_IO;
    }
    if (size > 0)
        std::memcpy(buffer, value.bytes.data() + offset, size);
    return BL5_OK;
}

int readWholeValue(const Value& value, std::string& bytes)
{
    if (!value.onDisk())
    {
        bytes = value.bytes;
        return BL5_OK;
    }
    const DiskExtent& disk = *value.disk;
    bytes.resize(disk.size);
    // A check that covers more than this extent cannot be settled from these bytes alone;
    // readValueBytes then runs it first.
    if (!disk.check || !disk.check->isExactly(disk.offset, disk.size))
        return readValueBytes(value, 0, bytes.data(), bytes.size());
    // Its own check: one read serves both.
    if (!disk.file->read(disk.offset, bytes.data(), bytes.size()))
        return BL5_ERR_IO;
    return disk.check->settle(XXH64(bytes.data(), bytes.size(), 0));
}

bool valueText(const Value& value, std::string& utf8)
{
    switch (Brindle5::valueTypeOf(value.vid))
    {
    case Brindle5::TypeNarrowText:
        utf8 = decodeNarrow(value.bytes);
        return true;
    case Brindle5::TypeWideText:
        utf8 = utf16ToUtf8(decodeWide(value.bytes));
        return true;
    case Brindle5::TypeText3:
    case Brindle5::TypeVersion:
        // A text that fills the whole width has no terminator and is taken entire.
        utf8 = cp1252ToUtf8(std::string_view(value.bytes).substr(0, value.bytes.find('\0')));
        return true;
    default:
        return false;
    }
}

bool valueTextUtf16(const Value& value, std::u16string& text)
{
    if (Brindle5::valueTypeOf(value.vid) == Brindle5::TypeWideText)
    {
        text = decodeWide(value.bytes);
        // The round trip makes a lone surrogate come out the same as it would through valueText.
        if (hasSurrogate(text))
            text = utf8ToUtf16(utf16ToUtf8(text));
        return true;
    }
    std::string utf8;
    if (!valueText(value, utf8))
        return false;
    text = utf8ToUtf16(utf8);
    return true;
}

int storedTextUtf16(std::uint16_t vid, std::u16string_view text, std::string& stored)
{
    if (Brindle5::valueTypeOf(vid) != Brindle5::TypeWideText || hasSurrogate(text))
        return storedText(vid, utf16ToUtf8(text), stored);
    stored = encodeWide(text);
    return stored.size() <= 0xFFFF ? BL5_OK : BL5_ERR_VALUE_TOO_WIDE;
}

int storedText(std::uint16_t vid, const std::string& utf8, std::string& stored)
{
    const int type = Brindle5::valueTypeOf(vid);
    switch (type)
    {
    case Brindle5::TypeNarrowText:
        stored = encodeNarrow(utf8);
        // Terminator and mark count: 254 ASCII bytes fit, but at most 253 bytes when the mark is
        // needed.
        return stored.size() <= 0xFF ? BL5_OK : BL5_ERR_VALUE_TOO_WIDE;
    case Brindle5::TypeWideText:
        stored = encodeWide(utf8ToUtf16(utf8));
        return stored.size() <= 0xFFFF ? BL5_OK : BL5_ERR_VALUE_TOO_WIDE;
    case Brindle5::TypeText3:
    case Brindle5::TypeVersion:
    {
        const std::uint32_t width = Brindle5::fixedWidthOfType(type);
        if (utf8.size() > width)
            return BL5_ERR_VALUE_TOO_WIDE;
        stored = utf8;
        // Padded with zeros to the fixed width: "ab" in 3 bytes becomes 61 62 00.
        stored.resize(width, '\0');
        return BL5_OK;
    }
    case Brindle5::TypeUnknown:
        return BL5_ERR_UNKNOWN_VID;
    default:
        return BL5_ERR_WRONG_TYPE;
    }
}

// `bytes` needs room for 8. An empty value and a failed read answer 0 too.
std::uint8_t smallValue(const Value& value, unsigned char* bytes)
{
    const std::uint64_t size = value.size();
    if (size > 8)
        return 0;
    if (value.onDisk())
        return readValueBytes(value, 0, bytes, static_cast<std::size_t>(size)) == BL5_OK
                   ? static_cast<std::uint8_t>(size)
                   : 0;
    if (size > 0)
        std::memcpy(bytes, value.bytes.data(), static_cast<std::size_t>(size));
    return static_cast<std::uint8_t>(size);
}

// Compares contents, not ids; two nulls are equal. Sizes come first to spare disk reads, and a
// failed read or check makes the answer false.
bool valuesEqual(const Value* a, const Value* b)
{
    if (!a || !b)
        return a == b;
    if (a->size() != b->size())
        return false;
    if (!a->onDisk() && !b->onDisk())
        return a->bytes == b->bytes;
    std::string left;
    std::string right;
    return readWholeValue(*a, left) == BL5_OK && readWholeValue(*b, right) == BL5_OK && left == right;
}

} // namespace bl5
