/*
 * Reads the sizes that PNG, JPEG, GIF or BMP data declares and lets the toolkit decode the data
 * only when those sizes are within bounds. readImageHeader picks a parser by signature,
 * imageHeaderAcceptable judges the result, and checkedImageFromBytes asks that question before it
 * touches wxImage. checkedImageFromFile loads a whole file and takes the same path. The parsers
 * have no error return: one that can't find a size leaves it at 0, which the check refuses.
 */
#include "ulvo_gui_imageheader.h"

#include "ulvo_exception.h"
#include "ulvo_filestream.h"

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>

namespace ulvo
{
namespace
{

// Bounds-checked reads: a header cut short reads as zeros, which no check accepts.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // The offset is compared first, so the subtraction can't wrap. Writing at + count <= m_size
    // could overflow for a large offset and wrongly pass.
    bool has(std::size_t at, std::size_t count) const { return at <= m_size && count <= m_size - at; }
    // Widened to 32 unsigned bits, so that shifting a byte of 0x80 or more into the top place in
    // be32 and le32 overflows no signed int.
    std::uint32_t byte(std::size_t at) const { return has(at, 1) ? m_data[at] : 0; }
    std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }
    bool startsWith(const void* text, std::size_t count) const
    {
        return has(0, count) && std::memcmp(m_data, text, count) == 0;
    }
    std::size_t size() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

ImageHeader pngHeader(const Bytes& bytes)
{
    // After the 8 signature bytes come the chunk's length at 8, its type at 12, the width at 16
    // and the height at 20. The 12 bytes asked for from offset 12 therefore reach to the height's
    // end.
    if (!bytes.has(12, 12) || bytes.be32(12) != 0x49484452) // "IHDR"
        return {ImageFormat::Png};
    return {ImageFormat::Png, bytes.be32(16), bytes.be32(20)};
}

bool isJpegFrameMarker(std::uint32_t marker)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The first frame header's size; the scan data after it is never walked.
ImageHeader jpegHeader(const Bytes& bytes)
{
    // Offset 2 is just past the start marker. Each turn of the loop stands on a 0xff, and the
    // segment's two-byte length follows the marker code.
    std::size_t at = 2;
    while (bytes.has(at, 4))
    {
        if (bytes.byte(at) != 0xff)
            break;
        const std::uint32_t marker = bytes.byte(at + 1);
        if (marker == 0xff)
        {
            ++at; // fill byte
            continue;
        }
        // These markers stand alone, with no length after them; reading one would take the next
        // marker's bytes for a size.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            at += 2;
            continue;
        }
        // End of image or start of scan before any frame header: the size stays 0.
        if (marker == 0xd9 || marker == 0xda)
            break;
        const std::uint32_t length = bytes.be16(at + 2);
        // Behind the length come one byte of sample precision, then the height at 5 and the width
        // at 7, in that order.
        if (isJpegFrameMarker(marker))
            return {ImageFormat::Jpeg, bytes.be16(at + 7), bytes.be16(at + 5)};
        if (length < 2)
            break;
        // The length counts its own two bytes but not the marker's. A segment of length 16 at
        // offset 2 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    return {ImageFormat::Jpeg};
}

std::size_t gifColourTableSize(std::uint32_t flags)
{
    // Bit 7 says that a table is present, and the low three bits n give 2^(n+1) colours of 3
    // bytes. Flags 0x80 make 3 << 1 = 6 bytes, 0x87 make 3 << 8 = 768.
    return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
}

// Walks past the sub-blocks starting at `at`; false when the data ends first.
bool skipGifSubBlocks(const Bytes& bytes, std::size_t& at)
{
    while (bytes.has(at, 1))
    {
        const std::size_t length = bytes.byte(at);
        // Moves over the length byte and its data. The offset grows by at least 1 each time, so
        // the walk ends even in damaged data.
        at += 1 + length;
        if (length == 0)
            return true;
    }
    return false;
}

// The decoder allocates every frame by the frame's own size, so each one is measured, and the
// logical screen with them; a side of 0 anywhere fails the whole stream. Data that ends early is
// judged by the frames it holds.
ImageHeader gifHeader(const Bytes& bytes)
{
    ImageHeader header{ImageFormat::Gif, bytes.le16(6), bytes.le16(8)};
    bool empty = header.width == 0 || header.height == 0;
    // 6 signature bytes and 7 of screen descriptor, whose flags at offset 10 tell whether a global
    // colour table follows.
    std::size_t at = 13 + gifColourTableSize(bytes.byte(10));
    bool more = true;
    while (more && bytes.has(at, 1) && bytes.byte(at) != 0x3b)
    {
        const std::uint32_t block = bytes.byte(at);
        if (block == 0x21)
        {
            // An extension is an introducer, a label and then sub-blocks, so it can be skipped
            // without knowing its kind.
            at += 2;
            more = skipGifSubBlocks(bytes, at);
        }
        else if (block == 0x2c && bytes.has(at, 10))
        {
            const std::uint32_t width = bytes.le16(at + 5);
            const std::uint32_t height = bytes.le16(at + 7);
            empty = empty || width == 0 || height == 0;
            // The sides grow independently: a 100 x 50 screen with a 5000 x 10 frame gives 5000 x
            // 50, which is refused for its width.
            header.width = std::max(header.width, width);
            header.height = std::max(header.height, height);
            // The 10 descriptor bytes, the frame's own colour table if it has one, and the single
            // byte of code size ahead of the compressed sub-blocks.
            at += 10 + gifColourTableSize(bytes.byte(at + 9)) + 1;
            more = skipGifSubBlocks(bytes, at);
        }
        else
        {
            more = false;
        }
    }
    // The maximum would hide an empty frame behind a larger one, so the flag wipes both sides and
    // the check refuses the picture.
    if (empty)
        header.width = header.height = 0;
    return header;
}

ImageHeader bmpHeader(const Bytes& bytes)
{
    // The info header follows the 14-byte file header and opens with its own size. A size of 12
    // marks the old layout, whose sides are 16 bits wide; the layouts from 40 up share signed
    // 32-bit sides at 18 and 22.
    const std::uint32_t infoSize = bytes.le32(14);
    if (infoSize == 12)
        return {ImageFormat::Bmp, bytes.le16(18), bytes.le16(20)};
    if (infoSize < 40)
        return {ImageFormat::Bmp};
    const auto width = static_cast<std::int32_t>(bytes.le32(18));
    const auto height = static_cast<std::int32_t>(bytes.le32(22));
    // A negative height is a top-down picture.
    const auto magnitude = [](std::int32_t side)
    { return side < 0 ? 0u - static_cast<std::uint32_t>(side) : static_cast<std::uint32_t>(side); };
    // A height of -200 counts as 200. The negation is done unsigned, so the lowest 32-bit value
    // becomes 2147483648 without overflow and fails the size limit. A negative width becomes 0 and
    // fails too.
    return {ImageFormat::Bmp, width < 0 ? 0 : magnitude(width), magnitude(height)};
}

// wxImage takes ownership of a handler it is given. `make` runs only when the type has none, so
// repeated calls allocate nothing.
void ensureHandler(wxBitmapType type, wxImageHandler* (*make)())
{
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(make());
}

wxBitmapType handlerType(ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Png:
        ensureHandler(wxBITMAP_TYPE_PNG, []() -> wxImageHandler* { return new wxPNGHandler; });
        return wxBITMAP_TYPE_PNG;
    case ImageFormat::Jpeg:
        ensureHandler(wxBITMAP_TYPE_JPEG, []() -> wxImageHandler* { return new wxJPEGHandler; });
        return wxBITMAP_TYPE_JPEG;
    case ImageFormat::Gif:
        ensureHandler(wxBITMAP_TYPE_GIF, []() -> wxImageHandler* { return new wxGIFHandler; });
        return wxBITMAP_TYPE_GIF;
    case ImageFormat::Bmp:
        ensureHandler(wxBITMAP_TYPE_BMP, []() -> wxImageHandler* { return new wxBMPHandler; });
        return wxBITMAP_TYPE_BMP;
    case ImageFormat::Unknown:
        break;
    }
    // checkedImageFromBytes has refused Unknown before it asks for a type.
    return wxBITMAP_TYPE_INVALID;
}

} // namespace

