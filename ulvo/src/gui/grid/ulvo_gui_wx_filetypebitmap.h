#pragma once
// The desktop's picture for a kind of file, found from its extension alone.
#include "ulvo_string.h"

#include <wx/bitmap.h>

namespace ulvo::gui::wx
{

// Bit 0 of the flags asks for the small picture.
inline constexpr int kFileTypeSmallIcon = 1;

// 16 pixels with kFileTypeSmallIcon and 32 without, cached per extension; the generic file
// picture when the desktop knows none for the extension, the null bitmap when it has neither.
// GUI thread only.
wxBitmap fileTypeBitmap(const String& extension, int iconFlags);

} // namespace ulvo::gui::wx
