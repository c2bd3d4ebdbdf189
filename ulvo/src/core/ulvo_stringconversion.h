#pragma once
// Integers from text in a given base or in the base the text itself marks ("0x1F", "$1F", "1Fh",
// "b101", "0b101", "-12"), and the error of every failed text conversion.
#include "ulvo_exception.h"

namespace ulvo
{

class BadStringConversion : public Exception
{
public:
    using Exception::Exception;

    // "Converting: "<text>" to type: <typeName>", through the text hook.
    static BadStringConversion converting(const String& text, const char* typeName);
    // "Unknown base (<base>) for conversion of "<text>"", through the text hook.
    static BadStringConversion unknownBase(int base, const String& text);
};

// The digits of a number text without its base marker; `base` receives 2, 10 or 16, or 0 (and no
// digits) when the text marks no base. A leading zero does not mean octal.
String detectBase(const String& text, int& base);
int detectBase(const String& text);
// The same rules under the name the archive and identifier readers use.
String splitNumberPrefix(const String& text, int& base);

// A signed 32-bit integer in base 2, 8, 10 or 16, or -1 to take the base from the text. Leading
// white space is skipped and characters after the number are ignored (base 2 stops at white space).
// With `ok`, failure gives 0 and false; without it, BadStringConversion. An empty text gives 0 and
// leaves `ok` untouched.
int parseInteger(const String& text, bool* ok = nullptr, int base = 10);

namespace detail
{

// White space as the classic C locale knows it.
inline bool isAsciiSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Where detectBase finds the digits of a number text, without copying them: the marked base (0
// when the text marks none, then no digits) and the digits within the text.
template<class Char>
struct BasicNumberDigits
{
    int base = 0;
    const Char* first = nullptr;
    std::size_t length = 0;
};
using NumberDigits = BasicNumberDigits<wchar_t>;
NumberDigits findNumberDigits(const String& text);
// The same in a text of one byte per character (Latin-1), as its wide form would give.
BasicNumberDigits<char> findNumberDigits(const char* text, std::size_t length);

// One number read from the start of `text` in the classic locale and the given base (8, 10 or 16),
// as a standard stream reads it. False, with `value` 0, when there is no number or it does not fit.
bool readNumber(const String& text, int base, int& value);
bool readNumber(const String& text, int base, long long& value);
// A minus sign fails: the stream would wrap "-1" round to the largest value.
bool readNumber(const String& text, int base, unsigned long long& value);
bool readNumber(const wchar_t* text, std::size_t length, int base, long long& value);
bool readNumber(const wchar_t* text, std::size_t length, int base, unsigned long long& value);
bool readNumber(const char* text, std::size_t length, int base, long long& value);
bool readNumber(const char* text, std::size_t length, int base, unsigned long long& value);
bool readNumber(const String& text, float& value);
bool readNumber(const String& text, double& value);

} // namespace detail

} // namespace ulvo
