#include "ulvo_textconv.h"

#include "ulvo_stringconversion.h"

#include "os/codepage.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>

namespace ulvo
{
namespace
{

struct TruthWord
{
    String word;
    bool value;
};

const std::vector<TruthWord>& truthWords()
{
    static const std::vector<TruthWord> words = {
        {"true", true},   {"t", true},  {"yes", true}, {"y", true},
        {"false", false}, {"f", false}, {"no", false}, {"n", false},
    };
    return words;
}

bool report(bool* ok, bool good, const String& text)
{
    if (ok)
        *ok = good;
    else if (!good)
        throw BadStringConversion::converting(text, "bool");
    return good;
}

std::string toHex(const void* bytes, std::size_t count, const char* digits)
{
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto byte = static_cast<const unsigned char*>(bytes)[i];
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace

bool toBool(const String& text, bool* ok)
{
    // Archives write their flags as these two digits; the stream below costs far more.
    if (text.length() == 1 && (text[0] == L'0' || text[0] == L'1'))
        return report(ok, true, text) && text[0] == L'1';
    const String word = trimmed(text.toLowerAscii());
    for (const TruthWord& truth : truthWords())
        if (word == truth.word)
            return report(ok, true, text) && truth.value;
    bool read = false;
    const bool streamValue = toBoolStream(text, &read);
    if (read)
        return report(ok, true, text) && streamValue;
    const int number = text.toInt(&read, 10);
    return report(ok, read, text) && number != 0;
}

bool parseBool(const String& text, bool* ok)
{
    return toBool(text, ok);
}

bool toBoolStream(const String& text, bool* ok)
{
    bool value = false;
    bool good = false;
    if (!text.empty())
    {
        std::wistringstream in(text.ToStdWstring());
        in.imbue(std::locale::classic());
        good = static_cast<bool>(in >> value);
    }
    return report(ok, good, text) && value;
}

std::string toHexLower(const void* bytes, std::size_t count)
{
    return toHex(bytes, count, "0123456789abcdef");
}

std::string toHexUpper(const void* bytes, std::size_t count)
{
    return toHex(bytes, count, "0123456789ABCDEF");
}

String digest20ToHex(const unsigned char* digest)
{
    return String(toHexUpper(digest, 20));
}

std::vector<unsigned char> fromHex(const std::string& text)
{
    std::vector<unsigned char> bytes((text.size() + 1) / 2);
    if (text.size() % 2 != 0)
        return bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!parseHexPair(text[2 * i], text[2 * i + 1], bytes[i]))
            break;
    return bytes;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool parseHexDigit(char c, unsigned char& value)
{
    if (!isHexDigit(c))
        return false;
    value = static_cast<unsigned char>(hexDigitValue(c));
    return true;
}

bool parseHexPair(char high, char low, unsigned char& byte)
{
    if (!isHexDigit(high) || !isHexDigit(low))
        return false;
    byte = hexPairToByte(high, low);
    return true;
}

unsigned char hexPairToByte(char high, char low)
{
    return static_cast<unsigned char>(hexDigitValue(high) << 4 | hexDigitValue(low));
}

String fromOem(const char* text)
{
    std::wstring wide;
    if (text)
        platform::multiByteToWide(platform::kCodePage437, text, std::strlen(text), wide);
    return String(wide);
}

String fromOem(const std::string& text)
{
    return fromOem(text.c_str());
}

std::string toOem(const String& text)
{
    std::string narrow;
    platform::wideToMultiByte(platform::kCodePage437, text.wc_str(), text.length(), narrow);
    return narrow;
}

long long parseInt64(const String& text, bool* ok, int base)
{
    return text.toInt64(ok, base);
}

unsigned long long parseUInt64(const String& text, bool* ok, int base)
{
    return text.toUInt64(ok, base);
}

float parseFloat(const String& text, bool* ok)
{
    return text.toFloat(ok);
}

double parseDouble(const String& text, bool* ok)
{
    return text.toDouble(ok);
}

} // namespace ulvo
