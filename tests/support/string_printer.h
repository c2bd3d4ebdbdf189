#pragma once
// Failure messages show a String as its text rather than as a list of code points.
#include "ulvo_string.h"

#include <ostream>

namespace ulvo
{

inline void PrintTo(const String& text, std::ostream* os)
{
    *os << '"' << toUtf8(text) << '"';
}

} // namespace ulvo
