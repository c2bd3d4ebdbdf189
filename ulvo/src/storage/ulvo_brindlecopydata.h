#pragma once
// Storage items on their way through the clipboard: the copy data is a session of its own whose
// root's first child of type 241 (the copy root) holds a copy of every copied item, in order; the
// clipboard carries the session's saved image and nothing else.
#include "ulvo_brindlesession.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brindle5
{

constexpr std::uint16_t TID_COPY_ROOT = 241;
// Pasted images come from any program; larger ones are refused before they are read.
constexpr std::uint64_t kMaxCopyDataImageSize = 256u * 1024u * 1024u;

// Makes the session a fresh library session with an empty copy root.
void createCopyData(Session& session);
// Null when the session has no copy root.
BL5_Item copyDataRoot(const Session& session);
// Copies the item with everything below it under the copy root; false (an Error record when the
// copy root is missing) when nothing was copied. Items of a protected document make the copy data
// protected.
bool addToCopyData(Session& session, BL5_Item item);
// The saved image, in the protected form when the copy data holds items of a protected document.
// Throws BrindleError when the library cannot save it.
std::vector<unsigned char> saveCopyData(Session& session);
// Replaces the session with the document of the image; false, with an Error record, when the image
// is too large, unreadable or holds no copy root.
bool openCopyData(Session& session, const void* image, std::size_t size);

} // namespace Brindle5
