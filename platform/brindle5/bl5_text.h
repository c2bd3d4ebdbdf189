#pragma once
// Stored forms of text values: narrow texts are UTF-8 with a terminator, and a 3 after it when
// the text is not plain ASCII (unmarked narrow text is Windows-1252); wide texts are UTF-16LE
// with a terminator.
#include <string>
#include <string_view>

namespace bl5
{

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
std::string cp1252ToUtf8(std::string_view text);

std::string encodeNarrow(std::string_view utf8);
// The text of a stored narrow value, as UTF-8 without terminator.
std::string decodeNarrow(std::string_view stored);
std::string encodeWide(std::u16string_view text);
std::u16string decodeWide(std::string_view stored);
// Without surrogates UTF-16 goes through UTF-8 unchanged; with them a lone one would not.
bool hasSurrogate(std::u16string_view text);

} // namespace bl5
