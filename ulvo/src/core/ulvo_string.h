#pragma once
// The program's text type: a wxString whose narrow side always goes through the ANSI code page
// (UTF-8 in this build), never the C library locale.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <list>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <wx/string.h>

namespace ulvo
{

class Archive;
class String;
template<int N>
class StringArg;

// Every String is the root (depth 0) of a positional-argument chain; each `arg` adds one link
// holding the argument's text. The chain is bound into the root's text when it becomes a String.
template<int N>
class StringArgBase
{
public:
    using Next = StringArg<N + 1>;

    Next arg(const String& text) const;
    Next arg(const wxString& text) const;
    Next arg(const wchar_t* text) const;
    Next arg(const std::wstring& text) const;
    Next arg(const char* text) const;
    Next arg(const std::string& text) const;
    Next arg(const char8_t* utf8) const;
    // Width 0 means no field width; otherwise the text is fitted as `fitWidth` does.
    template<std::integral T>
    Next arg(T value, int width = 0, int base = 10, wchar_t fill = L' ') const;
    Next arg(double value, char format = 'g', int precision = -1) const;
    // Upper-case hexadecimal, zero-padded to 2, 4, 8 or 16 digits by the value's size.
    Next argHex(unsigned long long value) const;

private:
    Next link(String text) const;
};

template<>
class StringArg<0> : public StringArgBase<0>
{
};

class String : public wxString, public StringArg<0>
{
public:
    String() = default;
    String(const String&) = default;
    String(String&& other) noexcept { swap(other); }
    String(const char* text);
    String(const std::string& text);
    String(const wchar_t* text);
    String(const wchar_t* text, size_t length);
    String(const wchar_t* first, const wchar_t* last);
    String(const std::wstring& text);
    String(const wxString& text);
    String(const wxCStrData& text);
    // Throws std::out_of_range when `start` lies past the end; `count` is clipped.
    String(const String& source, size_t start, size_t count = npos);

    String& operator=(const String& text);
    String& operator=(String&& text) noexcept;
    String& operator=(const wxString& text);
    String& operator=(const wchar_t* text);
    String& operator=(const std::wstring& text);
    String& operator=(const char* text);
    String& operator=(const std::string& text);

    using wxString::operator+=;
    String& operator+=(const String& text);
    String& operator+=(const wxString& text);
    String& operator+=(const wchar_t* text);
    String& operator+=(const std::wstring& text);
    String& operator+=(const char* text);
    String& operator+=(const std::string& text);
    String& operator+=(wchar_t c);
    String& operator+=(char c);
    String& operator+=(wxUniChar c);

    // Text of a code page; the text ends at its first NUL also when a length is given.
    static String fromCodePage(const char* text, size_t length, int codePage);

    // Never throws: a start at or past the end gives the empty text.
    String mid(size_t start, size_t count = npos) const;

    static void split(std::vector<String>& parts, const String& text, wchar_t separator,
                      bool keepEmpty = false);
    // Maximal runs free of every character in `separators`; empty runs are dropped.
    static void splitAtAny(std::vector<String>& parts, const String& text, const wchar_t* separators);
    static String join(const std::vector<String>& parts, const String& separator);

    String toUpperAscii() const;
    String toLowerAscii() const;
    String& makeLowerAscii();
    // Removes trailing white space (IsSpace, so also zero-width spaces) and NUL characters.
    String& trimRight();
    String& trimLeft();
    String& removeAllNoCase(const String& text);
    // "Lap12" becomes "Lap" with number 12; false, unchanged, when there is no such tail.
    bool splitTrailingNumber(int& number);
    static String withNumber(const String& prefix, int number);
    String& fitWidth(int width, wchar_t fill = L' ');

    // Levenshtein distance over UTF-16 code units.
    int editDistance(const String& other) const;

