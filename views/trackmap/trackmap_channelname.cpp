/*
 * Enters the child element named by the key and reads or writes the name there.
 */
#include "trackmap_channelname.h"

namespace ryn
{

bool serializeChannelName(ulvo::Archive& archive, const wchar_t* key, ulvo::String& name)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(key))
        return false;
    return archive.serializeNamedText(L"name", name);
}

} // namespace ryn