ImageHeader readImageHeader(const std::uint8_t* data, std::size_t size)
{
    const Bytes bytes(data, size);
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The third byte already belongs to the first segment's marker, which is why jpegHeader starts
    // at offset 2.
    static const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff};
    if (bytes.startsWith(png, sizeof png))
        return pngHeader(bytes);
    if (bytes.startsWith(jpeg, sizeof jpeg))
        return jpegHeader(bytes);
    if (bytes.startsWith("GIF87a", 6) || bytes.startsWith("GIF89a", 6))
        return gifHeader(bytes);
    if (bytes.startsWith("BM", 2))
        return bmpHeader(bytes);
    return {};
}

bool imageHeaderAcceptable(const std::vector<std::uint8_t>& bytes)
{
    const ImageHeader header = readImageHeader(bytes.data(), bytes.size());
    return header.format != ImageFormat::Unknown && header.width > 0 && header.height > 0 &&
           header.width <= kMaxImageSide && header.height <= kMaxImageSide;
}

wxImage checkedImageFromBytes(const std::vector<std::uint8_t>& bytes)
{
    if (!imageHeaderAcceptable(bytes))
        return wxImage();
    // Naming the type keeps the toolkit from detecting the format itself, so the decoder used is
    // the one whose header was measured.
    const wxBitmapType type = handlerType(readImageHeader(bytes.data(), bytes.size()).format);
    wxLogNull quiet;
    // The stream reads from the vector's memory without copying it, so `bytes` must stay unchanged
    // until the load is done.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, type) || !image.IsOk())
        return wxImage();
    return image;
}

wxImage checkedImageFromFile(const String& path)
{
    // Larger than any picture the header check lets through in these formats.
    constexpr std::int64_t kMaxImageFileBytes = std::int64_t(256) << 20;
    std::vector<std::uint8_t> bytes;
    try
    {
        TFileStream stream(path, Win32File::kShared | Win32File::kReadAlso);
        const std::int64_t size = stream.size();
        // Tested before the resize, so an oversized file costs no memory.
        if (size <= 0 || size > kMaxImageFileBytes)
            return wxImage();
        bytes.resize(static_cast<std::size_t>(size));
        stream.read(bytes.data(), size);
    }
    catch (const Exception&)
    {
        return wxImage();
    }
    return checkedImageFromBytes(bytes);
}

} // namespace ulvo
