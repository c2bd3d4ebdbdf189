#pragma once
// Truth values, hexadecimal texts, OEM code-page texts and the free forms of the number parsers.
// Conversions with an `ok` pointer report failure there; without one they throw
// BadStringConversion.
#include "ulvo_string.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ulvo
{

// Trimmed and lower-cased (ASCII): "true", "t", "yes", "y" or "false", "f", "no", "n"; else the
// text as a stream truth value ("0", "1"); else a decimal integer, non-zero meaning true.
bool toBool(const String& text, bool* ok = nullptr);
// The name the settings and setup readers use for toBool.
bool parseBool(const String& text, bool* ok = nullptr);
// Only "0" and "1" read as a stream; an empty text is a failure.
bool toBoolStream(const String& text, bool* ok = nullptr);

std::string toHexLower(const void* bytes, std::size_t count);
std::string toHexUpper(const void* bytes, std::size_t count);
// 40 upper-case digits.
String digest20ToHex(const unsigned char* digest);
// (length + 1) / 2 bytes, decoded pair by pair up to the first pair that is not hexadecimal; an
// odd length decodes nothing. Bytes not decoded stay 0.
std::vector<unsigned char> fromHex(const std::string& text);
bool parseHexPair(char high, char low, unsigned char& byte);
bool parseHexDigit(char c, unsigned char& value);
bool isHexDigit(char c);
// 0 for a character that is not a hexadecimal digit.
int hexDigitValue(char c);
// No validation.
unsigned char hexPairToByte(char high, char low);

// Text in the OEM code page (437).
String fromOem(const char* text);
String fromOem(const std::string& text);
std::string toOem(const String& text);

// Base 2, 8, 10 or 16, or -1 to take the base from the text's own marker.
long long parseInt64(const String& text, bool* ok = nullptr, int base = 10);
unsigned long long parseUInt64(const String& text, bool* ok = nullptr, int base = 10);
float parseFloat(const String& text, bool* ok = nullptr);
double parseDouble(const String& text, bool* ok = nullptr);

} // namespace ulvo
