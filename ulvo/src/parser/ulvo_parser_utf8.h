#pragma once
// UTF-8 coding of the parser kit's sources, which always hold UTF-8.
#include <string>

namespace ulvo::parsers
{

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of `c`; a surrogate or a value above U+10FFFF throws EncodingException.
void encodeUtf8(char32_t c, std::string& out);

// Decodes the code point at `position` (before `end`) and moves past it. Never throws: an invalid,
// overlong or truncated sequence gives U+FFFD and moves past the bytes that belong to it.
char32_t decodeUtf8(const char*& position, const char* end);

} // namespace ulvo::parsers
