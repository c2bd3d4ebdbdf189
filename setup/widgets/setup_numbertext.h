#pragma once
// Real numbers in the texts the setup pages and editors read and write: "." decimals whatever
// the locale GTK set.
#include "ulvo_string.h"

#include <optional>

namespace ryn
{

// A whole text that is a real number; nothing otherwise.
std::optional<double> parseReal(const ulvo::String& text);
// The shortest text that reads back as the same double.
ulvo::String exactRealText(double value);

} // namespace ryn
