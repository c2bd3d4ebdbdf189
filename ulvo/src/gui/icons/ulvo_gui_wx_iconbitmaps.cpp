/*
 * Scales, decodes and fingerprints icon bitmaps. Hashing is done in steps on a digest the caller
 * owns: hashBitmapPixels and hashInt32 add to it and finalHexDigest ends it, with BitmapDigest as
 * the short way for a single bitmap.
 */
#include "ulvo_gui_wx_iconbitmaps.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ulvo::gui::wx
{

wxBitmap RescaleBitmap(const wxBitmap& bitmap, int from, int to)
{
    if (!bitmap.IsOk() || from <= 0 || to <= 0)
        return wxBitmap();
    // The product is formed in 64 bits so it cannot overflow, and the division rounds down: 16
    // pixels from 100 to 150 become 24, 15 from 100 to 125 become 18. One pixel from 100 to 50
    // becomes 0, which gives an invalid bitmap.
    const long long width = static_cast<long long>(to) * bitmap.GetWidth() / from;
    const long long height = static_cast<long long>(to) * bitmap.GetHeight() / from;
    if (width < 1 || height < 1)
        return wxBitmap();
    wxImage image = bitmap.ConvertToImage();
    image.Rescale(static_cast<int>(width), static_cast<int>(height), wxIMAGE_QUALITY_HIGH);
    wxBitmap result(image);
    // Keeps the logical size: 24 pixels at factor 1.5 still count as 16.
    result.SetScaleFactor(to / 100.0);
    return result;
}

bool DecodePng(const void* data, std::size_t size, wxBitmap& bitmap)
{
    if (!data || size == 0)
        return false;
    ensureIconImageHandlers();
    wxLogNull quiet;
    // The stream reads the caller's memory without copying it, which is enough because decoding
    // ends before the return. The output bitmap stays untouched when decoding fails.
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return false;
    bitmap = wxBitmap(image, 32);
    return bitmap.IsOk();
}

void hashBitmapPixels(hash::Sha1& digest, const wxBitmap& bitmap)
{
    // An invalid bitmap adds nothing, so its BitmapDigest is the hash of empty input.
    if (!bitmap.IsOk())
        return;
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const int width = image.GetWidth();
    std::vector<unsigned char> row;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        row.clear();
        for (int x = 0; x < width; ++x)
        {
            // Each pixel adds three bytes, or four when the image has alpha, so an opaque image
            // with an alpha channel hashes differently from the same one without.
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            row.insert(row.end(), rgb + at * 3, rgb + at * 3 + 3);
            if (alpha)
                row.push_back(alpha[at]);
        }
        digest.update(row.data(), row.size());
    }
}

void hashInt32(hash::Sha1& digest, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // Low byte first on every machine: 258 is hashed as 02 01 00 00.
    const std::array<unsigned char, 4> bytes = {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    digest.update(bytes.data(), bytes.size());
}

String finalHexDigest(hash::Sha1& digest)
{
    std::array<std::uint8_t, hash::Sha1::kDigestSize> bytes{};
    // Finishes the digest, so nothing more may be added to it afterwards.
    digest.final(bytes.data());
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes)
    {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return String(text);
}

String BitmapDigest(const wxBitmap& bitmap)
{
    hash::Sha1 digest;
    hashBitmapPixels(digest, bitmap);
    return finalHexDigest(digest);
}

// Must run before an image file is decoded, and may be called repeatedly, since each handler is
// looked up first. wxImage takes ownership of the handler added.
void ensureIconImageHandlers()
{
    // Image files may be of any format the toolkit reads.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    // ICO entries hold device-independent bitmaps.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
}

} // namespace ulvo::gui::wx
