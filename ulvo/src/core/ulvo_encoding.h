#pragma once
// Text to and from bytes in a named code page, for documents that store text in their own
// encoding (1200 UTF-16LE, 28591 ISO-8859-1, 65001 UTF-8).
#include <cstddef>
#include <string>
#include <vector>

namespace ulvo
{
class String;

// Exactly `count` bytes in the code page; the result ends at its first NUL character.
void codePageToWide(int codePage, String& out, const char* bytes, std::size_t count);
// Exactly `count` characters; a NUL as the last produced byte is removed.
void wideToCodePage(int codePage, std::string& out, const wchar_t* text, std::size_t count);
// As wideToCodePage, into bytes that always end with one zero byte.
void wideToCodePageBytes(int codePage, std::vector<unsigned char>& out, const wchar_t* text,
                         std::size_t count);
// As wideToCodePage for a whole NUL-terminated text.
void wideTextToCodePage(int codePage, std::string& out, const wchar_t* text);
String fromUtf8Bytes(const std::vector<unsigned char>& bytes);

} // namespace ulvo

// A non-empty text always ends with a terminator in the bytes (two zero bytes for UTF-16).
// Throws ulvo::Exception for a code page other than 1200, 28591 and 65001.
void EncodeString(const ulvo::String& text, std::vector<unsigned char>& out, int codePage);
void DecodeString(ulvo::String& out, const unsigned char* bytes, std::size_t count, int codePage);
