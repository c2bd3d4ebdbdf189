#include "ulvo_wildcard.h"

#include <string_view>

namespace ulvo
{
namespace
{

wchar_t foldAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Backtracks only to the most recent star, so hostile names and patterns stay linear per star
// instead of exponential; the results are those of the plain recursive definition.
bool matchText(std::wstring_view name, std::wstring_view pattern)
{
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::wstring_view::npos;
    size_t starName = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == L'*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (p < pattern.size() && (pattern[p] == L'?' || foldAscii(pattern[p]) == foldAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starPattern != std::wstring_view::npos)
        {
            p = starPattern + 1;
            n = ++starName;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool wildcardMatch(const String& name, const String& pattern)
{
    return matchText(std::wstring_view(name.wc_str(), name.length()),
                     std::wstring_view(pattern.wc_str(), pattern.length()));
}

WildcardList::WildcardList(const String& patterns)
{
    assign(patterns);
}

void WildcardList::assign(const String& patterns)
{
    String::split(patterns_, patterns, L';');
}

bool WildcardList::matches(const String& name) const
{
    for (const String& pattern : patterns_)
    {
        if (wildcardMatch(name, pattern))
            return true;
    }
    return false;
}

} // namespace ulvo
