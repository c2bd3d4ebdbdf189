#pragma once
// Versions written as two digits, a separator character and two digits ("03x00"), as firmware
// and data-stream descriptions carry them.
#include "ulvo_exception.h"

#include <string_view>

namespace ulvocom
{

class UlvoVersionParseException : public ulvo::Exception
{
public:
    UlvoVersionParseException();
};

struct FiveCharVersion
{
    int major = 0;
    // Kept but never compared.
    char letter = 0;
    int minor = 0;

    // False, with `out` unchanged, for anything but exactly five characters with digits at
    // 0, 1, 3 and 4.
    static bool parse(std::string_view text, FiveCharVersion& out);
};

// a's numbers are at least b's; throws UlvoVersionParseException when either is no version.
bool versionAtLeast(std::string_view a, std::string_view b);

} // namespace ulvocom
