#pragma once
// The images of an ICO file. Icons arrive in shared project and layout files, so every entry is
// checked against the data and against fixed limits before anything is allocated.
#include <wx/bitmap.h>

#include <cstddef>
#include <vector>

namespace ulvo::gui::wx
{

inline constexpr std::size_t kIcoMaxBytes = 16u << 20;
inline constexpr int kIcoMaxEntries = 64;
inline constexpr int kIcoMaxDimension = 512;

// In directory order, skipping entries without data. Throws Exception "File is not a recognised
// ICO format" for anything but an icon file within the limits, and "Could not load Icon entry
// %0" (counted from 1) for an entry that lies outside the data, exceeds the limits or does not
// decode.
std::vector<wxBitmap> ReadIcoFile(const unsigned char* data, std::size_t size);

} // namespace ulvo::gui::wx
