#include "ulvo_foldednames.h"

namespace ulvo::gui::wx
{

namespace
{

// The name in lower case into `folded` (room for the name's length), as case folding leaves
// ASCII; false for other names.
bool foldAsciiInto(std::wstring_view name, wchar_t* folded)
{
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const wchar_t c = name[i];
        if (c >= 0x80)
            return false;
        folded[i] = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    }
    return true;
}

} // namespace

void FoldedNameIndex::clear()
{
    m_places.clear();
    m_usable = false;
}

bool FoldedNameIndex::add(std::wstring_view name, int place)
{
    std::wstring folded(name.size(), L'\0');
    if (!foldAsciiInto(name, folded.data()))
        return false;
    m_places.try_emplace(std::move(folded), place);
    return true;
}

int FoldedNameIndex::find(std::wstring_view name) const
{
    if (!m_usable)
        return kUnanswered;
    // Names are short: only a long one is folded on the heap.
    constexpr std::size_t kShortName = 64;
    wchar_t shortFolded[kShortName];
    std::wstring longFolded;
    wchar_t* folded = shortFolded;
    if (name.size() > kShortName)
    {
        longFolded.resize(name.size());
        folded = longFolded.data();
    }
    if (!foldAsciiInto(name, folded))
        return kUnanswered;
    const auto found = m_places.find(std::wstring_view(folded, name.size()));
    return found == m_places.end() ? -1 : found->second;
}

} // namespace ulvo::gui::wx
