#include "track_gpsfilereader.h"

#include "track_gpxdocumentbuilder.h"
#include "track_kmldocumentbuilder.h"

#include <cstdint>
#include <istream>

namespace ryn
{
namespace
{

constexpr char16_t kReplacement = 0xFFFD;

std::string readWhole(std::istream& input)
{
    std::string bytes;
    char chunk[1 << 16];
    while (input.read(chunk, sizeof chunk) || input.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(input.gcount()));
    return bytes;
}

void decodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out)
{
    out.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        out += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0)
        out += kReplacement;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point of the well-formed sequence at `at`, or -1; `length` its bytes.
std::int32_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::int32_t code = 0;
    std::int32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return -1;
    if (bytes.size() - at < length)
        return -1;
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return -1;
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < least || code > 0x10FFFF || surrogate ? -1 : code;
}

void decodeUtf8(std::string_view bytes, std::u16string& out)
{
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
    {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80)
        {
            out += static_cast<char16_t>(byte);
            ++at;
            continue;
        }
        std::size_t length = 1;
        const std::int32_t code = decodeUtf8Sequence(bytes, at, length);
        if (code < 0)
        {
            out += kReplacement;
            ++at;
        }
        else if (code >= 0x10000)
        {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            at += length;
        }
        else
        {
            out += static_cast<char16_t>(code);
            at += length;
        }
    }
}

// A line ends at a line feed, a carriage return or the pair of both.
XmlTextPosition positionOf(std::u16string_view text, std::size_t at)
{
    XmlTextPosition position{1, 1};
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
    {
        const bool pairedReturn = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if ((text[i] == u'\n' || text[i] == u'\r') && !pairedReturn)
            position = {position.line + 1, 1};
        else if (!pairedReturn)
            ++position.column;
    }
    return position;
}

template<class Builder>
bool readWith(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    const std::u16string text = decodeGpsTrackFile(readWhole(input));
    Builder builder(data, text);
    return tokenizeGpsTrackText(text, builder, failedAt);
}

} // namespace

std::u16string decodeGpsTrackFile(std::string_view bytes)
{
    std::u16string text;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        decodeUtf16(bytes.substr(2), bytes[0] == '\xFE', text);
    else
        decodeUtf8(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes, text);
    return text;
}

bool tokenizeGpsTrackText(std::u16string_view text, IXmlPushHandler& handler, XmlTextPosition* failedAt)
{
    XmlPushTokenizer tokenizer(handler, text);
    std::size_t at = 0;
    while (at < text.size() && tokenizer.feed(at) == 0)
        ++at;
    const bool good =
        !text.empty() && at == text.size() && tokenizer.betweenMarkup() && tokenizer.depth() == 0;
    if (!good && failedAt)
        *failedAt = positionOf(text, at);
    return good;
}

bool readGpx(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    return readWith<GpxDocumentBuilder>(input, data, failedAt);
}

bool readKml(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    return readWith<KmlDocumentBuilder>(input, data, failedAt);
}

} // namespace ryn
