/*
 * Reads an icon file held in memory into one bitmap for each directory entry that has data.
 * ReadIcoFile checks the file header and the directory, then passes each entry's bytes to
 * icoDecodeEntry. PNG entries go to the toolkit's image reader unchanged, while bitmap entries are
 * first rebuilt as a complete BMP file. One refused entry throws and so discards the images read
 * before it.
 */
#include "ulvo_gui_wx_icoreader.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_stringarg.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace ulvo::gui::wx
{

namespace
{

constexpr std::size_t kIcoHeaderSize = 6;
constexpr std::size_t kIcoEntrySize = 16;
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The last byte is the highest: 0x10, 0x02 gives 0x0210 = 528. It takes up to 4 bytes and checks
// no bounds, so callers test the size first.
std::uint32_t icoLittle(const unsigned char* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

std::uint32_t icoBig32(const unsigned char* at)
{
    // Widened before shifting, because a high first byte shifted by 24 would not fit an int.
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

[[noreturn]] void refuseIcoFile()
{
    throw Exception(translate("File is not a recognised ICO format"));
}

[[noreturn]] void refuseIcoEntry(int number)
{
    throw Exception(translate("Could not load Icon entry %0").arg(number));
}

// The wide parameter holds both unsigned 32-bit PNG sizes and signed bitmap sizes without
// wrapping, so huge and negative values are both refused.
bool icoDimensionAllowed(long long value)
{
    return value >= 1 && value <= kIcoMaxDimension;
}

// A PNG entry as it stands, once its header declares a size within the limits.
bool icoPngAllowed(const unsigned char* at, std::size_t size)
{
    // Signature, IHDR length and type, then width and height.
    if (size < 24)
        return false;
    return icoDimensionAllowed(icoBig32(at + 16)) && icoDimensionAllowed(icoBig32(at + 20));
}

// The entry's device-independent bitmap as a BMP file: a file header in front, and the height of
// the colour image alone (the entry counts the mask rows too). Empty when the header is refused.
std::vector<unsigned char> icoDibAsBmpFile(const unsigned char* at, std::size_t size)
{
    if (size < kBmpInfoHeaderSize)
        return {};
    const std::uint32_t headerSize = icoLittle(at, 4);
    const auto width = static_cast<std::int32_t>(icoLittle(at + 4, 4));
    const auto height = static_cast<std::int32_t>(icoLittle(at + 8, 4));
    const std::uint32_t bitsPerPixel = icoLittle(at + 14, 2);
    const std::uint32_t coloursUsed = icoLittle(at + 32, 4);
    // The stored height covers colour and mask rows: an icon 32 high stores 64, and half of that
    // is tested. A negative height is refused.
    if (headerSize < kBmpInfoHeaderSize || headerSize > size || !icoDimensionAllowed(width) ||
        !icoDimensionAllowed(height / 2))
        return {};
    std::uint64_t paletteSize = 0;
    // A palette entry takes 4 bytes, and a count of 0 stands for the full palette: 4 bits per
    // pixel give 16 colours, 64 bytes. The 64-bit arithmetic keeps a huge colour count from
    // wrapping past the next check.
    if (bitsPerPixel <= 8)
        paletteSize = 4ull * (coloursUsed != 0 ? coloursUsed : 1ull << bitsPerPixel);
    if (paletteSize > 4ull * 256 || headerSize + paletteSize > size)
        return {};
    std::vector<unsigned char> file(kBmpFileHeaderSize + size, 0);
    const auto put32 = [&](std::size_t offset, std::uint64_t value)
    {
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, file.size());
    // The pixels follow the header and the palette.
    put32(10, kBmpFileHeaderSize + headerSize + paletteSize);
    std::memcpy(file.data() + kBmpFileHeaderSize, at, size);
    // Must follow the copy, which would otherwise put the doubled height back.
    put32(kBmpFileHeaderSize + 8, static_cast<std::uint32_t>(height / 2));
    return file;
}

wxBitmap icoDecodeEntry(const unsigned char* at, std::size_t size, int number)
{
    // Declared outside the branch because the stream reads from this buffer without owning it.
    std::vector<unsigned char> bmpFile;
    const void* bytes = at;
    std::size_t length = size;
    if (size >= kPngSignature.size() && std::memcmp(at, kPngSignature.data(), kPngSignature.size()) == 0)
    {
        if (!icoPngAllowed(at, size))
            refuseIcoEntry(number);
    }
    else
    {
        bmpFile = icoDibAsBmpFile(at, size);
        if (bmpFile.empty())
            refuseIcoEntry(number);
        bytes = bmpFile.data();
        length = bmpFile.size();
    }
    ensureIconImageHandlers();
    // Silences the toolkit's own messages while decoding; the exception reports the failure.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes, length);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY) || !image.IsOk())
        refuseIcoEntry(number);
    return wxBitmap(image, 32);
}

} // namespace

std::vector<wxBitmap> ReadIcoFile(const unsigned char* data, std::size_t size)
{
    // The size is tested before the type field is read. Type 1 marks an icon.
    if (!data || size < kIcoHeaderSize || size > kIcoMaxBytes || icoLittle(data + 2, 2) != 1)
        refuseIcoFile();
    const int count = static_cast<int>(icoLittle(data + 4, 2));
    if (count > kIcoMaxEntries || kIcoHeaderSize + kIcoEntrySize * count > size)
        refuseIcoFile();
    std::vector<wxBitmap> images;
    for (int index = 0; index < count; ++index)
    {
        const unsigned char* entry = data + kIcoHeaderSize + kIcoEntrySize * index;
        const std::uint64_t length = icoLittle(entry + 8, 4);
        const std::uint64_t offset = icoLittle(entry + 12, 4);
        if (length == 0)
            continue;
        // The offset is tested first so that size - offset cannot wrap. With 1000 bytes and offset
        // 900, a length of 101 is refused.
        if (offset > size || length > size - offset)
            refuseIcoEntry(index + 1);
        images.push_back(icoDecodeEntry(data + offset, static_cast<std::size_t>(length), index + 1));
    }
    return images;
}

} // namespace ulvo::gui::wx
