#pragma once
// ECU definitions travel as archives of their own kinds, told apart by the file's extension.
#include "ulvo_string.h"

namespace ulvocom
{

// "zoraza", "aemzoraza" or "kmszoraza" in any case.
bool isZorAzainitionArchive(const ulvo::String& path);

} // namespace ulvocom
