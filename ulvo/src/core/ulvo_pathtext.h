#pragma once
// Paths shortened in their middle to fit a width, and numbers picked out of typed text (the
// parts of a geographic angle, say).
#include "ulvo_textfit.h"

namespace ulvo::gui::wx
{

// Keeps the last and then the first path component where they fit together with the ellipsis
// and drops characters from the start of what lies between. A negative width gives "". When the
// kept components alone are too wide the result may be wider than `width`.
String ShortenPath(const String& path, int width, const ulvo::TextWidth& measure);

// The next run of digits and points at or after `position`, read as a number (a second point
// ends it); `position` moves past the run. When there is no further number, or the run is not
// one (a lone "."), the result is 0 and `position` becomes -1.
double nextNumber(const String& text, int& position);

} // namespace ulvo::gui::wx