    static String number(unsigned short value, int base = 10);
    static String number(int value, int base = 10);
    static String number(unsigned int value, int base = 10);
    static String number(long value, int base = 10);
    static String number(unsigned long value, int base = 10);
    static String number(long long value, int base = 10);
    static String number(unsigned long long value, int base = 10);
    // Format letter e, E, f, G or g; a negative precision trims trailing fraction zeros.
    String& setNum(double value, char format = 'g', int precision = -1);
    // Upper-case hexadecimal zero-padded to 2, 4, 8 or 16 digits by the value's size.
    static String hex(unsigned long long value);

    int toInt(bool* ok = nullptr, int base = 10) const;
    long long toInt64(bool* ok = nullptr, int base = 10) const;
    unsigned long long toUInt64(bool* ok = nullptr, int base = 10) const;
    float toFloat(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
};

String operator+(const String& left, const String& right);
String operator+(const String& left, const wxString& right);
String operator+(const wxString& left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);
String operator+(const String& left, const wchar_t* right);
String operator+(const wchar_t* left, const String& right);
String operator+(const String& left, wchar_t right);
String operator+(wchar_t left, const String& right);
String operator+(const String& left, char right);

// Replaces the text; assigning a String to itself changes nothing.
void assign(String& target, const String& source);

// Narrow <-> wide conversions. None throws: failures give the empty text, invalid bytes U+FFFD.
std::wstring toWide(const char* text);
// Exactly `length` bytes: embedded NULs are kept, only a final NUL is dropped.
std::wstring toWideN(const char* text, size_t length);
String fromCodePageText(const char* text, int codePage);
String fromCodePage(const std::string& text, int codePage);
void assignFromCodePage(std::wstring& target, const char* text, int codePage);
void assignFromCodePage(String& target, const char* text, int codePage);
std::string toNarrow(const wchar_t* text, size_t length);
std::string toNarrow(const String& text);
std::string toUtf8(const String& text);
String fromUtf8(const char* text);

bool startsWith(const String& text, const String& prefix);
bool endsWith(const String& text, const String& suffix);
// A copy without leading white space and without trailing white space or NUL characters.
String trimmed(const String& text);
// Lower-cases A to Z only; every other byte is kept.
std::string toLowerAscii(const std::string& text);
String fitWidth(const String& text, int width, wchar_t fill = L' ');

// Hash for hashed containers: XXH64 (seed 0) of the UTF-16LE code units.
struct StringHash
{
    size_t operator()(const String& text) const;
};

// Fixed notation with `precision` digits, trailing fraction zeros and decimal point removed.
String toString(double value, int precision);
// General format, 6 significant digits.
String toString(double value);
String toString(long long value);
String toString(unsigned long long value);
template<std::integral T>
String toString(T value)
{
    if constexpr (std::is_signed_v<T>)
        return toString(static_cast<long long>(value));
    else
        return toString(static_cast<unsigned long long>(value));
}

// Writes `value` in `base` into `output`: 2, 8, 10, 16, else "???" and the decimal digits.
void toStringInBase(unsigned long long value, String& output, int base);

int FloorLog2(unsigned long long value);

// Items kept as one text with ";" between neighbours; there is no escaping.
class StringList : public std::list<String>
{
public:
    String toString() const;
    void fromString(const String& text);
    // The text form at the archive's current position, read or written by its direction.
    void serialize(Archive& archive);
};

// Output stream buffer that appends every character straight to its target.
class StringStreamBuf : public std::wstreambuf
{
public:
    explicit StringStreamBuf(String& target) : target_(target) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;

private:
    String& target_;
};

class StringStreamBase : public std::wostream
{
public:
    explicit StringStreamBase(String& target);

private:
    StringStreamBuf buffer_;
};

// Wide output stream writing into a String it does not own; numbers in the classic locale.
class StringStream : public StringStreamBase
{
public:
    explicit StringStream(String& target) : StringStreamBase(target) {}
};

} // namespace ulvo

#include "ulvo_stringarg.h"
