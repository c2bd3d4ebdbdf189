#pragma once
// What the desktop's clipboard offers, asked of its owner once after each change of owner: the
// question takes a trip through the event loop, which every update-interface pass would repeat
// without end.
#include <wx/dataobj.h>

namespace ulvo::gui::wx
{

// Whether the CLIPBOARD selection offers the format; false when the clipboard cannot be opened.
bool clipboardOffers(const wxDataFormat& format);

} // namespace ulvo::gui::wx
