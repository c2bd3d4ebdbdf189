/*
 * Tests the ICO reader with files assembled in memory, so that single header fields can be set to
 * chosen values. Well-formed files must yield one bitmap per entry with data, whether the entry
 * holds a PNG or a device-independent bitmap. Damaged files must end in an exception whose text
 * tells a bad file header or directory from a bad entry.
 */
#include "ulvo_exception.h"
#include "ulvo_gui_wx_icoreader.h"

#include "icon_test_images.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using ulvo::gui::wx::ReadIcoFile;
using ulvo::testing::icoFileOf;
using ulvo::testing::IconBytes;
using ulvo::testing::putIconLittle;
using ulvo::testing::solidPngBytes;

// Turns the outcome into text for the table below: the exception's message, or "read" if no
// exception came.
std::string icoReadError(const IconBytes& file)
{
    try
    {
        ReadIcoFile(file.data(), file.size());
    }
    catch (const ulvo::Exception& error)
    {
        return error.what();
    }
    return "read";
}

// A 32-bit device-independent bitmap as an ICO entry stores it: header, colour rows bottom up,
// mask rows, and the height of both together.
IconBytes icoDibEntry(int width, int height, std::uint32_t bgra)
{
    // The 40 bytes are the bitmap info header: its own size at 0, width at 4, height at 8, planes
    // at 12 and bits per pixel at 14. Fields left at zero mean no compression and no palette.
    IconBytes dib(40, 0);
    putIconLittle(dib, 0, 40, 4);
    putIconLittle(dib, 4, width, 4);
    putIconLittle(dib, 8, height * 2, 4);
    putIconLittle(dib, 12, 1, 2);
    putIconLittle(dib, 14, 32, 2);
    for (int i = 0; i < width * height; ++i)
    {
        dib.resize(dib.size() + 4);
        // Written little-endian, 0x80FF0000 becomes the bytes 00 00 FF 80, that is blue, green,
        // red, alpha: half-transparent red.
        putIconLittle(dib, dib.size() - 4, bgra, 4);
    }
    // The mask has one bit per pixel, with rows padded to 4 bytes: width 24 gives (24 + 31) / 32 *
    // 4 = 4 bytes per row.
    const int maskRow = (width + 31) / 32 * 4;
    dib.resize(dib.size() + maskRow * height, 0);
    return dib;
}

TEST(IcoReader, ReadsPngAndBitmapEntries)
{
    const IconBytes file =
        icoFileOf({solidPngBytes(16, 16, wxColour(0, 0, 255, 128)), icoDibEntry(24, 24, 0x80FF0000)});
    const std::vector<wxBitmap> images = ReadIcoFile(file.data(), file.size());
    ASSERT_EQ(2u, images.size());
    EXPECT_EQ(wxSize(16, 16), images[0].GetSize());
    EXPECT_EQ(wxSize(24, 24), images[1].GetSize());
    const wxImage png = images[0].ConvertToImage();
    EXPECT_EQ(255, png.GetBlue(3, 3));
    EXPECT_EQ(128, png.GetAlpha(3, 3));
    const wxImage dib = images[1].ConvertToImage();
    EXPECT_EQ(255, dib.GetRed(5, 5));
    EXPECT_EQ(0, dib.GetBlue(5, 5));
    ASSERT_TRUE(dib.HasAlpha());
    EXPECT_EQ(128, dib.GetAlpha(5, 5));
}

TEST(IcoReader, ReadsTheToolkitsOwnIcoFiles)
{
    // Another writer: the toolkit's ICO encoder stores a device-independent bitmap.
    wxImage image(20, 20);
    image.SetRGB(wxRect(0, 0, 20, 20), 10, 200, 30);
    // Paints over the left half, so column 2 must read as the second colour and column 15 as the
    // first.
    image.SetRGB(wxRect(0, 0, 10, 20), 250, 20, 40);
    const IconBytes file = ulvo::testing::imageFileBytes(image, wxBITMAP_TYPE_ICO);
    const std::vector<wxBitmap> images = ReadIcoFile(file.data(), file.size());
    ASSERT_EQ(1u, images.size());
    const wxImage read = images[0].ConvertToImage();
    ASSERT_EQ(wxSize(20, 20), read.GetSize());
    // That encoder may reduce the colours to a palette.
    EXPECT_NEAR(250, read.GetRed(2, 17), 8);
    EXPECT_NEAR(20, read.GetGreen(2, 17), 8);
    EXPECT_NEAR(200, read.GetGreen(15, 2), 8);
    EXPECT_NEAR(10, read.GetRed(15, 2), 8);
}

