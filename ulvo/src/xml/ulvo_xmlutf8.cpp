#include "ulvo_xmlutf8.h"

namespace ulvo
{

unsigned encodeXmlUtf8(std::uint32_t code, char8_t* out)
{
    if (code < 0x80)
    {
        out[0] = static_cast<char8_t>(code);
        return 1;
    }
    // The shortest form: each further byte carries six bits, the lead byte what is left.
    unsigned length = 2;
    while (length < 7 && code >= (std::uint32_t(1) << (5 * length + 1)))
        ++length;
    for (unsigned i = length - 1; i > 0; --i)
    {
        out[i] = static_cast<char8_t>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<char8_t>((0xFF00u >> length) | code);
    return length;
}

XmlUtf8Measure measureXmlUtf8(const char8_t* text, std::size_t length)
{
    XmlUtf8Measure measure{0, 0};
    const char8_t* end = text + length;
    while (text != end)
    {
        std::uint32_t code = 0;
        text += decodeXmlUtf8(text, code);
        measure.bits |= code;
        ++measure.characters;
    }
    return measure;
}

void decodeXmlUtf8(const char8_t* text, std::size_t length, std::wstring& out)
{
    // A character never takes fewer bytes than one.
    out.resize(length);
    wchar_t* written = out.data();
    const char8_t* end = text + length;
    while (text != end)
    {
        std::uint32_t code = 0;
        text += decodeXmlUtf8(text, code);
        *written++ = static_cast<wchar_t>(code);
    }
    out.resize(static_cast<std::size_t>(written - out.data()));
}

} // namespace ulvo
