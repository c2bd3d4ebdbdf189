/*
 * Converts byte colours to and from their hexadecimal and decimal texts. The writers leave the
 * alpha out when the colour is opaque. When reading, a leading "#" selects the hexadecimal form,
 * and other text is split at its commas.
 */
#include "ulvo_colourtext.h"

#include <vector>

namespace ulvo
{
namespace
{

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

String hexByte(unsigned char value)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    // The high half comes first: 175 is 10 * 16 + 15 and gives "AF".
    return String(std::wstring{digits[value >> 4], digits[value & 15]});
}

} // namespace

template<>
String ColourRgba<unsigned char>::toString() const
{
    if (alpha == kOpaque)
        return String("#%0%1%2").arg(hexByte(red)).arg(hexByte(green)).arg(hexByte(blue));
    return String("#%0%1%2%3").arg(hexByte(alpha)).arg(hexByte(red)).arg(hexByte(green)).arg(hexByte(blue));
}

template<>
String ColourRgba<unsigned char>::toRgbText() const
{
    if (alpha == kOpaque)
        return String("%1, %2, %3").arg(red).arg(green).arg(blue);
    return String("%1, %2, %3, %4").arg(red).arg(green).arg(blue).arg(alpha);
}

template<>
bool ColourRgba<unsigned char>::fromHexText(const String& text, ColourRgba& colour)
{
    if (text.empty() || text[0] != L'#')
        return false;
    unsigned char bytes[4] = {};
    size_t count = 0;
    // A pair is read only when both its digits are there. Reading ends at the first incomplete or
    // bad pair or after four pairs, and the rest is ignored: "#80FF0000" gives alpha 128 and red
    // 255, while "#1122334" counts as three pairs.
    for (size_t at = 1; count < 4 && at + 1 < text.length(); at += 2)
    {
        const int high = hexDigit(text[at]);
        const int low = hexDigit(text[at + 1]);
        if (high < 0 || low < 0)
            break;
        bytes[count++] = static_cast<unsigned char>(high * 16 + low);
    }
    if (count == 3)
        colour = {bytes[0], bytes[1], bytes[2], kOpaque};
    else if (count == 4)
        colour = {bytes[1], bytes[2], bytes[3], bytes[0]};
    else
        return false;
    return true;
}

template<>
bool ColourRgba<unsigned char>::fromText(const String& text, ColourRgba& colour)
{
    if (!text.empty() && text[0] == L'#')
        return fromHexText(text, colour);
    std::vector<String> parts;
    String::split(parts, text, L',');
    if (parts.size() < 3)
        return false;
    unsigned char* const targets[] = {&colour.red, &colour.green, &colour.blue, &colour.alpha};
    bool read = false;
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
    {
        // Reset for each part, so the result tells about the last part tried: "1, 2, 3, x" fails
        // although three numbers were read. Parts after the fourth are not looked at.
        read = false;
        const int value = trimmed(parts[i]).toInt(&read, 10);
        if (!read)
            break;
        *targets[i] = static_cast<unsigned char>(value);
    }
    return read;
}

} // namespace ulvo
