#include "ulvo_string.h"

#include "ulvo_charclass.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <locale>
#include <stdexcept>

#include <os/codepage.h>
#include <xxhash.h>

namespace ulvo
{

namespace
{

// Case mapping and white space are ASCII-only so that the process locale never matters.
wchar_t upperAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

wchar_t lowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool isDigitAscii(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

std::wstring toWideIn(int codePage, const char* text, size_t length)
{
    std::wstring result;
    if (text == nullptr || length == 0 || !platform::multiByteToWide(codePage, text, length, result))
        return {};
    return result;
}

std::string toNarrowIn(int codePage, const wchar_t* text, size_t length)
{
    std::string result;
    if (text == nullptr || length == 0 || !platform::wideToMultiByte(codePage, text, length, result))
        return {};
    if (!result.empty() && result.back() == '\0')
        result.pop_back();
    return result;
}

// Digits of bases 2, 10 and 16 without a stream: least significant first, then reversed.
template<std::unsigned_integral U>
String plainDigits(U bits, int base)
{
    std::wstring digits;
    digits.reserve(sizeof(U) * 8);
    do
    {
        digits.push_back(L"0123456789ABCDEF"[bits % static_cast<U>(base)]);
        bits /= static_cast<U>(base);
    } while (bits != 0);
    std::reverse(digits.begin(), digits.end());
    return String(digits);
}

template<std::integral T>
String numberText(T value, int base)
{
    using Unsigned = std::make_unsigned_t<T>;
    const auto bits = static_cast<Unsigned>(value);
    String result;
    switch (base)
    {
    case 10:
        if constexpr (std::is_signed_v<T>)
        {
            if (value < 0)
                return L'-' + plainDigits(static_cast<Unsigned>(Unsigned(0) - bits), 10);
        }
        return plainDigits(bits, 10);
    case 2:
    case 16:
        return plainDigits(bits, base);
    case 8:
        StringStream(result) << std::oct << std::uppercase << bits;
        return result;
    default:
        result = L"???";
        StringStream(result) << value;
        return result;
    }
}

// Drops trailing zeros of the fraction and then a bare decimal point; an exponent stays.
void trimFractionZeros(String& text)
{
    const size_t point = text.find(L'.');
    if (point == String::npos)
        return;
    const size_t exponent = text.find_first_of(L"eE", point);
    const String tail = exponent == String::npos ? String() : text.mid(exponent);
    size_t end = exponent == String::npos ? text.length() : exponent;
    while (end > point + 1 && text[end - 1] == L'0')
        --end;
    if (end == point + 1)
        --end;
    text.wxString::erase(end);
    text += tail;
}

} // namespace

String::String(const char* text) : wxString(toWide(text)) {}

String::String(const std::string& text) : wxString(toWideN(text.data(), text.size())) {}

String::String(const wchar_t* text) : wxString(text == nullptr ? L"" : text) {}

String::String(const wchar_t* text, size_t length)
{
    if (text != nullptr)
        wxString::assign(text, length);
}

String::String(const wchar_t* first, const wchar_t* last) : wxString(first, last) {}

String::String(const std::wstring& text) : wxString(text) {}

String::String(const wxString& text) : wxString(text) {}

String::String(const wxCStrData& text) : wxString(text) {}

String::String(const String& source, size_t start, size_t count)
{
    if (start > source.length())
        throw std::out_of_range("invalid string position");
    wxString::assign(source, start, std::min(count, source.length() - start));
}

String& String::operator=(const String& text)
{
    wxString::operator=(text);
    return *this;
}

String& String::operator=(String&& text) noexcept
{
    swap(text);
    return *this;
}

String& String::operator=(const wxString& text)
{
    wxString::operator=(text);
    return *this;
}

String& String::operator=(const wchar_t* text)
{
    wxString::operator=(text == nullptr ? L"" : text);
    return *this;
}

String& String::operator=(const std::wstring& text)
{
    wxString::operator=(text);
    return *this;
}

String& String::operator=(const char* text)
{
    wxString::operator=(toWide(text));
    return *this;
}

String& String::operator=(const std::string& text)
{
    wxString::operator=(toWideN(text.data(), text.size()));
    return *this;
}

String& String::operator+=(const String& text)
{
    append(text);
    return *this;
}

String& String::operator+=(const wxString& text)
{
    append(text);
    return *this;
}

String& String::operator+=(const wchar_t* text)
{
    if (text != nullptr)
        append(text);
    return *this;
}

String& String::operator+=(const std::wstring& text)
{
    append(text.data(), text.size());
    return *this;
}

String& String::operator+=(const char* text)
{
    const std::wstring wide = toWide(text);
    append(wide.data(), wide.size());
    return *this;
}

String& String::operator+=(const std::string& text)
{
    const std::wstring wide = toWideN(text.data(), text.size());
    append(wide.data(), wide.size());
    return *this;
}

String& String::operator+=(wchar_t c)
{
    append(1, c);
    return *this;
}

String& String::operator+=(char c)
{
    const char text[2] = {c, '\0'};
    return *this += text;
}

String& String::operator+=(wxUniChar c)
{
    append(1, c);
    return *this;
}

String String::fromCodePage(const char* text, size_t length, int codePage)
{
    if (text == nullptr)
        return {};
    return String(toWideIn(codePage, text, strnlen(text, length)));
}

String String::mid(size_t start, size_t count) const
{
    if (start >= length())
        return {};
    return String(*this, start, count);
}

void String::split(std::vector<String>& parts, const String& text, wchar_t separator, bool keepEmpty)
{
    parts.clear();
    const size_t size = text.length();
    size_t partStart = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] != separator)
            continue;
        if (keepEmpty || i > partStart)
            parts.push_back(text.mid(partStart, i - partStart));
        if (keepEmpty && i + 1 == size)
            parts.emplace_back();
        partStart = i + 1;
    }
    if (partStart < size)
        parts.push_back(text.mid(partStart));
}

