/*
 * Verifies that a picture's size is read from its leading bytes and that oversized pictures are
 * turned away before decoding. The helpers build minimal PNG, JPEG, GIF and BMP headers without
 * real pixel data, and a table compares the format, size and verdict for them. A final test runs a
 * real PNG through the checked decoder, then alters its declared width.
 */
#include "ulvo_gui_imageheader.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <cstdint>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using ulvo::ImageFormat;

Bytes png(std::uint32_t width, std::uint32_t height)
{
    // The signature and the IHDR chunk's length and type fill 16 bytes; width and height follow,
    // big-endian, for 24 in all. Cutting this to 20 bytes keeps the width but loses the height,
    // and the reader must then report neither.
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height})
        for (int shift : {24, 16, 8, 0})
            b.push_back(static_cast<std::uint8_t>(side >> shift));
    return b;
}

// An APP0 segment before the frame header, as JFIF files have.
Bytes jpeg(std::uint16_t width, std::uint16_t height, std::uint8_t frame = 0xc0)
{
    // The APP0 length of 4 counts its own two bytes plus the two letters. The doubled 0xff after
    // it is a fill byte, which may precede a marker and has to be skipped. In the frame header the
    // height comes before the width.
    return {0xff,
            0xd8,
            0xff,
            0xe0,
            0,
            4,
            'J',
            'F',
            0xff,
            0xff,
            frame,
            0,
            11,
            8,
            std::uint8_t(height >> 8),
            std::uint8_t(height),
            std::uint8_t(width >> 8),
            std::uint8_t(width),
            1};
}

// A logical screen and one frame, with an extension block between.
Bytes gif(std::uint16_t screen, std::uint16_t frame)
{
    const auto le = [](Bytes& into, std::uint16_t v) {
        into.insert(into.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    le(b, screen);
    le(b, screen);
    b.insert(b.end(), {0, 0, 0});
    // The extension holds a block of 4 bytes and a zero terminator; a reader must step over it to
    // reach the frame at 0x2c.
    b.insert(b.end(), {0x21, 0xf9, 4, 0, 0, 0, 0, 0});
    b.insert(b.end(), {0x2c, 0, 0, 0, 0});
    le(b, frame);
    le(b, frame);
    b.insert(b.end(), {0, 2, 1, 0, 0, 0x3b});
    return b;
}

// Takes the bytes by value, so the caller's data keeps its length.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes bmp(std::int32_t width, std::int32_t height)
{
    Bytes b = {'B', 'M'};
    b.resize(14, 0);
    // A negative height passes through unsigned conversion as two's complement: the sign marks
    // rows stored top down, and the reader must return 200 for -200.
    for (std::uint32_t word : {40u, std::uint32_t(width), std::uint32_t(height)})
        for (int shift : {0, 8, 16, 24})
            b.push_back(static_cast<std::uint8_t>(word >> shift));
    return b;
}

TEST(ImageHeader, EachFormatDeclaresItsSizeAndOnlyPicturesUpTo4096AreAcceptable)
{
    // Both sides must lie between 1 and 4096. For a GIF the larger of screen and frame counts: a
    // screen of 100 with a frame of 60000 reports 60000 and is refused.
    const struct
    {
        const char* name;
        Bytes bytes;
        ImageFormat format;
        std::uint32_t width, height;
        bool acceptable;
    } rows[] = {
        {"png", png(640, 480), ImageFormat::Png, 640, 480, true},
        {"png at the limit", png(4096, 4096), ImageFormat::Png, 4096, 4096, true},
        {"png too wide", png(4097, 10), ImageFormat::Png, 4097, 10, false},
        {"png of no pixels", png(0, 10), ImageFormat::Png, 0, 10, false},
        {"png cut short", cut(png(10, 10), 20), ImageFormat::Png, 0, 0, false},
        {"jpeg", jpeg(800, 600), ImageFormat::Jpeg, 800, 600, true},
        {"progressive jpeg too tall", jpeg(10, 5000, 0xc2), ImageFormat::Jpeg, 10, 5000, false},
        {"jpeg without a frame", {0xff, 0xd8, 0xff, 0xda, 0, 2}, ImageFormat::Jpeg, 0, 0, false},
        {"gif", gif(100, 100), ImageFormat::Gif, 100, 100, true},
        {"gif frame larger than its screen", gif(100, 60000), ImageFormat::Gif, 60000, 60000, false},
        {"bmp", bmp(300, 200), ImageFormat::Bmp, 300, 200, true},
        {"top-down bmp", bmp(300, -200), ImageFormat::Bmp, 300, 200, true},
        {"bmp too wide", bmp(100000, 2), ImageFormat::Bmp, 100000, 2, false},
        {"unknown", {'h', 'e', 'l', 'l', 'o'}, ImageFormat::Unknown, 0, 0, false},
        {"empty", {}, ImageFormat::Unknown, 0, 0, false},
    };
    for (const auto& row : rows)
    {
        const ulvo::ImageHeader header = ulvo::readImageHeader(row.bytes.data(), row.bytes.size());
        EXPECT_EQ(header.format, row.format) << row.name;
        EXPECT_EQ(header.width, row.width) << row.name;
        EXPECT_EQ(header.height, row.height) << row.name;
        EXPECT_EQ(ulvo::imageHeaderAcceptable(row.bytes), row.acceptable) << row.name;
    }
}

TEST(ImageHeader, OnlyDataWithAnAcceptableHeaderIsDecoded)
{
    // The image library may already have a PNG handler from another test; it takes ownership of
    // the one added here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(3, 2);
    wxMemoryOutputStream out;
    ASSERT_TRUE(picture.SaveFile(out, wxBITMAP_TYPE_PNG));
    Bytes bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    const wxImage decoded = ulvo::checkedImageFromBytes(bytes);
    ASSERT_TRUE(decoded.IsOk());
    EXPECT_EQ(decoded.GetSize(), wxSize(3, 2));

    // The same data claiming 5000 pixels a side is never handed to the decoder.
    bytes[18] = 0x13;
    // Bytes 16 to 19 hold the big-endian width, so 0x13 and 0x88 in the low half make 0x1388 =
    // 5000, above the limit of 4096.
    bytes[19] = 0x88;
    EXPECT_FALSE(ulvo::checkedImageFromBytes(bytes).IsOk());
}

} // namespace
