#pragma once
// Cutting a text at separator characters and replacing every occurrence of a text, in the forms
// the setup pages' clipboard and labels use.
#include "ulvo_string.h"

#include <vector>

namespace ulvo
{

// Clears `pieces`, then appends each non-empty piece between any of the separator characters,
// in order and untrimmed.
void splitAtAnyOf(const String& text, const String& separators, std::vector<String>& pieces);

// Left to right; a replacement is not scanned again. An empty `from` changes nothing.
void replaceAll(String& text, const String& from, const String& to);

} // namespace ulvo