void String::splitAtAny(std::vector<String>& parts, const String& text, const wchar_t* separators)
{
    parts.clear();
    const std::wstring& wide = text.ToStdWstring();
    const wchar_t* set = separators == nullptr ? L"" : separators;
    size_t start = wide.find_first_not_of(set);
    while (start != std::wstring::npos)
    {
        const size_t end = wide.find_first_of(set, start);
        parts.push_back(text.mid(start, end == std::wstring::npos ? npos : end - start));
        start = end == std::wstring::npos ? end : wide.find_first_not_of(set, end);
    }
}

String String::join(const std::vector<String>& parts, const String& separator)
{
    String result;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            result += separator;
        result += parts[i];
    }
    return result;
}

String String::toUpperAscii() const
{
    String result(*this);
    for (auto it = result.begin(); it != result.end(); ++it)
        *it = upperAscii(*it);
    return result;
}

String String::toLowerAscii() const
{
    String result(*this);
    return result.makeLowerAscii();
}

String& String::makeLowerAscii()
{
    for (auto it = begin(); it != end(); ++it)
        *it = lowerAscii(*it);
    return *this;
}

String& String::trimRight()
{
    size_t end = length();
    while (end > 0 && ((*this)[end - 1] == L'\0' || IsSpace((*this)[end - 1])))
        --end;
    wxString::erase(end);
    return *this;
}

String& String::trimLeft()
{
    size_t start = 0;
    while (start < length() && IsSpace((*this)[start]))
        ++start;
    wxString::erase(0, start);
    return *this;
}

String& String::removeAllNoCase(const String& text)
{
    if (text.empty())
        return *this;
    const String needle = text.toUpperAscii();
    String haystack = toUpperAscii();
    size_t position = haystack.find(needle);
    while (position != npos)
    {
        wxString::erase(position, needle.length());
        haystack.wxString::erase(position, needle.length());
        position = haystack.find(needle, position);
    }
    return *this;
}

bool String::splitTrailingNumber(int& number)
{
    size_t start = length();
    while (start > 0 && isDigitAscii((*this)[start - 1]))
        --start;
    if (start == 0 || start == length())
        return false;
    // A tail too long for 32 bits is no number of ours: keep the text unchanged.
    long long value = 0;
    for (size_t i = start; i < length(); ++i)
    {
        value = value * 10 + ((*this)[i] - L'0');
        if (value > INT32_MAX)
            return false;
    }
    number = static_cast<int>(value);
    wxString::erase(start);
    return true;
}

