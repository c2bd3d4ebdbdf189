#pragma once
// A channel name stored as an element of its own whose child "name" holds the text, as the track
// panel keeps its colour channel under "cchan".
#include "ulvo_archive.h"
#include "ulvo_string.h"

namespace ryn
{

// On loading, false with the name unchanged when the element or its "name" is absent.
bool serializeChannelName(ulvo::Archive& archive, const wchar_t* key, ulvo::String& name);

} // namespace ryn
