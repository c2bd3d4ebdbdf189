#pragma once
// The function keywords of legacy maths token lists and their token codes. The legacy
// conversion reads and writes calls through it, and the tree builder can be limited to it.
#include "ulvo_string.h"

#include <cstdint>
#include <optional>

namespace ryn
{

// Exact, case-sensitive.
std::optional<std::int32_t> findFunctionKeyword(const ulvo::String& name);
// The quoted punctuation for codes 0 to 7, the keyword of a table code, else the empty text.
ulvo::String tokenText(std::int32_t code);

} // namespace ryn
