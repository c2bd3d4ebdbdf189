#pragma once
// Bitmap helpers the icon sources share: resampling between scales, PNG decoding, pixel digests.
#include "ulvo_sha1.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>

#include <cstddef>

namespace ulvo::gui::wx
{

// Resampled from scale `from` to scale `to` (percent or pixels), with scale factor to / 100; the
// null bitmap when the result would be under one pixel or the input is not valid.
wxBitmap RescaleBitmap(const wxBitmap& bitmap, int from, int to);
// A 32-bit bitmap from PNG bytes; false for no bytes or no PNG.
bool DecodePng(const void* data, std::size_t size, wxBitmap& bitmap);
// Lower-case hexadecimal SHA-1 of the pixel bytes, row by row: R, G, B and, when the bitmap has
// alpha, A.
String BitmapDigest(const wxBitmap& bitmap);
void hashBitmapPixels(hash::Sha1& digest, const wxBitmap& bitmap);
void hashInt32(hash::Sha1& digest, int value);
String finalHexDigest(hash::Sha1& digest);
// Every image format the toolkit reads, the bitmap one (ICO entries) included.
void ensureIconImageHandlers();

} // namespace ulvo::gui::wx
