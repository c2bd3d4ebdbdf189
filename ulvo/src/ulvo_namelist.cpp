/*
 * Turns name lists into text, one per line, and back.
 */
#include "ulvo_namelist.h"

namespace ulvo
{

String joinNameList(const std::vector<String>& names)
{
    return String::join(names, L"\r\n");
}

bool splitNameList(const String& text, std::vector<String>& names)
{
    std::vector<String> parts;
    String::splitAtAny(parts, text, L"\t\r\n,");
    if (parts.size() > kNameListMaxNames)
        return false;
    for (String& part : parts)
        part = trimmed(part);
    // Swapped in only on success: a refused text leaves `names` unchanged.
    names.swap(parts);
    return true;
}

} // namespace ulvo
