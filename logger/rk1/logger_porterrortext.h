#pragma once
// The text of a port's error bits as the RK1 link logs them.
#include "ulvo_commserror.h"
#include "ulvo_string.h"

namespace ryn
{

// The name of every set bit in bit order, each followed by one blank; unnamed bits add nothing.
ulvo::String portErrorText(ulvo::CommsErrors errors);

} // namespace ryn