TEST(IcoReader, SkipsEntriesWithoutData)
{
    IconBytes file = icoFileOf({solidPngBytes(16, 16), solidPngBytes(32, 32)});
    // The first directory entry starts after the 6-byte file header, and its data size lies 8
    // bytes in. A size of zero makes the reader pass over the entry without failing the file.
    putIconLittle(file, 6 + 8, 0, 4);
    const std::vector<wxBitmap> images = ReadIcoFile(file.data(), file.size());
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(32, images[0].GetWidth());
}

TEST(IcoReader, RefusesTruncatedAndHostileFiles)
{
    const std::string notIco = "File is not a recognised ICO format";
    const IconBytes good = icoFileOf({solidPngBytes(16, 16)});
    const auto edited = [&](std::size_t at, std::uint32_t value, int size)
    {
        IconBytes copy = good;
        putIconLittle(copy, at, value, size);
        return copy;
    };
    const auto cut = [&](std::size_t length) { return IconBytes(good.begin(), good.begin() + length); };
    // With a single entry the image data begins at 6 + 16 = 22, the base of the offsets used
    // below.
    const IconBytes bigPng = icoFileOf({solidPngBytes(16, 16)});
    IconBytes hugePng = bigPng;
    // The PNG header's width, big-endian, claims a picture far beyond the limit.
    hugePng[22 + 16] = 0x7F;
    // The directory is complete for all 100 entries, so it is their number that gets the file
    // refused, not a lack of bytes.
    IconBytes manyEntries(6 + 16 * 100, 0);
    putIconLittle(manyEntries, 2, 1, 2);
    putIconLittle(manyEntries, 4, 100, 2);
    IconBytes garbageEntry = icoFileOf({IconBytes(64, 0xAB)});
    IconBytes wideDib = icoFileOf({icoDibEntry(4, 4, 0)});
    putIconLittle(wideDib, 22 + 4, 100000, 4);
    IconBytes hugePalette = icoFileOf({icoDibEntry(4, 4, 0)});
    putIconLittle(hugePalette, 22 + 14, 8, 2);
    // A palette of 0x40000000 colours at 4 bytes each takes 2^32 bytes. In 32-bit arithmetic that
    // product is zero, so a size check has to calculate with more bits.
    putIconLittle(hugePalette, 22 + 32, 0x40000000, 4);

    // Faults in the header or directory give the general message; faults inside an entry name that
    // entry, counted from 1. For the offset 0xFFFFFFF0, adding the entry's size exceeds 32 bits,
    // so a wrapped sum must not pass as being in range.
    const struct
    {
        const char* what;
        IconBytes file;
        std::string error;
    } cases[] = {
        {"empty", IconBytes(), notIco},
        {"header cut", cut(4), notIco},
        {"directory cut", cut(12), notIco},
        {"cursor", edited(2, 2, 2), notIco},
        {"too many entries", manyEntries, notIco},
        {"data cut", cut(good.size() - 10), "Could not load Icon entry 1"},
        {"offset beyond the data", edited(6 + 12, 0xFFFFFFF0, 4), "Could not load Icon entry 1"},
        {"size beyond the data", edited(6 + 8, 0xFFFFFFFF, 4), "Could not load Icon entry 1"},
        {"oversized PNG", hugePng, "Could not load Icon entry 1"},
        {"not an image", garbageEntry, "Could not load Icon entry 1"},
        {"oversized bitmap", wideDib, "Could not load Icon entry 1"},
        {"palette beyond the entry", hugePalette, "Could not load Icon entry 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, icoReadError(c.file)) << c.what;

    // A readable first entry does not rescue the file: the 30 zero bytes of the second still fail
    // the whole read.
    const IconBytes second = icoFileOf({solidPngBytes(16, 16), IconBytes(30, 0)});
    EXPECT_EQ("Could not load Icon entry 2", icoReadError(second));
}

} // namespace
