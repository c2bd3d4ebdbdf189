#pragma once
// Channel names and units written into generated scripts. The language has no escape, so a
// name holding its own terminator cannot be written and is refused.
#include "ulvo_string.h"

namespace ryn
{

// "'name'"; throws ulvo::Exception when the name holds "'".
ulvo::String quoteMathChannel(const ulvo::String& name);
// "[units]"; throws ulvo::Exception when the text holds "]".
ulvo::String quoteMathUnits(const ulvo::String& units);

} // namespace ryn
