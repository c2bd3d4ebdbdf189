#pragma once
// The logging mode that the enabled conditions of a logger give, as the Conditions page names it.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

namespace ryn
{

// Conditions of kind 0 start logging, 1 stop it, 2 do both; other kinds and disabled conditions
// count for nothing. A missing or detached logger logs always.
ulvo::String loggingModeText(BL5_Item logger);

} // namespace ryn
