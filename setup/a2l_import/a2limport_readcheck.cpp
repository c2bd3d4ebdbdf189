#include "a2limport_readcheck.h"

#include "ulvo_parser_utf8.h"

#include <algorithm>

namespace A2LImport
{
namespace
{

constexpr std::size_t kQuotedCharacters = 60;

bool holdsKeyword(std::string_view text)
{
    constexpr std::string_view keywords[] = {"ASAP2_VERSION", "A2ML_VERSION", "/begin", "/include"};
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&](std::string_view keyword) { return text.find(keyword) != std::string_view::npos; });
}

bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool isBinaryByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !isBlank(byte) && byte != '\n' && byte != '\r') || byte == 0x7F;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(static_cast<unsigned char>(line.front())))
        line.remove_prefix(1);
    while (!line.empty() && (isBlank(static_cast<unsigned char>(line.back())) || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

bool isA2lText(std::string_view text, std::size_t errorOffset)
{
    const std::string_view before = text.substr(0, errorOffset);
    if (holdsKeyword(before))
        return true;
    return holdsKeyword(text) && std::none_of(before.begin(), before.end(), isBinaryByte);
}

std::string firstLineOf(std::string_view text)
{
    std::string_view line;
    while (line.empty() && !text.empty())
    {
        const std::size_t end = std::min(text.find('\n'), text.size());
        line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    std::string quoted;
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    for (std::size_t count = 0; at < end; ++count)
    {
        if (count == kQuotedCharacters)
            return quoted + "\u2026";
        const char32_t c = ulvo::parsers::decodeUtf8(at, end);
        ulvo::parsers::encodeUtf8(isControl(c) ? ulvo::parsers::kReplacementCharacter : c, quoted);
    }
    return quoted;
}

} // namespace A2LImport
