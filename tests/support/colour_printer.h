#pragma once
// Prints colours as their four channels in test failure messages.
#include <ostream>

#include "ulvo_colourtext.h"

namespace ulvo
{

inline void PrintTo(const ColourRgba<unsigned char>& c, std::ostream* os)
{
    *os << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha);
}

} // namespace ulvo
