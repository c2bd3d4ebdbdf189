#pragma once
// Storage copy data on the system clipboard: the saved image of the copy data session in one
// custom data object of the caller's format.
#include "ulvo_brindlecopydata.h"

#include <wx/dataobj.h>

namespace Brindle5
{

// A new object, owned by the caller, holding the copy data's image. Throws BrindleError when the
// library cannot save it.
wxCustomDataObject* toDataObject(Session& session, const wxDataFormat& format);
// False when the clipboard could not be opened or refused the data. The data is handed over to
// the desktop's clipboard manager when the program exits, so that it can still be pasted.
bool copyToClipboard(Session& session, const wxDataFormat& format);
// Replaces the session with the copy data the object holds in that format. False when it does not
// offer the format; false with an Error record when the data is oversized, unreadable or no copy data.
bool fromDataObject(Session& session, const wxDataObject& data, const wxDataFormat& format);
// False when the clipboard does not offer the format or its data cannot be fetched or pasted.
bool pasteFromClipboard(Session& session, const wxDataFormat& format);

} // namespace Brindle5