String String::withNumber(const String& prefix, int number)
{
    String result(prefix);
    if (number >= 0 && number < 10)
        result += L'0';
    result += toString(number);
    return result;
}

String& String::fitWidth(int width, wchar_t fill)
{
    const size_t size = static_cast<size_t>(width < 0 ? -static_cast<long long>(width) : width);
    if (length() > size)
        wxString::erase(size);
    else if (length() < size)
    {
        if (width > 0)
            insert(0, size - length(), fill);
        else
            append(size - length(), fill);
    }
    return *this;
}

int String::editDistance(const String& other) const
{
    const std::u16string a = platform::wideToUtf16(wx_str(), length());
    const std::u16string b = platform::wideToUtf16(other.wx_str(), other.length());
    const size_t columns = b.size() + 1;
    std::vector<int> table((a.size() + 1) * columns);
    for (size_t j = 0; j < columns; ++j)
        table[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i)
    {
        table[i * columns] = static_cast<int>(i);
        for (size_t j = 1; j < columns; ++j)
        {
            const int substitution = table[(i - 1) * columns + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int deletion = table[(i - 1) * columns + j] + 1;
            const int insertion = table[i * columns + j - 1] + 1;
            table[i * columns + j] = std::min({substitution, deletion, insertion});
        }
    }
    return table.back();
}

String String::hex(unsigned long long value)
{
    const int digits = value < 0x100ULL ? 2 : value < 0x10000ULL ? 4 : value < 0x100000000ULL ? 8 : 16;
    return number(value, 16).fitWidth(digits, L'0');
}

String String::number(unsigned short value, int base)
{
    return numberText(value, base);
}

String String::number(int value, int base)
{
    return numberText(value, base);
}

String String::number(unsigned int value, int base)
{
    return numberText(value, base);
}

String String::number(long value, int base)
{
    return numberText(value, base);
}

String String::number(unsigned long value, int base)
{
    return number(static_cast<unsigned long long>(value), base);
}

String String::number(long long value, int base)
{
    return numberText(value, base);
}

String String::number(unsigned long long value, int base)
{
    if (base == 2)
        return numberText(value, base);
    String result;
    toStringInBase(value, result, base);
    return result;
}

String& String::setNum(double value, char format, int precision)
{
    // The characters a stream in the classic locale writes, which are printf's in the C locale,
    // without making a stream and its locale for each number.
    const std::chars_format style = format == 'e' || format == 'E' ? std::chars_format::scientific
                                    : format == 'f'                ? std::chars_format::fixed
                                                                   : std::chars_format::general;
    const bool upper = format == 'E' || format == 'G';
    // Room for the longest: a sign, 309 digits, the point and 128 decimals.
    std::array<char, 512> text;
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value, style,
                                    precision < 0 ? 10 : std::min(precision, 128))
                          .ptr;
    std::array<wchar_t, 512> wide;
    std::size_t length = 0;
    for (const char* c = text.data(); c != end; ++c)
        wide[length++] = static_cast<wchar_t>(upper && *c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    wxString::assign(wide.data(), length);
    if (precision < 0)
        trimFractionZeros(*this);
    return *this;
}

String operator+(const String& left, const String& right)
{
    String result(left);
    return result += right;
}

String operator+(const String& left, const wxString& right)
{
    String result(left);
    return result += right;
}

String operator+(const wxString& left, const String& right)
{
    String result(left);
    return result += right;
}

String operator+(const String& left, const char* right)
{
    String result(left);
    return result += right;
}

String operator+(const char* left, const String& right)
{
    String result(left);
    return result += right;
}

String operator+(const String& left, const wchar_t* right)
{
    String result(left);
    return result += right;
}

String operator+(const wchar_t* left, const String& right)
{
    String result(left);
    return result += right;
}

String operator+(const String& left, wchar_t right)
{
    String result(left);
    return result += right;
}

String operator+(wchar_t left, const String& right)
{
    String result(&left, 1);
    return result += right;
}

String operator+(const String& left, char right)
{
    String result(left);
    return result += right;
}

void assign(String& target, const String& source)
{
    if (&target != &source)
        target = source;
}

std::wstring toWide(const char* text)
{
    return text == nullptr ? std::wstring() : toWideIn(platform::kCodePageAnsi, text, std::strlen(text));
}

std::wstring toWideN(const char* text, size_t length)
{
    std::wstring result = toWideIn(platform::kCodePageAnsi, text, length);
    if (!result.empty() && result.back() == L'\0')
        result.pop_back();
    return result;
}

String fromCodePageText(const char* text, int codePage)
{
    return text == nullptr ? String() : String(toWideIn(codePage, text, std::strlen(text)));
}

String fromCodePage(const std::string& text, int codePage)
{
    return String::fromCodePage(text.data(), text.size(), codePage);
}

void assignFromCodePage(std::wstring& target, const char* text, int codePage)
{
    target = text == nullptr ? std::wstring() : toWideIn(codePage, text, std::strlen(text));
}

void assignFromCodePage(String& target, const char* text, int codePage)
{
    target = fromCodePageText(text, codePage);
}

std::string toNarrow(const wchar_t* text, size_t length)
{
    return toNarrowIn(platform::kCodePageAnsi, text, length);
}

std::string toNarrow(const String& text)
{
    return toNarrow(text.wx_str(), text.length());
}

std::string toUtf8(const String& text)
{
    return toNarrowIn(platform::kCodePageUtf8, text.wx_str(), text.length());
}

String fromUtf8(const char* text)
{
    return fromCodePageText(text, platform::kCodePageUtf8);
}

bool startsWith(const String& text, const String& prefix)
{
    return prefix.length() <= text.length() && text.compare(0, prefix.length(), prefix) == 0;
}

bool endsWith(const String& text, const String& suffix)
{
    return suffix.length() <= text.length() &&
           text.compare(text.length() - suffix.length(), suffix.length(), suffix) == 0;
}

String trimmed(const String& text)
{
    String result(text);
    result.trimRight();
    return result.trimLeft();
}

std::string toLowerAscii(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

String fitWidth(const String& text, int width, wchar_t fill)
{
    String result(text);
    return result.fitWidth(width, fill);
}

String toString(double value, int precision)
{
    String result;
    StringStream(result) << std::fixed << std::setprecision(std::clamp(precision, 0, 128)) << value;
    trimFractionZeros(result);
    return result;
}

String toString(double value)
{
    String result;
    StringStream(result) << value;
    return result;
}

String toString(long long value)
{
    return String::number(value);
}

String toString(unsigned long long value)
{
    return String::number(value);
}

void toStringInBase(unsigned long long value, String& output, int base)
{
    switch (base)
    {
    case 2:
    case 10:
    case 16:
        output = plainDigits(value, base);
        break;
    case 8:
        StringStream(output) << std::oct << value;
        break;
    default:
        output = L"???";
        StringStream(output) << value;
        break;
    }
}

size_t StringHash::operator()(const String& text) const
{
    const std::u16string units = platform::wideToUtf16(text.wx_str(), text.length());
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units)
    {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return static_cast<size_t>(XXH64(bytes.data(), bytes.size(), 0));
}

StringStreamBuf::int_type StringStreamBuf::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        target_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize StringStreamBuf::xsputn(const wchar_t* text, std::streamsize count)
{
    target_.append(text, static_cast<size_t>(count));
    return count;
}

StringStreamBase::StringStreamBase(String& target) : std::wostream(nullptr), buffer_(target)
{
    rdbuf(&buffer_);
    imbue(std::locale::classic());
}

String StringList::toString() const
{
    String result;
    for (auto it = begin(); it != end(); ++it)
    {
        if (it != begin())
            result += L';';
        result += *it;
    }
    return result;
}

void StringList::fromString(const String& text)
{
    std::vector<String> parts;
    String::split(parts, text, L';', false);
    assign(parts.begin(), parts.end());
}

} // namespace ulvo
