#include "px10_channel.h"

#include "ulvo_charclass.h"

#include <cwctype>

namespace ryn
{

namespace
{

// Without a copy of the text: every channel name of a setup passes here.
bool hasPrefixNoCase(const ulvo::String& text, const wchar_t* prefix)
{
    std::size_t at = 0;
    for (; prefix[at] != 0; ++at)
        if (at >= text.length() || std::towlower(text[at]) != std::towlower(prefix[at]))
            return false;
    return true;
}

// The part [begin, end) of the text without the white space around it, as trimmed() gives it, made
// with one copy.
ulvo::String trimmedPart(const ulvo::String& text, std::size_t begin, std::size_t end)
{
    while (end > begin && (text[end - 1] == L'\0' || ulvo::IsSpace(text[end - 1])))
        --end;
    while (begin < end && ulvo::IsSpace(text[begin]))
        ++begin;
    return ulvo::String(text.wc_str() + begin, end - begin);
}

} // namespace

Px10ChannelName splitChannelName(const ulvo::String& fullName)
{
    Px10ChannelName split;
    const std::size_t open = fullName.find(L'(');
    if (open == ulvo::String::npos)
    {
        split.shortName = fullName;
    }
    else
    {
        split.shortName = open == 0 ? fullName : trimmedPart(fullName, 0, open - 1);
        const std::size_t close = fullName.find(L')', open + 1);
        if (close != ulvo::String::npos)
            split.sourceLabel = trimmedPart(fullName, open + 1, close);
    }
    if (split.shortName.empty())
        split.shortName = fullName;
    split.baseName = split.shortName;
    if (split.shortName.length() >= 5)
    {
        if (hasPrefixNoCase(split.shortName, L"min "))
            split.kind = 1;
        else if (hasPrefixNoCase(split.shortName, L"max "))
            split.kind = 2;
        if (split.kind != 0)
            split.baseName = split.shortName.mid(4);
    }
    return split;
}

} // namespace ryn
