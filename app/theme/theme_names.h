#pragma once
// The three themes' shared names. A tree knows its theme by the address of one of these, so
// every comparison is by address, never by text.
#include "ulvo_string.h"

namespace ryn
{

const ulvo::String& systemThemeName();
const ulvo::String& darkThemeName();
const ulvo::String& printThemeName();

// Dark when an application exists and runs the dark theme, else System; never Print.
const ulvo::String& activeThemeName();
bool isActiveTheme(const ulvo::String& name);

} // namespace ryn
